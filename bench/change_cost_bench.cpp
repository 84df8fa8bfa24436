// What one change costs as the book grows, on generated books of 10,000, 100,000 and
// 1,000,000 entries: one add; one Delete as the Phone Book's Delete does it (the entry found
// by its record ID, marked, then the book packed), beside the add as its floor; a look with
// nothing changed (the count, then the middle entry found by its record ID); and the same
// look right after another process changed one entry, beside the plain look as its floor,
// with the book listed by name as an open Phone Book has it (and, apart, without).
// The other process is this program started again with --change: it waits, its book open,
// and changes one entry through the store each time it is told to, before a timed look.
//
//   cmake/wine-run build/bench/change_cost_bench.exe [entries...]
//   scripts/pg-server cmake/wine-run build/bench/change_cost_bench.exe --server [entries...]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"
#include "core/store.h"
#include "dirstore.h"
#include "server_book.h"

namespace {

using bench::Check;
using bench::Median;
using bench::NowMs;
using bench::Report;

constexpr int kWriteRuns = 11;
constexpr int kLookRuns = 21;
// Sorts after every generated record ID, and is none of them.
constexpr char kAddedId[] = "~added";

std::string EventName(const char* what, DWORD parent)
{
    return std::string("change-cost-") + what + "-" + std::to_string(parent);
}

// ---- the other process: one entry changed each time go is set, until stop is
int RunChanger(const char* path, DWORD parent)
{
    HANDLE waits[] = {OpenEventA(SYNCHRONIZE, FALSE, EventName("stop", parent).c_str()),
                      OpenEventA(SYNCHRONIZE, FALSE, EventName("go", parent).c_str())};
    HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, EventName("done", parent).c_str());
    Check(waits[0] && waits[1] && done, "the changer's events");
    DWORD count = 0;
    PhoneBookRecord entry;
    Check(GETNUMPHONEBOOKENTRIES(path, &count) == 0 && GETPHONEBOOKENTRY(path, count / 3, &entry, nullptr) == 0,
          "reading the entry to change");
    SetEvent(done);
    for (int round = 0; WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1; ++round) {
        // A name no run gave it before, which moves the entry in the name order the looking
        // program has listed.
        snprintf(entry.lastName, sizeof entry.lastName, "Changed%lu.%d", parent, round);
        Check(SAVEPHONEBOOKENTRY(path, entry.recordId, &entry, 0) == 0, "the change");
        SetEvent(done);
    }
    return 0;
}

class Changer {
public:
    explicit Changer(const std::string& path)
    {
        DWORD self = GetCurrentProcessId();
        stop_ = CreateEventA(nullptr, TRUE, FALSE, EventName("stop", self).c_str());
        go_ = CreateEventA(nullptr, FALSE, FALSE, EventName("go", self).c_str());
        done_ = CreateEventA(nullptr, FALSE, FALSE, EventName("done", self).c_str());
        char program[MAX_PATH];
        GetModuleFileNameA(nullptr, program, sizeof program);
        std::string command = "\"" + std::string(program) + "\" --change \"" + path + "\" " + std::to_string(self);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        Check(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process),
              "starting the changer");
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        WaitDone();
    }
    ~Changer()
    {
        SetEvent(stop_);
        WaitForSingleObject(process_, INFINITE);
        for (HANDLE handle : {process_, stop_, go_, done_})
            CloseHandle(handle);
    }
    // Returns once the other process committed its change.
    void Change()
    {
        SetEvent(go_);
        WaitDone();
    }

private:
    void WaitDone()
    {
        HANDLE waits[] = {done_, process_};
        Check(WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0, "the changer ended");
    }
    HANDLE process_, stop_, go_, done_;
};

// ---- the measuring process
// As the Phone Book's Delete: the entry found by its record ID, marked, the book packed;
// the milliseconds of each of the three calls.
std::vector<double> DeleteAdded(const char* path)
{
    DWORD position = 0;
    double start = NowMs();
    Check(FINDPHONEBOOKENTRYNAME(path, kAddedId, &position) == 0, "find the added entry");
    double found = NowMs();
    Check(DELETEPHONEBOOKENTRY(path, position, nullptr) == 0, "delete");
    double marked = NowMs();
    Check(PACKPHONEBOOK(path) == 0, "pack");
    return {found - start, marked - found, NowMs() - marked};
}

void Measure(const std::string& path, size_t count)
{
    const char* p = path.c_str();
    // The store opens the book afresh, as on a host's first call.
    dirstore::CloseCachedStore();
    PhoneBookRecord added = bench::MakeEntry(count);
    lstrcpynA(added.recordId, kAddedId, sizeof added.recordId);
    // One Delete first, untimed: the first writer of a book filled by plain statements
    // starts its record of changes, and the first pack gives old entries their checksums.
    double start = NowMs();
    Check(ADDPHONEBOOKENTRY(p, &added) == 0, "add");
    DeleteAdded(p);
    fprintf(stderr, "%7zu  first add and Delete %.0f ms (untimed)\n", count, NowMs() - start);

    std::vector<double> adds, deletes;
    std::vector<double> parts[3];
    for (int run = 0; run < kWriteRuns; ++run) {
        start = NowMs();
        Check(ADDPHONEBOOKENTRY(p, &added) == 0, "add");
        adds.push_back(NowMs() - start);
        std::vector<double> times = DeleteAdded(p);
        deletes.push_back(times[0] + times[1] + times[2]);
        for (int i = 0; i < 3; ++i)
            parts[i].push_back(times[i]);
    }
    Report(count, "one add (ADDPHONEBOOKENTRY)", Median(adds), 0);
    Report(count, "one Delete (FIND + DELETE + PACK), the add its floor", Median(deletes), Median(adds));
    const char* const partNames[] = {"FINDPHONEBOOKENTRYNAME", "DELETEPHONEBOOKENTRY", "PACKPHONEBOOK"};
    for (int i = 0; i < 3; ++i)
        Report(count, std::string("  the Delete's ") + partNames[i] + " alone", Median(parts[i]), 0);

    PhoneBookRecord middle;
    Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(count / 2), &middle, nullptr) == 0, "get middle");
    auto look = [&] {
        DWORD entries = 0, position = 0;
        Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0 && entries == count, "count");
        Check(FINDPHONEBOOKENTRYNAME(p, middle.recordId, &position) == 0, "find the middle entry");
    };
    Changer changer(path);
    auto change = [&] { changer.Change(); };
    // The book open again after the changer's start, as a look every second keeps it.
    look();
    // Only the physical order is cached yet: what the look costs with no tag's order to
    // follow, apart from the look of a program with the Phone Book open, measured next.
    double untagged = bench::MedianMs(kLookRuns, look, change);
    fprintf(stderr, "%7zu  listed by name in %.0f ms (untimed)\n", count, bench::ListingMs(p, 1, 1));
    double plain = bench::MedianMs(kLookRuns, look);
    Report(count, "a look, nothing changed (count + find)", plain, 0);
    Report(count, "the look after another process changed one entry, the plain look its floor",
           bench::MedianMs(kLookRuns, look, change), plain);
    Report(count, "  the same, no tag's order listed", untagged, plain);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && strcmp(argv[1], "--change") == 0)
        return RunChanger(argv[2], strtoul(argv[3], nullptr, 10));
    bool server = argc > 1 && strcmp(argv[1], "--server") == 0;
    std::vector<size_t> sizes;
    for (int i = 1 + server; i < argc; ++i)
        sizes.push_back(strtoul(argv[i], nullptr, 10));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    if (server) {
        if (bench::MeasureServerBooks("change_cost_", sizes, Measure) != 0)
            return 1;
    } else {
        for (size_t count : sizes) {
            std::string path = bench::DataFolder() + "\\change-cost-" + std::to_string(count) + ".pbk";
            double start = NowMs();
            bench::GenerateBook(path, count);
            fprintf(stderr, "%7zu  file book ready in %.0f s\n", count, (NowMs() - start) / 1000);
            Measure(path, count);
        }
    }
    bench::PrintTable("floor");
    return 0;
}
