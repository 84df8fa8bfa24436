// The Phone Book dialog over generated phone books, beside its floor: the same phone book
// enumerated plainly into the same list box in a shown dialog. Each size runs in a process
// of its own, so that the memory it reports is its own.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"
#include "dirstore.h"
#include "marldex.h"
#include "resources/browser_ids.h"

namespace {

using bench::SelectProc;

constexpr WPARAM kSortByNameLine = 1;

// Each step of one Phone Book call is taken when a modal loop has nothing left to do.
enum class Stage { opening, searching, searched, jumping, sorting, sorted, done };

struct Call {
    Stage stage = Stage::opening;
    double start = 0;
    double ready = 0, search = 0, jump = 0, sort = 0;
    size_t readyKb = 0;
    LRESULT count = 0;
    char lastLine[64] = "";
};
Call call;
WNDPROC phoneBookProc;

void Begin()
{
    call.start = bench::NowMs();
}

// The time until everything the dialog has to show is painted.
double ElapsedPainted(HWND dialog)
{
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return bench::NowMs() - call.start;
}

void Post(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Search and Sort By go idle through their owner, the Phone Book.
void OnNestedIdle(HWND nested)
{
    switch (call.stage) {
    case Stage::searching:
        SetDlgItemTextA(nested, IDC_SEARCH_TEXT, call.lastLine);
        call.stage = Stage::searched;
        Begin();
        Post(nested, IDOK);
        break;
    case Stage::sorting:
        SendDlgItemMessageA(nested, IDC_SORTBY_LIST, LB_SETCURSEL, kSortByNameLine, 0);
        call.stage = Stage::sorted;
        Begin();
        Post(nested, IDOK);
        break;
    default:
        bench::Check(false, "a message box in the Phone Book");
    }
}

LRESULT CALLBACK WatchPhoneBook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX)
        OnNestedIdle(reinterpret_cast<HWND>(lParam));
    return CallWindowProcA(phoneBookProc, dialog, message, wParam, lParam);
}

void OnOpened(HWND dialog, HWND list)
{
    call.ready = ElapsedPainted(dialog);
    call.readyKb = bench::ResidentKb();
    call.count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (call.count > 0 && SendMessageA(list, LB_GETTEXTLEN, call.count - 1, 0) < LRESULT{sizeof call.lastLine})
        SendMessageA(list, LB_GETTEXT, call.count - 1, reinterpret_cast<LPARAM>(call.lastLine));
    phoneBookProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchPhoneBook)));
    if (call.count == 0) {
        call.stage = Stage::done;
        Post(dialog, IDCANCEL);
        return;
    }
    // From the first line, so that Search reads the whole list to find the last.
    call.stage = Stage::searching;
    Post(dialog, IDC_PB_SEARCH);
}

void OnPhoneBookIdle(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PB_LIST);
    switch (call.stage) {
    case Stage::opening:
        OnOpened(dialog, list);
        break;
    case Stage::searched: {
        call.search = ElapsedPainted(dialog);
        bench::Check(SendMessageA(list, LB_GETCURSEL, 0, 0) == call.count - 1, "Search finding the last line");
        call.stage = Stage::jumping;
        Begin();
        HWND tab = GetDlgItem(dialog, IDC_PB_TAB_XZ);
        PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageA(tab, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        break;
    }
    case Stage::jumping:
        call.jump = ElapsedPainted(dialog);
        call.stage = Stage::sorting;
        Post(dialog, IDC_PB_SORT);
        break;
    case Stage::sorted:
        call.sort = ElapsedPainted(dialog);
        call.stage = Stage::done;
        Post(dialog, IDCANCEL);
        break;
    default:
        break;
    }
}

// The bench's own window owns the Phone Book and so sees its modal loop go idle: no hook,
// nothing added to the messages of the thread being measured.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX)
        OnPhoneBookIdle(reinterpret_cast<HWND>(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK FloorProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Lets pending painting and messages happen outside the measured spans.
void Settle()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// The floor: the best plain fill of the same "last, first" lines into the same list box.
HWND floorList;

WORD WINAPI AddToFloor(char* first, char* second, WORD)
{
    char line[128];
    size_t used = strlen(first);
    memcpy(line, first, used + 1);
    if (second && *second) {
        memcpy(line + used, ", ", 2);
        strcpy(line + used + 2, second);
    }
    SendMessageA(floorList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    return 0;
}

double FillFloor(const std::string& path, size_t count)
{
    double start = bench::NowMs();
    DWORD entries = 0;
    GETNUMPHONEBOOKENTRIES(path.c_str(), &entries);
    SendMessageA(floorList, LB_INITSTORAGE, entries, 0);
    SendMessageA(floorList, WM_SETREDRAW, FALSE, 0);
    TELVANEENUMENTRIES(path.c_str(), AddToFloor, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), GETPHONEBOOKTAG(1));
    SendMessageA(floorList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(floorList, nullptr, TRUE);
    UpdateWindow(floorList);
    double elapsed = bench::NowMs() - start;
    bench::Check(SendMessageA(floorList, LB_GETCOUNT, 0, 0) == static_cast<LRESULT>(count), "filling the floor");
    return elapsed;
}

// Search's floor: the list box's own search of the floor's list, from the first line for
// the last, until the list is painted.
double SearchFloor()
{
    LRESULT count = SendMessageA(floorList, LB_GETCOUNT, 0, 0);
    char last[128] = "";
    bench::Check(SendMessageA(floorList, LB_GETTEXTLEN, count - 1, 0) < LRESULT{sizeof last}, "the floor's last line");
    SendMessageA(floorList, LB_GETTEXT, count - 1, reinterpret_cast<LPARAM>(last));
    SendMessageA(floorList, LB_SETCURSEL, 0, 0);
    Settle();
    double start = bench::NowMs();
    SendMessageA(floorList, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(last));
    UpdateWindow(floorList);
    double elapsed = bench::NowMs() - start;
    bench::Check(SendMessageA(floorList, LB_GETCURSEL, 0, 0) == count - 1, "the floor's search");
    return elapsed;
}

void EmptyFloor()
{
    SendMessageA(floorList, LB_RESETCONTENT, 0, 0);
    Settle();
}

Call OpenPhoneBook(SelectProc select, HWND owner, const std::string& path)
{
    PhoneBookRecord record{};
    call = Call();
    Begin();
    select(&record, owner, path.c_str());
    bench::Check(call.stage == Stage::done, "driving the Phone Book dialog");
    Settle();
    return call;
}

std::string BookPath(const std::string& folder, size_t count)
{
    return folder + "\\browser-" + std::to_string(count) + ".pbk";
}

std::string InstallationFolder(const std::string& folder)
{
    return folder + "\\browser-install";
}

std::string Megabytes(size_t kb)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f MB", kb / 1024.0);
    return text;
}

// Growth over the start of the process: in MB, and in bytes a line where there are lines.
std::string Growth(size_t kb, size_t baseKb, size_t count)
{
    double bytes = kb > baseKb ? (kb - baseKb) * 1024.0 : 0;
    char text[48];
    if (count == 0)
        snprintf(text, sizeof text, "%.1f MB", bytes / 1048576);
    else
        snprintf(text, sizeof text, "%.0f B a line", bytes / count);
    return text;
}

std::string Ratio(double ready, double floor)
{
    char text[32];
    snprintf(text, sizeof text, "%.2f", ready / floor);
    return text;
}

std::string Ms(double ms)
{
    char text[32];
    snprintf(text, sizeof text, ms < 100 ? "%.1f ms" : "%.0f ms", ms);
    return text;
}

int RunSize(size_t count)
{
    std::string folder = bench::DataFolder();
    std::string path = BookPath(folder, count);
    bench::SelectProc select = bench::LoadSelect(InstallationFolder(folder));
    HWND owner = bench::CreateOwner(OwnerProc, "BrowserBenchOwner", "bench", 400, 300);
    HWND floorDialog = CreateDialogParamA(GetModuleHandleA(nullptr), "FLOOR", owner, FloorProc, 0);
    bench::Check(floorDialog != nullptr, "creating the floor's dialog");
    // Beside the Phone Book, so that neither repaints the other.
    SetWindowPos(floorDialog, nullptr, 700, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    floorList = GetDlgItem(floorDialog, IDC_PB_LIST);
    Settle();

    // The first fill and the first call are not timed. Their memory is taken against the same
    // start, the store's first reading of the book included; the Phone Book comes second and
    // may reuse what the floor's list gave back, so it shows at least the floor's growth.
    size_t baseKb = bench::ResidentKb();
    FillFloor(path, count);
    size_t floorKb = bench::ResidentKb();
    EmptyFloor();
    Call first = OpenPhoneBook(select, owner, path);
    bench::Check(first.count == static_cast<LRESULT>(count), "listing every entry");

    std::vector<double> ready, floors, searches, searchFloors, jumps, sorts;
    for (int i = 0; i < 3; ++i) {
        floors.push_back(FillFloor(path, count));
        if (count)
            searchFloors.push_back(SearchFloor());
        EmptyFloor();
        Call timed = OpenPhoneBook(select, owner, path);
        ready.push_back(timed.ready);
        searches.push_back(timed.search);
        jumps.push_back(timed.jump);
        sorts.push_back(timed.sort);
    }
    double r = bench::Median(ready), f = bench::Median(floors);
    printf("| %zu | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", count, Ms(r).c_str(), Ms(f).c_str(),
           count ? Ratio(r, f).c_str() : "-", count ? Ms(bench::Median(searches)).c_str() : "-",
           count ? Ms(bench::Median(searchFloors)).c_str() : "-", count ? Ms(bench::Median(jumps)).c_str() : "-",
           count ? Ms(bench::Median(sorts)).c_str() : "-", Megabytes(first.readyKb).c_str(),
           Growth(first.readyKb, baseKb, count).c_str(), Growth(floorKb, baseKb, count).c_str());
    fflush(stdout);
    DestroyWindow(floorDialog);
    DestroyWindow(owner);
    return 0;
}

// One process for each size, this program again with "--size N".
void RunInOwnProcess(size_t count)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string command = "\"" + std::string(self) + "\" --size " + std::to_string(count);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    bench::Check(CreateProcessA(self, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process),
                 "starting a size's process");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    bench::Check(exitCode == 0, "a size's process");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && strcmp(argv[1], "--size") == 0)
        return RunSize(strtoul(argv[2], nullptr, 10));

    // 0 entries: the dialog's own creation.
    std::vector<size_t> sizes = {0, 1000, 10000, 100000, 1000000};
    if (argc > 1)
        sizes = {strtoul(argv[1], nullptr, 10)};
    // The bench's own copy of the installation, its list in name order, so that the X-Z tab
    // finds lines near the end.
    std::string folder = bench::DataFolder();
    std::string installed = bench::CopyInstallation(InstallationFolder(folder));
    WritePrivateProfileStringA("Misc", "P Sortby", "601", (installed + "telterm.ini").c_str());
    for (size_t count : sizes)
        bench::GenerateBook(BookPath(folder, count), count);

    printf("| entries | ready for input | floor | ratio | Search, last line | Search's floor | tab jump to X-Z "
           "| Sort By (name), refill | memory after opening | growth: Phone Book | growth: floor |\n");
    printf("|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n");
    fflush(stdout);
    for (size_t count : sizes)
        RunInOwnProcess(count);
    return 0;
}
