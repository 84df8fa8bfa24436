// pbook and contacts files at size: a 50,000-contact CSV of a real mix imported and opened
// as a book, list, find, check and export of a 100,000-entry phone book, and the history of
// 100,000 kept changes, each beside the plain floor of the same work measured in the same run:
//   cmake/wine-run build/bench/pbook_bench.exe
#include <windows.h>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"
#include "contacts.h"
#include "dirstore.h"
#include "core/store.h"

namespace {

constexpr size_t kContacts = 50000;
constexpr size_t kBookEntries = 100000;
constexpr int kRuns = 3;

// A mix as address books hold it: 20,000 rows of one name, 15,000 names whose proposals
// are all "ABennett", and 15,000 others; accents, notes of two lines, several numbers.
std::string ContactsCsv()
{
    std::string csv = "First Name,Last Name,Company,Business Phone,Home Phone,Mobile Phone,Notes\r\n";
    const char* const kLast[] = {"M\xC3\xBCller", "Schr\xC3\xB6" "der", "Lef\xC3\xA8vre", "N\xC3\xBA\xC3\xB1" "ez",
                                 "\xC3\x96" "berg", "Kowalski", "Smith", "Dubois"};
    for (size_t i = 0; i < kContacts; ++i) {
        std::string n = std::to_string(i);
        std::string first, last;
        if (i < 20000) {
            first = "Erika", last = "Mustermann";
        } else if (i < 35000) {
            first = "Ann", last = "Bennett" + n;
        } else {
            first = "J\xC3\xBCrgen" + n, last = kLast[i % 8] + std::string("-") + n;
        }
        csv += first + "," + last + ",\"B\xC3\xA4" "ckerei " + n + ", GmbH\",+49 89 " + n + ",089 " + n +
               ",0171 " + n + ",\"Kunde seit " + n + "\r\nR\xC3\xBC" "ckruf erw\xC3\xBC" "nscht\"\r\n";
    }
    return csv;
}

void WriteWhole(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bench::Check(file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size(),
                 "writing the contacts file");
    CloseHandle(file);
}

std::string ReadWhole(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    bench::Check(file != INVALID_HANDLE_VALUE, "reading a file");
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// pbook.exe with its output in a file of the data folder, as a script runs it; the wall
// time of the whole process.
double PbookMs(const std::string& folder, const std::string& arguments)
{
    std::string command = "\"" + bench::BinFolder() + "\\pbook.exe\" " + arguments;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA((folder + "\\pbook-out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process = {};
    double start = bench::NowMs();
    bench::Check(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                &startup, &process),
                 "starting pbook");
    WaitForSingleObject(process.hProcess, INFINITE);
    double ms = bench::NowMs() - start;
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(out);
    // find may find nothing (1); anything else is a failure.
    bench::Check(code <= 1, ("pbook " + arguments).c_str());
    return ms;
}

// A process that starts and does nothing: what every pbook command pays before its work.
double StartMs(const std::string& folder)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(PbookMs(folder, "--help"));
    return bench::Median(times);
}

void ContactsFile(const std::string& folder)
{
    std::string csv = folder + "\\contacts-50000.csv";
    std::string bytes = ContactsCsv();
    WriteWhole(csv, bytes);
    std::string book = folder + "\\imported-50000.pbk";

    std::vector<double> imports;
    for (int i = 0; i < kRuns; ++i) {
        DeleteFileA(book.c_str());
        imports.push_back(PbookMs(folder, "import \"" + book + "\" \"" + csv + "\""));
    }
    DWORD count = 0;
    dirstore::CloseCachedStore();
    bench::Check(GETNUMPHONEBOOKENTRIES(book.c_str(), &count) == 0 && count == kContacts, "every contact imported");
    // Floor: the mapped records saved by the store in one change, the file read first.
    std::string floorBook = folder + "\\floor-50000.pbk";
    double floor = bench::MedianMs(kRuns, [&] {
        contacts::ReadResult read = contacts::ReadContacts(ReadWhole(csv));
        std::vector<PhoneBookRecord> records;
        for (const contacts::Contact& contact : read.contacts)
            records.push_back(contact.record);
        bench::Check(SAVEPHONEBOOKENTRIES(floorBook.c_str(), records.data(), static_cast<DWORD>(records.size())) == 0,
                     "floor save");
    }, [&] {
        dirstore::CloseCachedStore();
        DeleteFileA(floorBook.c_str());
    });
    bench::Report(kContacts, "pbook import of a CSV file (process)", bench::Median(imports), floor);

    // Opened as a book: the store reads, maps and orders the file on its first call.
    double open = bench::MedianMs(kRuns, [&] {
        bench::Check(GETNUMPHONEBOOKENTRIES(csv.c_str(), &count) == 0 && count == kContacts, "the file as a book");
    }, [] { dirstore::CloseCachedStore(); });
    double read = bench::MedianMs(kRuns, [&] { bench::Check(contacts::ReadContacts(ReadWhole(csv)).ok, "read"); });
    bench::Report(kContacts, "the CSV file opened as a book", open, read);
}

void PhoneBook(const std::string& folder)
{
    std::string book = folder + "\\bench-100000.pbk";
    bench::GenerateBook(book, kBookEntries);
    dirstore::CloseCachedStore();
    sqlite3* plain = nullptr;
    bench::Check(sqlite3_open_v2(book.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open plain");
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(plain, "SELECT id, marked, record_id, record, checksum FROM entries ORDER BY id", -1, &all, nullptr);
    // Floors: every record read in one plain SQLite read, as pbook needs them all; for
    // check, SQLite's own integrity check of the file before it. Both through a mapping of
    // the file, the fastest plain read under Wine.
    sqlite3_exec(plain, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    auto readAll = [&] {
        sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
        while (sqlite3_step(all) == SQLITE_ROW)
            sqlite3_column_blob(all, 3);
        sqlite3_reset(all);
        sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    };
    double floor = bench::MedianMs(kRuns, readAll);
    double checkFloor = bench::MedianMs(kRuns, [&] {
        sqlite3_exec(plain, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
        readAll();
    });
    sqlite3_finalize(all);
    sqlite3_close(plain);
    std::string quoted = "\"" + book + "\"";
    const std::pair<const char*, std::string> commands[] = {
        {"pbook list", "list " + quoted},
        {"pbook find", "find " + quoted + " zzzq"},
        {"pbook check", "check " + quoted},
        {"pbook export (CSV)", "export " + quoted + " \"" + folder + "\\export-100000.csv\""},
        {"pbook export (vCard)", "export " + quoted + " \"" + folder + "\\export-100000.vcf\""},
    };
    for (const auto& [name, arguments] : commands) {
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i)
            times.push_back(PbookMs(folder, arguments));
        bool check = std::string(name) == "pbook check";
        bench::Report(kBookEntries, std::string(name) + " (process)", bench::Median(times), check ? checkFloor : floor);
    }
}

WORD WINAPI IgnoreChange(void*, const PhoneBookChange*)
{
    return 0;
}

// A book whose history keeps 100,000 changes (its entries' adds, saved in one change):
// pbook history of them all, beside the store's own listing of them in this process.
void History(const std::string& folder)
{
    std::string book = folder + "\\history-100000.pbk";
    DeleteFileA(book.c_str());
    std::vector<PhoneBookRecord> records;
    for (size_t i = 0; i < kBookEntries; ++i)
        records.push_back(bench::MakeEntry(i));
    bench::Check(SAVEPHONEBOOKENTRIES(book.c_str(), records.data(), static_cast<DWORD>(records.size())) == 0,
                 "the entries saved");
    double floor = bench::MedianMs(kRuns, [&] {
        bench::Check(ENUMPHONEBOOKHISTORY(book.c_str(), nullptr, 0, PHONEBOOK_HISTORY_WITHOUT_BEFORE, IgnoreChange,
                                          nullptr) == 0,
                     "the history listed");
    });
    dirstore::CloseCachedStore();
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(PbookMs(folder, "history \"" + book + "\""));
    bench::Report(kBookEntries, "pbook history (process)", bench::Median(times), floor);
}

}  // namespace

int main()
{
    std::string folder = bench::DataFolder();
    bench::Report(0, "pbook --help (a process's start)", StartMs(folder), 0);
    ContactsFile(folder);
    PhoneBook(folder);
    History(folder);
    bench::PrintTable("floor");
    return 0;
}
