// What keeping every change costs, at 100,000 entries (or the size given): one change and one
// add with their history kept, beside the same writes with the keeping switched off as their
// floor (in rounds that take turns, so that the book's growth and the machine's drift fall on
// both alike); then a save of every entry at once (100,000 kept changes), pbook's listing of
// that history (goal: within 1 s), beside pbook's listing of the entries as its floor, and the
// restore of the whole book to the moment before the save (goal: within 5 s), beside the
// save itself as its floor.
//
//   cmake/wine-run build/bench/history_bench.exe [entries]
//   scripts/pg-server cmake/wine-run build/bench/history_bench.exe --server [entries]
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

constexpr int kRounds = 9;
constexpr int kWritesPerRound = 20;

// Milliseconds of pbook run with arguments, its output thrown away; -1 when it failed.
double PbookMs(const std::string& arguments)
{
    std::string command = "\"" + bench::BinFolder() + "\\pbook.exe\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    double start = NowMs();
    Check(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process),
          "starting pbook");
    WaitForSingleObject(process.hProcess, INFINITE);
    double ms = NowMs() - start;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    for (HANDLE handle : {process.hProcess, process.hThread, nul})
        CloseHandle(handle);
    return code == 0 ? ms : -1;
}

WORD WINAPI CountChange(void* context, const PhoneBookChange*)
{
    ++*static_cast<size_t*>(context);
    return 0;
}

WORD WINAPI NewestChange(void* context, const PhoneBookChange* change)
{
    *static_cast<LONGLONG*>(context) = change->when;
    return 1;
}

void Measure(const std::string& path, size_t count)
{
    const char* p = path.c_str();
    dirstore::CloseCachedStore();
    // The first write brings a book of an older format up to this one: untimed.
    PhoneBookRecord entry;
    Check(GETPHONEBOOKENTRY(p, 1, &entry, nullptr) == 0 && SAVEPHONEBOOKENTRY(p, entry.recordId, &entry, 0) == 0,
          "the first write");

    // One change each: an entry spread over the book, its comment changed; one add each.
    std::vector<double> changes[2], adds[2];
    size_t written = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            bool keeping = (round + turn) % 2 == 0;
            dirstore::KeepHistory(keeping);
            for (int i = 0; i < kWritesPerRound; ++i, ++written) {
                PhoneBookRecord record;
                Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(1 + written * 7919 % count), &record, nullptr) == 0,
                      "reading an entry to change");
                snprintf(record.comments, sizeof record.comments, "changed %zu", written);
                double start = NowMs();
                Check(SAVEPHONEBOOKENTRY(p, record.recordId, &record, 0) == 0, "a change");
                changes[keeping].push_back(NowMs() - start);
                PhoneBookRecord added = bench::MakeEntry(count + written);
                snprintf(added.recordId, sizeof added.recordId, "~%zu", written);
                start = NowMs();
                Check(ADDPHONEBOOKENTRY(p, &added) == 0, "an add");
                adds[keeping].push_back(NowMs() - start);
            }
        }
    }
    dirstore::KeepHistory(true);
    Report(count, "one change (SAVEPHONEBOOKENTRY) kept, the same not kept its floor (goal 1.2)",
           Median(changes[1]), Median(changes[0]));
    Report(count, "one add (ADDPHONEBOOKENTRY) kept, the same not kept its floor (goal 1.2)", Median(adds[1]),
           Median(adds[0]));

    // Every entry changed in one save: as many kept changes as entries.
    DWORD entries = 0;
    Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0, "count");
    std::vector<PhoneBookRecord> all(entries);
    for (DWORD i = 0; i < entries; ++i)
        Check(GETPHONEBOOKENTRY(p, i + 1, &all[i], nullptr) == 0, "reading every entry");
    for (PhoneBookRecord& record : all)
        snprintf(record.comments, sizeof record.comments, "saved whole");
    LONGLONG before = 0;
    ENUMPHONEBOOKHISTORY(p, nullptr, 0, 0, NewestChange, &before);
    // The save comes after the newest change's moment.
    Sleep(20);
    double start = NowMs();
    Check(SAVEPHONEBOOKENTRIES(p, all.data(), entries) == 0, "the save of every entry");
    double saved = NowMs() - start;

    size_t kept = 0, shown = 0;
    start = NowMs();
    Check(ENUMPHONEBOOKHISTORY(p, nullptr, 0, 0, CountChange, &kept) == 0, "the history");
    double listed = NowMs() - start;
    start = NowMs();
    Check(ENUMPHONEBOOKHISTORY(p, nullptr, 0, PHONEBOOK_HISTORY_WITHOUT_BEFORE, CountChange, &shown) == 0 && shown == kept,
          "the history to show");
    double listedToShow = NowMs() - start;
    RELEASEPHONEBOOK(p);
    double pbookList = PbookMs("list \"" + path + "\"");
    double pbookHistory = PbookMs("history \"" + path + "\"");
    Check(pbookList > 0, "pbook list");
    if (pbookHistory > 0)
        Report(kept, "pbook history (goal 1 s), pbook list of the entries its floor", pbookHistory, pbookList);
    else
        fprintf(stderr, "%7zu  pbook history failed or is not there\n", count);
    Report(kept, "  ENUMPHONEBOOKHISTORY of every kept change, each with the entry before it", listed, 0);
    Report(kept, "  the same without the entries before (as pbook history lists them)", listedToShow, 0);

    DWORD restored = 0;
    start = NowMs();
    Check(RESTOREPHONEBOOK(p, before, MAXDWORD, &restored) == 0, "the restore");
    double restoring = NowMs() - start;
    fprintf(stderr, "%7zu  %lu entries restored of %lu\n", count, restored, entries);
    Report(restored, "the whole book restored (goal 5 s), the save of every entry its floor", restoring, saved);
}

}  // namespace

int main(int argc, char** argv)
{
    bool server = argc > 1 && strcmp(argv[1], "--server") == 0;
    size_t count = argc > 1 + server ? strtoul(argv[1 + server], nullptr, 10) : 100000;
    if (server) {
        if (bench::MeasureServerBooks("history_", {count}, Measure) != 0)
            return 1;
    } else {
        // A generated book kept for the next run, and a copy of it measured.
        std::string generated = bench::DataFolder() + "\\history-" + std::to_string(count) + ".pbk";
        std::string path = bench::DataFolder() + "\\history-measured.pbk";
        double start = NowMs();
        bench::GenerateBook(generated, count);
        RELEASEPHONEBOOK(generated.c_str());
        Check(CopyFileA(generated.c_str(), path.c_str(), FALSE), "copying the generated book");
        fprintf(stderr, "%7zu  file book ready in %.0f s\n", count, (NowMs() - start) / 1000);
        Measure(path, count);
    }
    bench::PrintTable("floor");
    return 0;
}
