// The office: one book of 100,000 entries, ten hosts with the Phone Book open, two writers
// changing it at random (a change every 200 ms in all). Each host is a process of its own
// that watches its Phone Book from the owner window (WM_ENTERIDLE: no hook on the thread
// measured) and notes when each writer's marker entry appears and disappears; a thread of
// its own answers any "changed by another program" message box, and counts it.
// Before the office, an idle Phone Book beside its floor: two hosts alone on the same book,
// one looking, one whose dialog is disabled (the Phone Book never looks then), their CPU
// time and calls into the store read from outside them.
//
//   cmake/wine-run build/bench/follow_bench.exe [--idle] [seconds]             file book
//   scripts/pg-server cmake/wine-run build/bench/follow_bench.exe --server [--idle] [seconds]
//
// --idle measures the idle Phone Book only.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_common.h"
#include "dirstore.h"
#include "resources/browser_ids.h"

namespace {

// Both kinds of book are brought to this size: the file book is generated with it, the server book
// is topped up to it.
constexpr size_t kEntries = 100000;
constexpr int kHosts = 10;
constexpr int kWriters = 2;
// Each writer steps by kChangeEvery * kWriters, 400 ms, and writer 1 starts 200 ms after writer 0,
// so their changes interleave at 0, 200, 400, 600 ms.
constexpr DWORD kChangeEvery = 200;  // in all
constexpr char kQuitEvent[] = "follow-bench-quit";


std::string Self()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    return self;
}

// Runs this same executable in another role, which main picks from the first argument. Paths in
// the arguments must already be quoted. The caller owns the returned process handle and has to
// close it.
HANDLE Start(const std::string& arguments)
{
    // CreateProcessA takes a non-const command line, so it gets a local, writable string.
    std::string command = "\"" + Self() + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    bench::Check(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process),
                 "starting a process");
    CloseHandle(process.hThread);
    return process.hProcess;
}

// FILETIME counts in units of 100 ns, so 10,000 of them make a millisecond: 25,000,000 units are
// 2500 ms. Kernel and user time are added.
double CpuMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

// ---- a host: the Phone Book open until the quit event
struct Host {
    HANDLE quit = nullptr;
    // Set at the first idle message, so that the baselines are taken and the master is signalled
    // once.
    bool ready = false;
    // Baselines that RunHost subtracts at the end, which keeps the cost of opening the book out of
    // the host's CPU figure.
    double cpuAtReady = 0, readyAt = 0;
    // Marker to the time of the first look that showed it, or that no longer did. Later looks
    // never overwrite a time.
    std::map<std::string, double> appeared, gone;
    std::vector<std::string> shown;  // the markers at the list's end at the last look
} host;

// Counted on the watching thread, and read by the host's main thread when it writes its notes.
LONG refused = 0;
char firstRefusal[160] = "";  // the text of the first message box
// The thread whose windows are searched for message boxes. It is set before the watching thread
// starts, since that thread reads it without a lock.
DWORD hostThread = 0;

// Called for each top-level window of the host's thread; returning TRUE keeps the enumeration
// going to the next one.
BOOL CALLBACK AnswerMessageBox(HWND window, LPARAM)
{
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    // A message box: its text's control, and no list.
    if (IsWindowVisible(window) && GetDlgItem(window, 0xFFFF) && !GetDlgItem(window, IDC_PB_LIST) &&
        strcmp(text, "Phone Book") == 0) {
        // InterlockedIncrement returns the new count, so 1 marks the first box, and only that
        // one's text is kept.
        if (InterlockedIncrement(&refused) == 1)
            GetDlgItemTextA(window, 0xFFFF, firstRefusal, sizeof firstRefusal);
        // Posted, not sent, so the watching thread does not wait for the box's thread to handle
        // it.
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

// Polls every 100 ms from a second thread because the host's own thread is inside the message
// box's loop while one is open. The loop has no exit; the thread ends with the process.
DWORD WINAPI WatchMessageBoxes(void*)
{
    for (;;) {
        Sleep(100);
        EnumThreadWindows(hostThread, AnswerMessageBox, 0);
    }
}

// Reads upwards from the last row and stops at the first one that is not a marker, so a look costs
// a few messages and not 100,000. This relies on the list's order keeping the "~" names together
// at its end.
void LookAtList(HWND dialog)
{
    // One time for the whole look, taken before the rows are read.
    double now = bench::NowMs();
    HWND list = GetDlgItem(dialog, IDC_PB_LIST);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    std::vector<std::string> markers;
    for (LRESULT i = count - 1; i >= 0; --i) {
        char line[64] = "";
        // LB_GETTEXTLEN leaves out the terminating null, so 63 characters are the most that fit in
        // the 64 bytes. A longer row ends the walk before LB_GETTEXT could overrun the buffer.
        if (SendMessageA(list, LB_GETTEXTLEN, i, 0) >= LRESULT{sizeof line})
            break;
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        if (line[0] != '~')
            break;
        markers.push_back(line);
    }
    for (const std::string& marker : markers) {
        if (!host.appeared.count(marker))
            host.appeared[marker] = now;
    }
    // A marker is gone when the previous look had it and this one does not. One that came and went
    // between two looks is in neither map, and Office counts it as missed.
    for (const std::string& marker : host.shown) {
        if (std::find(markers.begin(), markers.end(), marker) == markers.end() && !host.gone.count(marker))
            host.gone[marker] = now;
    }
    // Replaced only after the comparison above, which needs the previous look's markers.
    host.shown = markers;
}

// A modal dialog sends WM_ENTERIDLE to its owner when its message queue runs empty, with its own
// handle in lParam. The looks therefore run on the dialog's thread, between its messages.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        HWND dialog = reinterpret_cast<HWND>(lParam);
        if (!host.ready) {
            host.ready = true;
            host.readyAt = bench::NowMs();
            host.cpuAtReady = CpuMs(GetCurrentProcess());
            // The master creates the semaphore before it starts the hosts. If it cannot be opened,
            // the host goes on without signalling.
            HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, "follow-bench-ready");
            if (ready) {
                ReleaseSemaphore(ready, 1, nullptr);
                CloseHandle(ready);
            }
        }
        LookAtList(dialog);
        // A zero timeout only tests the event; waiting here would stop the dialog that is being
        // measured.
        if (WaitForSingleObject(host.quit, 0) == WAIT_OBJECT_0)
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The quit event is looked at when the loop goes idle: a timer of the owner's own wakes it.
int RunHost(const char* path, const char* output, const char* installation)
{
    host.quit = OpenEventA(SYNCHRONIZE, FALSE, kQuitEvent);
    // Must come before the watching thread is created, which uses this id.
    hostThread = GetCurrentThreadId();
    CloseHandle(CreateThread(nullptr, 0, WatchMessageBoxes, nullptr, 0, nullptr));
    bench::SelectProc select = bench::LoadSelect(installation);
    HWND owner = bench::CreateOwner(OwnerProc, "FollowBenchOwner", "host", 200, 100);
    SetTimer(owner, 1, 1000, nullptr);
    PhoneBookRecord record{};
    // Returns only when the dialog has closed, on the Cancel that OwnerProc posts. The notes below
    // are complete by then.
    select(&record, owner, path);
    double seconds = (bench::NowMs() - host.readyAt) / 1000;
    double cpu = CpuMs(GetCurrentProcess()) - host.cpuAtReady;
    FILE* out = fopen(output, "w");
    // The notes are read back line by line, so a message of several lines is flattened into one.
    for (char* c = firstRefusal; *c; ++c) {
        if (*c == '\r' || *c == '\n')
            *c = ' ';
    }
    // Office parses these lines with sscanf by their first word, so the two formats have to change
    // together.
    fprintf(out, "cpu %.1f %.1f\nrefused %ld\nmessage %s\n", cpu, seconds, refused, firstRefusal);
    for (auto& [marker, at] : host.appeared)
        fprintf(out, "add %s %.3f\n", marker.c_str(), at);
    for (auto& [marker, at] : host.gone)
        fprintf(out, "del %s %.3f\n", marker.c_str(), at);
    fclose(out);
    return 0;
}

// ---- an idle host: the Phone Book open, nothing else running in the process, until the
// master posts WM_APP to the owner. The floor's dialog is disabled, as Search or the
// editor would leave it, so that its timer comes but no look is made.
struct IdleHost {
    bool floor = false;
    // Null until the first idle message. That makes the setup in IdleOwnerProc run once, and it is
    // the window to which WM_APP passes the Cancel.
    HWND dialog = nullptr;
} idle;

LRESULT CALLBACK IdleOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && !idle.dialog) {
        idle.dialog = reinterpret_cast<HWND>(lParam);
        // Disabled before the master is signalled, so the floor holds for the whole measured
        // interval.
        if (idle.floor)
            EnableWindow(idle.dialog, FALSE);
        HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, "follow-bench-ready");
        if (ready) {
            ReleaseSemaphore(ready, 1, nullptr);
            CloseHandle(ready);
        }
    } else if (message == WM_APP && idle.dialog) {
        // Disabling a window blocks its mouse and keyboard input but not posted messages, so the
        // floor's dialog closes this way too.
        PostMessageA(idle.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Names both the host's call counts and its owner window's title. Idle finds the two by this name,
// so host and master must both take it from here.
const char* IdleName(bool floor)
{
    return floor ? "follow-bench-idle-floor" : "follow-bench-idle-look";
}

int RunIdleHost(const char* path, const char* installation, bool floor)
{
    idle.floor = floor;
    bench::SelectProc select = bench::LoadSelect(installation);
    // GetModuleHandleA finds only a module already loaded, so this follows LoadSelect. It precedes
    // select, whose calls into the store are the ones to count.
    bench::CountImportCalls(GetModuleHandleA("marldex.dll"), "dirstore.dll", IdleName(floor));
    HWND owner = bench::CreateOwner(IdleOwnerProc, "FollowBenchIdleOwner", IdleName(floor), 200, 100);
    PhoneBookRecord record{};
    select(&record, owner, path);
    return 0;
}

// ---- a writer: adds its markers, edits entries at random, deletes its oldest markers
int RunWriter(const char* path, int id, const char* output, double seconds)
{
    // A fixed seed for each writer makes it draw the same random numbers in every run.
    srand(1234 + id);
    FILE* out = fopen(output, "w");
    bench::Check(out != nullptr, "the writer's notes");
    std::vector<std::string> markers;
    double start = bench::NowMs(), next = start + id * kChangeEvery;
    int seq = 0;
    for (int change = 0; bench::NowMs() - start < seconds * 1000; ++change) {
        while (bench::NowMs() < next)
            Sleep(1);
        // Advanced by a fixed step and not from the current time, so after a slow change the
        // writer catches up and the average rate holds.
        next += kChangeEvery * kWriters;
        // The kinds rotate as add, edit, delete, but a delete turns into an add while fewer than
        // three markers exist. If all calls succeed, changes 0, 2 and 3 add, 5 deletes, 6 adds, 8
        // deletes, and the writer then moves between two and three markers.
        int kind = change % 3;
        if (kind == 0 || (kind == 2 && markers.size() < 3)) {
            char marker[16];
            // The writer's id is part of the name, so two writers never make the same marker:
            // writer 1's marker 42 is "~1000042".
            snprintf(marker, sizeof marker, "~%d%06d", id, seq++);
            PhoneBookRecord entry = bench::MakeEntry(0);
            lstrcpynA(entry.recordId, marker, sizeof entry.recordId);
            if (ADDPHONEBOOKENTRY(path, &entry) == 0) {
                // Noted only on success and after the call returns, so the time is that of the
                // finished change. A marker whose add failed is never expected of the hosts.
                fprintf(out, "add %s %.3f\n", marker, bench::NowMs());
                markers.push_back(marker);
            }
        } else if (kind == 1) {
            DWORD count = 0, position = 0;
            PhoneBookRecord entry;
            if (GETNUMPHONEBOOKENTRIES(path, &count) == 0 && count > 0) {
                // Positions count from 1, so the remainder, 0 to count - 1, is shifted by one.
                position = 1 + static_cast<DWORD>(rand() % count);
                if (GETPHONEBOOKENTRY(path, position, &entry, nullptr) == 0) {
                    wsprintfA(entry.lastName, "Edited%d", rand() % 1000);
                    // Edits are not noted: only markers are timed, and edits are load on the book.
                    // The result is not checked, as the other writer may have changed the book
                    // since the entry was read.
                    SAVEPHONEBOOKENTRY(path, entry.recordId, &entry, 0);
                }
            }
        } else {
            DWORD position = 0;
            std::string marker = markers.front();
            // The position is looked up just before the delete because either writer's changes can
            // shift it. The delete is noted only once the pack has succeeded too; otherwise the
            // marker stays in the vector.
            if (FINDPHONEBOOKENTRYNAME(path, marker.c_str(), &position) == 0 &&
                DELETEPHONEBOOKENTRY(path, position, nullptr) == 0 && PACKPHONEBOOK(path) == 0) {
                fprintf(out, "del %s %.3f\n", marker.c_str(), bench::NowMs());
                markers.erase(markers.begin());
            }
        }
    }
    // The book as it was, but for the edits.
    for (const std::string& marker : markers) {
        // These last deletes are not noted either. Hosts may report them, but Office goes through
        // the writers' notes only, so they do not count.
        DWORD position = 0;
        if (FINDPHONEBOOKENTRYNAME(path, marker.c_str(), &position) == 0)
            DELETEPHONEBOOKENTRY(path, position, nullptr);
    }
    PACKPHONEBOOK(path);
    fclose(out);
    return 0;
}

// ---- the master
std::vector<std::string> ReadLines(const std::string& file)
{
    std::vector<std::string> lines;
    FILE* in = fopen(file.c_str(), "r");
    char line[256];
    // Lines keep their newline. A file that could not be opened gives an empty result, not an
    // error.
    while (in && fgets(line, sizeof line, in))
        lines.push_back(line);
    if (in)
        fclose(in);
    return lines;
}

// Takes the values by copy because it sorts them. With 200 values, p = 0.99 gives index 198, and p
// = 1.0 gives 200, which is capped to 199, the largest. No values give 0.
double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

// One changed entry applied to an open list of the book, beside a refill of that list.
HWND applyList;
WORD WINAPI FillList(char* first, char*, WORD)
{
    SendMessageA(applyList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first));
    return 0;
}
// Positions count from 1 and rows from 0, hence position - 1. A change that is neither insert,
// remove nor relist does both steps: at position 5, row 4 is deleted and the new text inserted as
// row 4.
WORD WINAPI ApplyToList(WORD change, DWORD position, char* first, char*, const char*, WORD)
{
    if (change == PHONEBOOK_CHANGE_RELIST)
        return 1;
    if (change != PHONEBOOK_CHANGE_INSERT)
        SendMessageA(applyList, LB_DELETESTRING, position - 1, 0);
    if (change != PHONEBOOK_CHANGE_REMOVE)
        SendMessageA(applyList, LB_INSERTSTRING, position - 1, reinterpret_cast<LPARAM>(first));
    return 0;
}

void MeasureApply(const std::string& path)
{
    HWND frame = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr,
                               nullptr, nullptr);
    // Created without LBS_SORT, so rows stay where the enumeration puts them and positions from
    // the store match rows.
    applyList = CreateWindowA("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 0, 0, 120,
                              260, frame, nullptr, nullptr, nullptr);
    const char* tag = GETPHONEBOOKTAG(0);
    const char* field = GETPHONEBOOKFIELD(0);
    std::vector<double> refills, applied;
    for (int run = 0; run < 5; ++run) {
        double start = bench::NowMs();
        // Redrawing is off while rows are added, so the list does not repaint for each of them; it
        // is painted once at the end.
        SendMessageA(applyList, WM_SETREDRAW, FALSE, 0);
        SendMessageA(applyList, LB_RESETCONTENT, 0, 0);
        SendMessageA(applyList, LB_INITSTORAGE, kEntries + 64, 0);
        fprintf(stderr, "listing\n");
        bench::Check(TELVANEENUMENTRIES(path.c_str(), FillList, field, nullptr, tag) == 0, "listing");
        SendMessageA(applyList, WM_SETREDRAW, TRUE, 0);
        // RDW_UPDATENOW paints before returning, so the repaint is inside the measured time.
        RedrawWindow(applyList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        refills.push_back(bench::NowMs() - start);
        fprintf(stderr, "refill %.1f ms\n", refills.back());
        // Another program changes one entry.
        std::string arguments = "--writer \"" + path + "\" " + std::to_string(run + 5) + " \"" + bench::DataFolder() +
                                "\\follow-one.txt\" 0.01";
        // At 0.01 s the writer's loop normally makes a single pass: it waits id * 200 ms, adds one
        // marker, and its cleanup then deletes it. Ids 5 to 9 keep these markers apart from those
        // of the office's writers, 0 and 1.
        HANDLE writer = Start(arguments);
        // The writer has to be finished first, so that its changes are complete before they are
        // looked for.
        WaitForSingleObject(writer, INFINITE);
        CloseHandle(writer);
        {
            // The check is timed by itself and reported on stderr only; it is not part of the
            // applied figure.
            double t0 = bench::NowMs();
            BOOL changed = FALSE;
            HASPHONEBOOKCHANGED(path.c_str(), &changed);
            fprintf(stderr, "check %.1f ms (%d)\n", bench::NowMs() - t0, changed);
        }
        start = bench::NowMs();
        SendMessageA(applyList, WM_SETREDRAW, FALSE, 0);
        bench::Check(ENUMPHONEBOOKCHANGES(path.c_str(), ApplyToList, field, nullptr, tag) == 0, "the changes");
        SendMessageA(applyList, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(applyList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        applied.push_back(bench::NowMs() - start);
        fprintf(stderr, "one change applied %.1f ms\n", applied.back());
    }
    printf("one changed entry applied to the open list: %.1f ms (median of 5); a refill of that list: %.1f ms\n",
           bench::Median(applied), bench::Median(refills));
    DestroyWindow(frame);
}

// The hosts' and writers' notes joined: the time from each commit until every host showed it.
void Office(const std::string& path, const std::string& installation, double seconds)
{
    std::string folder = bench::DataFolder() + "\\follow-run\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    // A manual-reset event: one SetEvent releases all hosts, and it stays set for those that look
    // later. It must exist before the hosts start, as they only open it.
    HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, kQuitEvent);
    ResetEvent(quit);  // the same event as the last run's
    HANDLE ready = CreateSemaphoreA(nullptr, 0, kHosts, "follow-bench-ready");
    const int hosts = kHosts;
    std::vector<HANDLE> processes;
    // The installation folder ends in a backslash, which is cut off here: a backslash right before
    // the closing quote would escape the quote and run the arguments together.
    for (int i = 0; i < hosts; ++i)
        processes.push_back(Start("--host \"" + path + "\" \"" + folder + "host" + std::to_string(i) + ".txt\" \"" +
                                  installation.substr(0, installation.size() - 1) + "\""));
    // Each host releases the semaphore once, so this takes one wait for each of them, in whatever
    // order they open.
    for (int i = 0; i < hosts; ++i)
        bench::Check(WaitForSingleObject(ready, 600000) == WAIT_OBJECT_0, "a host's Phone Book opening");
    Sleep(2000);
    std::vector<HANDLE> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.push_back(Start("--writer \"" + path + "\" " + std::to_string(i) + " \"" + folder + "writer" +
                                std::to_string(i) + ".txt\" " + std::to_string(seconds)));
    }
    for (HANDLE writer : writers)
        WaitForSingleObject(writer, INFINITE);
    Sleep(5000);  // what the writers did last reaches the hosts
    SetEvent(quit);
    for (HANDLE process : processes) {
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
    }
    for (HANDLE writer : writers)
        CloseHandle(writer);

    // Keyed by kind and marker, as in "add ~0000001". These times are subtracted from those of
    // other processes, so bench::NowMs has to read a clock they share.
    std::map<std::string, double> committed;
    for (int i = 0; i < static_cast<int>(writers.size()); ++i) {
        for (const std::string& line : ReadLines(folder + "writer" + std::to_string(i) + ".txt")) {
            char kind[8], marker[32];
            double at;
            if (sscanf(line.c_str(), "%7s %31s %lf", kind, marker, &at) == 3)
                committed[std::string(kind) + " " + marker] = at;
        }
    }
    // For each change the latest time at which a host showed it, which is the moment the last of
    // them had it.
    std::map<std::string, double> shownByAll;
    std::map<std::string, int> hostsShowing;
    double cpu = 0, hostSeconds = 0;
    long refusals = 0;
    std::string message;
    for (int i = 0; i < hosts; ++i) {
        for (const std::string& line : ReadLines(folder + "host" + std::to_string(i) + ".txt")) {
            char kind[8], marker[32];
            double a, b;
            long n;
            // The order of the tests matters: "cpu 12.0 60.0" would also match the general pattern
            // of word, word, number, so that one comes last.
            if (sscanf(line.c_str(), "cpu %lf %lf", &a, &b) == 2) {
                cpu += a;
                hostSeconds += b;
            } else if (sscanf(line.c_str(), "refused %ld", &n) == 1) {
                refusals += n;
            } else if (line.rfind("message ", 0) == 0 && line.size() > 9 && message.empty()) {
                // Drops the eight characters of "message " and keeps the line's newline, which is
                // why the printf at the end adds none.
                message = line.substr(8);
            } else if (sscanf(line.c_str(), "%7s %31s %lf", kind, marker, &a) == 3) {
                std::string key = std::string(kind) + " " + marker;
                shownByAll[key] = std::max(shownByAll[key], a);
                ++hostsShowing[key];
            }
        }
    }
    std::vector<double> latencies;
    size_t missed = 0;
    for (auto& [key, at] : committed) {
        // A change that even one host did not show has no latency and counts as missed, so the
        // percentiles cover only changes seen by all.
        if (hostsShowing[key] == hosts)
            latencies.push_back((shownByAll[key] - at) / 1000);
        else
            ++missed;
    }
    // The 10 converts units and is not the number of hosts: 1000 ms of CPU in a second is 100%, so
    // 50 ms a second is 5%. Both sums run over all hosts, which makes this the average host.
    printf("%zu changes seen by every host (%zu not by all); commit to shown by all: median %.2f s, p99 %.2f s, "
           "max %.2f s; refused actions: %ld; hosts' CPU %.1f%% of a core each\n",
           latencies.size(), missed, Percentile(latencies, 0.5), Percentile(latencies, 0.99),
           Percentile(latencies, 1.0), refusals, cpu / hostSeconds / 10);
    if (!message.empty())
        printf("the first message box: %s", message.c_str());
}

// The idle Phone Book and its floor, side by side for the same seconds: CPU time a minute,
// and the calls into the store a second by name, both read from outside the hosts.
void Idle(const std::string& path, const std::string& installation, double seconds)
{
    HANDLE ready = CreateSemaphoreA(nullptr, 0, kHosts, "follow-bench-ready");
    HANDLE hosts[2];
    // Index 0 is the looking host and 1 the floor, in this and the other arrays below.
    for (int floor = 0; floor < 2; ++floor)
        hosts[floor] = Start(std::string("--idle-host \"") + path + "\" \"" +
                             installation.substr(0, installation.size() - 1) + "\" " + (floor ? "floor" : "look"));
    for (int i = 0; i < 2; ++i)
        bench::Check(WaitForSingleObject(ready, 600000) == WAIT_OBJECT_0, "an idle host's Phone Book opening");
    Sleep(2000);
    // The pointers lead to counts that keep rising in the hosts, while before holds copies from
    // the start of the interval.
    const bench::ImportCalls* calls[2];
    bench::ImportCalls before[2];
    double cpu[2];
    for (int floor = 0; floor < 2; ++floor) {
        calls[floor] = bench::OpenImportCalls(IdleName(floor));
        bench::Check(calls[floor] != nullptr, "an idle host's counts");
        before[floor] = *calls[floor];
        cpu[floor] = bench::ProcessCpuMs(calls[floor]->linuxPid);
        bench::Check(cpu[floor] >= 0, "an idle host's CPU time");
    }
    double start = bench::NowMs();
    Sleep(static_cast<DWORD>(seconds * 1000));
    double elapsed = (bench::NowMs() - start) / 1000;
    // Turns the baseline in cpu into a rate in place: 60 ms used over 30 s becomes 120 ms a
    // minute.
    for (int floor = 0; floor < 2; ++floor)
        cpu[floor] = (bench::ProcessCpuMs(calls[floor]->linuxPid) - cpu[floor]) / elapsed * 60;
    for (int floor = 0; floor < 2; ++floor) {
        std::string said;
        double all = 0;
        // The table ends at its first empty name, or at kMax when it is full.
        for (int i = 0; i < bench::ImportCalls::kMax && calls[floor]->name[i][0]; ++i) {
            double rate = (calls[floor]->count[i] - before[floor].count[i]) / elapsed;
            all += rate;
            char part[80];
            snprintf(part, sizeof part, "%s%s %.2f", said.empty() ? "" : ", ", calls[floor]->name[i], rate);
            if (rate > 0)
                said += part;
        }
        // A minute has 60,000 ms, so 600 ms of CPU a minute is 1% of a core.
        printf("idle Phone Book, %s: %.0f ms of CPU a minute (%.2f%% of a core); store calls a second: %.2f%s%s%s\n",
               floor ? "floor (dialog disabled: no look)" : "looking", cpu[floor], cpu[floor] / 600, all,
               said.empty() ? "" : " (", said.c_str(), said.empty() ? "" : ")");
    }
    printf("idle Phone Book: looking %.0f ms a minute, floor %.0f ms a minute, ratio %.2f, the looks' own %.0f ms\n",
           cpu[0], cpu[1], cpu[0] / cpu[1], cpu[0] - cpu[1]);
    for (int floor = 0; floor < 2; ++floor) {
        // The hosts are other processes, so their owner windows are found by class and title.
        HWND owner = FindWindowA("FollowBenchIdleOwner", IdleName(floor));
        bench::Check(owner != nullptr, "an idle host's owner window");
        PostMessageA(owner, WM_APP, 0, 0);
    }
    for (HANDLE host : hosts) {
        WaitForSingleObject(host, INFINITE);
        CloseHandle(host);
    }
    CloseHandle(ready);
}

}  // namespace

// The roles of child processes are tested first; without one of them this is the master. Its
// options are read by position, so --server has to come before --idle, and the seconds come last.
int main(int argc, char** argv)
{
    if (argc > 4 && strcmp(argv[1], "--host") == 0)
        return RunHost(argv[2], argv[3], argv[4]);
    if (argc > 5 && strcmp(argv[1], "--writer") == 0)
        return RunWriter(argv[2], atoi(argv[3]), argv[4], atof(argv[5]));

    if (argc > 4 && strcmp(argv[1], "--idle-host") == 0)
        return RunIdleHost(argv[2], argv[3], strcmp(argv[4], "floor") == 0);

    int next = 1;
    bool server = argc > next && strcmp(argv[next], "--server") == 0;
    next += server;
    bool idleOnly = argc > next && strcmp(argv[next], "--idle") == 0;
    next += idleOnly;
    double seconds = argc > next ? atof(argv[next]) : 60;
    std::string folder = bench::DataFolder();
    std::string installation = bench::CopyInstallation(folder + "\\follow-install");
    WritePrivateProfileStringA("Misc", "P Sortby", "600", (installation + "telterm.ini").c_str());
    std::string path = folder + "\\follow-100000.pbk";
    if (server) {
        char connection[2048];
        DWORD length = GetEnvironmentVariableA("MARLDEX_TEST_SERVER", connection, sizeof connection);
        // A length of 0 means the variable is missing or empty; one not below the buffer's size
        // means the value did not fit.
        bench::Check(length > 0 && length < sizeof connection, "MARLDEX_TEST_SERVER names no server");
        path = folder + "\\follow-server.pbk";
        std::string link = std::string("[Server phone book]\r\nConnection=") + connection + "\r\n";
        // Binary mode keeps each "\r\n" as written; text mode would add a second carriage return.
        FILE* out = fopen(path.c_str(), "wb");
        fwrite(link.data(), 1, link.size(), out);
        fclose(out);
        DWORD count = 0;
        bench::Check(GETNUMPHONEBOOKENTRIES(path.c_str(), &count) == 0, "the server book");
        // A server book left by an earlier run is used again and only the missing entries are
        // added: with 99,000 present, entries 99,000 to 99,999 are made.
        if (count < kEntries) {
            std::vector<PhoneBookRecord> records;
            for (size_t i = count; i < kEntries; ++i)
                records.push_back(bench::MakeEntry(i));
            bench::Check(SAVEPHONEBOOKENTRIES(path.c_str(), records.data(), static_cast<DWORD>(records.size())) == 0,
                         "filling the server book");
        }
    } else {
        bench::GenerateBook(path, kEntries);
    }
    printf("%s book of %zu entries\n", server ? "server" : "file", kEntries);
    // Flushed before each long step, so that finished results show at once even when the output
    // goes to a pipe or file.
    fflush(stdout);
    if (idleOnly) {
        Idle(path, installation, seconds);
        return 0;
    }
    MeasureApply(path);
    fflush(stdout);
    // Always 60 s here; the seconds given on the command line set the length of the office, or of
    // the idle measurement with --idle.
    Idle(path, installation, 60);
    fflush(stdout);
    Office(path, installation, seconds);
    return 0;
}
