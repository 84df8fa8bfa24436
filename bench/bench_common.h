// What the benchmarks share: a clock, medians, generated phone books.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "phonebook.h"

namespace bench {

double NowMs();
double Median(std::vector<double> times);
// Median milliseconds of runs calls of work; prepare runs before each, untimed.
double MedianMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare = nullptr);

// One measured call beside its floor (0: none): said on standard error at once, and kept
// for the Markdown table PrintTable writes on standard output, floorName heading the floor.
void Report(size_t entries, const std::string& call, double ms, double floor);
void PrintTable(const char* floorName);
// Ends the benchmark with a message when ok is false.
void Check(bool ok, const char* what);

// The store's orders as the tables name them: its three tags (0 record ID, 1 name,
// 2 company), then physical order.
extern const char* const kTagLabel[4];
// The columns a listing in each tag's order shows, for the plain floors.
extern const char* const kTagColumns[3];
// Median milliseconds of runs listings of the book at path in a tag's order, as the
// Phone Book lists it.
double ListingMs(const char* path, int tag, int runs);

// The resident memory of this process in kB as Linux counts it (VmRSS), or 0 when it cannot
// be read. Wine 8 reports no private usage through GetProcessMemoryInfo.
size_t ResidentKb();

using SelectProc = int(WINAPI*)(PhoneBookRecord*, HWND, const char*);
// SELECTPHONEBOOKENTRY of the marldex.dll in the installation folder; ends the benchmark
// when it cannot be loaded.
SelectProc LoadSelect(const std::string& installation);
// A top-level window of a class of its own (className, with proc), for the Phone Book's owner.
HWND CreateOwner(WNDPROC proc, const char* className, const char* title, int width, int height);

// Calls one module makes into another, counted where a process outside can read them: each
// imported function's slot is turned to a thunk that adds one to its count in the named
// shared memory, then jumps on (x86-64 only). Nothing runs on the calling thread but that.
struct ImportCalls {
    static constexpr int kMax = 96;
    long linuxPid;  // of the process counting, for its CPU time (ProcessCpuMs)
    LONG64 count[kMax];
    char name[kMax][40];
};
// The counts of what module imports from imported, in shared memory of that name.
void CountImportCalls(HMODULE module, const char* imported, const char* sharedName);
// Another process's counts, read (a view of the same memory) by the shared memory's name;
// null when that process made none.
const ImportCalls* OpenImportCalls(const char* sharedName);

// The CPU time of the Linux process pid, all its running threads, as the kernel counts it
// (Wine 8 tells no other process's times); -1 when it cannot be read.
double ProcessCpuMs(long linuxPid);

// build/bench-data, as a Windows path.
std::string DataFolder();
// build/bin, the installation, as a Windows path without a trailing backslash.
std::string BinFolder();
// Copies build/bin into folder (made if missing); returns it with a trailing backslash.
std::string CopyInstallation(const std::string& folder);

// Generated entry i: random mixed-case names, one number, 2400/N/8/1.
PhoneBookRecord MakeEntry(size_t i);

// A phone book of count generated entries at path, made by the store and filled in one
// SQLite transaction; kept for the next run when it already holds count entries.
void GenerateBook(const std::string& path, size_t count);

}  // namespace bench
