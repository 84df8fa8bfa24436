// Clock, medians and generated phone books for the benchmarks.
#include "bench_common.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/record_keys.h"
#include "dirstore.h"

namespace bench {
namespace {

// Needs an absolute Linux path: Wine shows the Linux root as drive Z:, so "/srv/data" becomes
// "Z:\srv\data".
std::string WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

// One sequence shared by every generated name and ID. GenerateBook sets it back to its start, so a
// book of a given count comes out the same whatever was generated before it.
uint32_t seed = 12345;
uint32_t Random()
{
    seed = seed * 1103515245 + 12345;
    // The low bits of such a generator repeat after a few steps, so they are dropped; what is left
    // is below 2^24.
    return seed >> 8;
}

void RandomName(char* text, size_t size)
{
    // size must be above 4. A size of 8 gives 3 to 6 letters, and from 14 up the range stays 3 to
    // 12, so the terminator always fits.
    size_t length = 3 + Random() % (size - 4 < 10 ? size - 4 : 10);
    for (size_t i = 0; i < length; ++i) {
        char letter = static_cast<char>('a' + Random() % 26);
        text[i] = Random() % 3 == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    text[length] = 0;
}

// Wine runs a program as a Linux process; no Win32 call names its Linux pid, so the kernel is
// asked directly (getpid is system call 39 on x86-64 Linux).
long LinuxPid()
{
    long pid = 0;
    // rax carries the call's number in and the pid out; the syscall instruction itself overwrites
    // rcx and r11, so the compiler must keep nothing there.
    asm volatile("syscall" : "=a"(pid) : "a"(39L) : "rcx", "r11", "memory");
    return pid;
}

WORD WINAPI Ignore(char*, char*, WORD)
{
    return 0;
}

void Exec(sqlite3* db, const char* sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

}  // namespace

const char* const kTagLabel[4] = {"record ID", "name", "company", "physical"};
const char* const kTagColumns[3] = {"record_id", "last_name, first_name", "company"};

double ListingMs(const char* path, int tag, int runs)
{
    // The name takes fields 1 and 2, which puts the company, tag 2, at field 3.
    const char* first = GETPHONEBOOKFIELD(tag == 0 ? 0 : tag == 1 ? 1 : 3);
    const char* second = tag == 1 ? GETPHONEBOOKFIELD(2) : nullptr;
    return MedianMs(runs, [&] { Check(TELVANEENUMENTRIES(path, Ignore, first, second, GETPHONEBOOKTAG(tag)) == 0, "enum"); });
}

// Draws from the shared sequence, so the entry depends on the calls made before; of i only its
// parity counts.
PhoneBookRecord MakeEntry(size_t i)
{
    PhoneBookRecord record;
    // GenerateBook stores the raw bytes of the record, so padding and fields not set below must be
    // zero rather than whatever the stack held.
    memset(&record, 0, sizeof record);
    snprintf(record.recordId, sizeof record.recordId, "R%07u", static_cast<unsigned>(Random() % 10000000));
    // The first digit gives way to a letter, upper case for even i and lower for odd: "R0001234"
    // becomes something like "Rk001234" when i is odd.
    record.recordId[1] = static_cast<char>(i % 2 ? 'a' + Random() % 26 : 'A' + Random() % 26);
    RandomName(record.lastName, sizeof record.lastName);
    RandomName(record.firstName, sizeof record.firstName);
    RandomName(record.company, sizeof record.company);
    strcpy(record.phones[0].number, "555-0100");
    record.phoneCount = 1;
    record.baudRate = 2400;
    record.dataBits = 8;
    return record;
}

double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // The double factor comes first, so fractions survive: at 10,000,000 ticks a second, 25,000
    // ticks are 2.5 ms.
    return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

// Sorts its own copy, leaving the caller's order alone. An even number of times gives the upper of
// the middle two, not their mean: of 1, 2, 3, 4 it takes 3.
double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

double MedianMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        double start = NowMs();
        work();
        times.push_back(NowMs() - start);
    }
    return Median(times);
}

namespace {

struct Row {
    size_t entries;
    std::string call;
    double ms;
    double floor;
};
// Filled by Report in call order and never emptied, so a second PrintTable would write the earlier
// rows again.
std::vector<Row> rows;

}  // namespace

void Report(size_t entries, const std::string& call, double ms, double floor)
{
    rows.push_back({entries, call, ms, floor});
    fprintf(stderr, "%7zu  %-40s %9.3f ms  floor %9.3f ms\n", entries, call.c_str(), ms, floor);
}

void PrintTable(const char* floorName)
{
    printf("| entries | call | ms (median) | %s ms | ratio |\n|---:|---|---:|---:|---:|\n", floorName);
    for (const Row& row : rows) {
        // A floor of 0 means there is none: dashes are written and the division is avoided. 12 ms
        // over a floor of 8 gives 1.50.
        if (row.floor > 0)
            printf("| %zu | %s | %.3f | %.3f | %.2f |\n", row.entries, row.call.c_str(), row.ms, row.floor,
                   row.ms / row.floor);
        else
            printf("| %zu | %s | %.3f | - | - |\n", row.entries, row.call.c_str(), row.ms);
    }
}

// Callers put the measured call itself in the argument, so this must stay a function that
// evaluates it in every build, unlike assert. The exit code 1 also tells a parent process that the
// run failed.
void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "benchmark failed: %s\n", what);
        ExitProcess(1);
    }
}

namespace {

// A file of /proc/pid, read whole; empty when it cannot be read.
std::string ProcFile(long pid, const char* name)
{
    // The file is opened by the Wine server, so it is named by pid, not as /proc/self.
    std::string path = "Z:\\proc\\" + std::to_string(pid) + "\\" + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    char text[4096];
    // Stays 0 when the read fails, which makes the result empty. One read takes at most 4095
    // bytes.
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    return std::string(text, read);
}

}  // namespace

size_t ResidentKb()
{
    std::string text = ProcFile(LinuxPid(), "status");
    const char* line = strstr(text.c_str(), "VmRSS:");
    // Skips the six characters of the label; strtoul passes over the blanks and stops before the
    // unit, so "VmRSS:   5124 kB" gives 5124.
    return line ? strtoul(line + 6, nullptr, 10) : 0;
}

double ProcessCpuMs(long linuxPid)
{
    // Each thread's time on a CPU in nanoseconds, the first field of its schedstat: finer
    // than the 10 ms ticks of stat.
    std::string tasks = "Z:\\proc\\" + std::to_string(linuxPid) + "\\task\\";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((tasks + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    double ms = 0;
    do {
        if (found.cFileName[0] == '.')
            continue;
        std::string text = ProcFile(linuxPid, ("task\\" + std::string(found.cFileName) + "\\schedstat").c_str());
        // A thread that ended since the listing reads as empty and adds 0, so the sum can drop
        // between two calls. 2,500,000 ns add 2.5 ms.
        ms += strtoull(text.c_str(), nullptr, 10) / 1e6;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return ms;
}

SelectProc LoadSelect(const std::string& installation)
{
    std::string marldexPath = installation + "\\marldex.dll";
    // With this flag the DLL's own dependencies are sought first in its folder, not the
    // benchmark's; it needs a full path. The module is never freed, so the returned pointer stays
    // valid.
    HMODULE marldex = LoadLibraryExA(marldexPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    auto select = marldex ? reinterpret_cast<SelectProc>(
                                reinterpret_cast<void*>(GetProcAddress(marldex, "SELECTPHONEBOOKENTRY")))
                          : nullptr;
    Check(select != nullptr, "loading marldex.dll");
    return select;
}

HWND CreateOwner(WNDPROC proc, const char* className, const char* title, int width, int height)
{
    WNDCLASSA ownerClass{};
    ownerClass.lpfnWndProc = proc;
    ownerClass.hInstance = GetModuleHandleA(nullptr);
    ownerClass.lpszClassName = className;
    // A class name belongs to one proc: registering it again fails, and the new window would run
    // the first proc.
    RegisterClassA(&ownerClass);
    return CreateWindowA(className, title, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                         ownerClass.hInstance, nullptr);
}

namespace {

ImportCalls* MapImportCalls(const char* sharedName, bool create)
{
    // Memory backed by the paging file starts zeroed, so the counts begin at 0 and unused names
    // are empty.
    HANDLE mapping = create ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                 sizeof(ImportCalls), sharedName)
                            : OpenFileMappingA(FILE_MAP_READ, FALSE, sharedName);
    if (!mapping)
        return nullptr;
    // The handle stays open as long as the process: the name goes with the last handle.
    return static_cast<ImportCalls*>(
        MapViewOfFile(mapping, create ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, sizeof(ImportCalls)));
}

}  // namespace

// Walks the module's import table in memory and points each slot for the imported DLL at a small
// thunk of its own. The thunk changes only rax and the flags and jumps instead of calling, so
// arguments, stack and return address reach the target as the caller left them.
void CountImportCalls(HMODULE module, const char* imported, const char* sharedName)
{
    ImportCalls* calls = MapImportCalls(sharedName, true);
    Check(calls != nullptr, "the shared memory of the counts");
    calls->linuxPid = LinuxPid();
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // mov rax, count; lock inc qword [rax]; mov rax, target; jmp rax
    constexpr BYTE kThunk[] = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x48, 0xFF, 0x00,
                               0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};
    // One block for all thunks, 96 of 26 bytes; it is never freed, because the patched slots keep
    // pointing into it.
    auto* thunks = static_cast<BYTE*>(
        VirtualAlloc(nullptr, ImportCalls::kMax * sizeof kThunk, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    Check(thunks != nullptr, "memory for the thunks");
    int used = 0;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); import->Name;
         ++import) {
        if (lstrcmpiA(reinterpret_cast<char*>(base + import->Name), imported) != 0)
            continue;
        // The loader overwrites FirstThunk with addresses while OriginalFirstThunk keeps the
        // names, so the two arrays are walked in step.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData && used < ImportCalls::kMax; ++names, ++slots) {
            // An import by ordinal has no name to report and keeps its direct call; the loop still
            // advances both arrays.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            lstrcpynA(calls->name[used], reinterpret_cast<char*>(byName->Name), sizeof calls->name[used]);
            BYTE* thunk = thunks + used * sizeof kThunk;
            memcpy(thunk, kThunk, sizeof kThunk);
            LONG64* count = &calls->count[used];
            // Read before the slot is changed; afterwards it would hold the thunk's own address,
            // and the thunk would jump to itself for ever.
            ULONGLONG target = slots->u1.Function;
            // Bytes 2 to 9 are the operand of the first mov, the counter's address; bytes 16 to 23
            // are that of the second, the real function.
            memcpy(thunk + 2, &count, 8);
            memcpy(thunk + 16, &target, 8);
            DWORD protection;
            // The loader may leave the import table read-only, so the slot is made writable for
            // the one store and then given its old protection back.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            slots->u1.Function = reinterpret_cast<ULONGLONG>(thunk);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            ++used;
        }
    }
    FlushInstructionCache(GetCurrentProcess(), thunks, used * sizeof kThunk);
    // With nothing patched every count would stay 0 and look like a result.
    Check(used > 0, "the imports to count");
}

const ImportCalls* OpenImportCalls(const char* sharedName)
{
    return MapImportCalls(sharedName, false);
}

std::string DataFolder()
{
    std::string folder = WindowsPath(MARLDEX_BENCH_DIR);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string BinFolder()
{
    return WindowsPath(MARLDEX_BIN_DIR);
}

std::string CopyInstallation(const std::string& folder)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string bin = BinFolder() + "\\";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((bin + "*").c_str(), &found);
    Check(search != INVALID_HANDLE_VALUE, "listing build/bin");
    do {
        // Only files are copied, not subfolders. Existing copies are overwritten, so a new build
        // replaces them, while other files already in the folder stay.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            CopyFileA((bin + found.cFileName).c_str(), (folder + "\\" + found.cFileName).c_str(), FALSE);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return folder + "\\";
}

void GenerateBook(const std::string& path, size_t count)
{
    DWORD existing = 0;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        GETNUMPHONEBOOKENTRIES(path.c_str(), &existing) == 0 && existing == count)
        return;
    // The count above opened the book: closed first, so that it can be deleted.
    RELEASEPHONEBOOK(path.c_str());
    DeleteFileA(path.c_str());
    Check(ISOURPHONEBOOK(path.c_str()), "creating the phone book");
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK, "open");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    // Each row as the store writes it: its checksum, and its keys' checks in the tags.
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO entries(id, record_id, last_name, first_name, company, record, checksum,"
                             " record_id_check, name_check, company_check) VALUES(?6, ?1, ?2, ?3, ?4, ?5, ?7, ?8, ?9, ?10)",
                             -1, &insert, nullptr) == SQLITE_OK,
          "prepare insert");
    seed = 12345;
    for (size_t i = 0; i < count; ++i) {
        PhoneBookRecord record = MakeEntry(i);
        dirstore::RecordKeys keys = dirstore::KeysOf(record);
        int64_t row = static_cast<int64_t>(i) + 1;
        sqlite3_bind_text(insert, 1, keys.recordId.data(), static_cast<int>(keys.recordId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, keys.lastName.data(), static_cast<int>(keys.lastName.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, keys.firstName.data(), static_cast<int>(keys.firstName.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, keys.company.data(), static_cast<int>(keys.company.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, &record, sizeof record, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 6, row);
        sqlite3_bind_int64(insert, 7, dirstore::RecordChecksum(&record, sizeof record));
        sqlite3_bind_int64(insert, 8, dirstore::KeyCheck(row, keys.recordId, {}));
        sqlite3_bind_int64(insert, 9, dirstore::KeyCheck(row, keys.lastName, keys.firstName));
        sqlite3_bind_int64(insert, 10, dirstore::KeyCheck(row, keys.company, {}));
        Check(sqlite3_step(insert) == SQLITE_DONE, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

}  // namespace bench
