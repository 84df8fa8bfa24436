// pbook and contacts files at size, each beside a floor run as a process of its own:
//   cmake/wine-run build/bench/pbook_bench.exe [book-entries [contacts]]
// A 100,000-entry phone book is listed, searched, checked and exported by pbook.exe; a
// 50,000-contact CSV file (accents, multi-line notes, several numbers, colliding names) is
// imported by pbook.exe and opened as a book by the store. The floors are this program run
// again as a plain worker: the same book read in one SQLite transaction and written out one
// line an entry; the contacts file read whole and 50,000 records stored in one SQLite
// transaction; the file read whole and its lines counted.
#include <windows.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"
#include "dirstore.h"

namespace {

constexpr int kRuns = 3;

std::string BinFolder()
{
    std::string bin = MARLDEX_BIN_DIR;
    for (char& c : bin)
        if (c == '/')
            c = '\\';
    return "Z:" + bin + "\\";
}

std::string ThisProgram()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// Runs a command line with its output in a file; its exit status.
DWORD RunProcess(const std::string& commandLine, const std::string& output)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    bench::Check(out != INVALID_HANDLE_VALUE, "output file");
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = out;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::string line = commandLine;
    BOOL started = FALSE;
    // Wine may turn a process start away under load: asked again, it starts.
    for (int attempt = 0; attempt < 5 && !started; ++attempt)
        started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
    CloseHandle(out);
    bench::Check(started, commandLine.c_str());
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

constexpr DWORD kAnyStatus = MAXDWORD;

double TimedRun(const std::string& commandLine, const std::string& output, DWORD expected, const char* what)
{
    return bench::MedianMs(kRuns, [&] {
        DWORD status = RunProcess(commandLine, output);
        bench::Check(expected == kAnyStatus || status == expected, what);
    });
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The phone book by the store's own batch save, so that it is what pbook really meets.
void MakeBook(const std::string& path, size_t count)
{
    DWORD existing = 0;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        GETNUMPHONEBOOKENTRIES(path.c_str(), &existing) == 0 && existing == count)
        return;
    DeleteFileA(path.c_str());
    std::vector<PhoneBookRecord> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        records.push_back(bench::MakeEntry(i));
        // Unique IDs: a batch save overwrites an ID it has saved already.
        snprintf(records.back().recordId, sizeof records.back().recordId, "R%07zu", i);
    }
    bench::Check(SAVEPHONEBOOKENTRIES(path.c_str(), records.data(), static_cast<DWORD>(count)) == 0, "making the book");
}

const char* const kFirst[] = {"Jürgen", "Zoë", "José", "Françoise", "Łukasz", "Ann", "Søren", "Ines", "Mário", "Erika"};
const char* const kLast[] = {"Müller-Weiß", "Ñúñez", "Bennett", "Dvořák", "O'Brien", "Mustermann", "Øvergaard",
                             "van der Berg", "Nowak", "Smith"};

// A contacts file as an Outlook export in UTF-8 writes it: a third of the rows one person
// under different numbers, a third distinct names whose record ID proposals collide.
void MakeContacts(const std::string& path, size_t count)
{
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    std::string text = "\xEF\xBB\xBF" "First Name,Last Name,Company,Business Phone,Home Phone,Mobile Phone,Notes\r\n";
    for (size_t i = 0; i < count; ++i) {
        std::string first, last;
        if (i % 3 == 0) {
            first = "Erika";
            last = "Mustermann";
        } else if (i % 3 == 1) {
            first = "Ann";
            last = "Bennett" + std::to_string(i);
        } else {
            first = kFirst[i % 10];
            last = std::string(kLast[(i / 10) % 10]) + " " + std::to_string(i);
        }
        char numbers[96];
        snprintf(numbers, sizeof numbers, "+49 30 %07zu,030 %06zu,+49 170 %07zu", i, i % 1000000, (i * 7) % 10000000);
        text += first + "," + Quoted(last) + ",Müller & Söhne GmbH," + numbers + "," +
                Quoted("Rückruf erbeten.\r\nZweite Zeile, mit Komma") + "\r\n";
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    bench::Check(file != INVALID_HANDLE_VALUE, "contacts file");
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    bench::Check(written == text.size(), "writing the contacts file");
}

std::string ReadWhole(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    bench::Check(file != INVALID_HANDLE_VALUE, path);
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

// Floor of a listing: the book read in one plain SQLite transaction, one line an entry.
int FloorList(const char* book, const char* output)
{
    sqlite3* db = nullptr;
    bench::Check(sqlite3_open_v2(book, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open");
    sqlite3_stmt* query = nullptr;
    bench::Check(sqlite3_prepare_v2(db, "SELECT record FROM entries ORDER BY id", -1, &query, nullptr) == SQLITE_OK,
                 "prepare");
    std::string lines;
    while (sqlite3_step(query) == SQLITE_ROW) {
        PhoneBookRecord record;
        memcpy(&record, sqlite3_column_blob(query, 0), sizeof record);
        char line[256];
        snprintf(line, sizeof line, "%s\t%s\t%s\t%s\t%s\n", record.recordId, record.lastName, record.firstName,
                 record.company, record.phones[0].number);
        lines += line;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    HANDLE out = CreateFileA(output, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(out, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    CloseHandle(out);
    return 0;
}

// Floor of an import: the file read whole, then one record a line stored in one plain
// SQLite transaction.
int FloorImport(const char* contacts, const char* book)
{
    std::string bytes = ReadWhole(contacts);
    size_t lines = 0;
    for (char c : bytes)
        lines += c == '\n';
    DeleteFileA(book);
    sqlite3* db = nullptr;
    bench::Check(sqlite3_open_v2(book, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK, "open");
    sqlite3_exec(db,
                 "PRAGMA synchronous = FULL; CREATE TABLE entries(id INTEGER PRIMARY KEY, record_id TEXT, record BLOB);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO entries(record_id, record) VALUES(?1, ?2)", -1, &insert, nullptr);
    for (size_t i = 0; i < lines / 2; ++i) {
        PhoneBookRecord record = bench::MakeEntry(i);
        sqlite3_bind_text(insert, 1, record.recordId, -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, &record, sizeof record, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

// Floor of opening a contacts file: the file read whole and its lines counted.
int FloorRead(const char* contacts)
{
    std::string bytes = ReadWhole(contacts);
    size_t lines = 0;
    for (char c : bytes)
        lines += c == '\n';
    return lines ? 0 : 1;
}

WORD WINAPI Ignore(char*, char*, WORD)
{
    return 0;
}

// The contacts file opened as a book and listed in name order, as the Phone Book opens it.
int OpenAsBook(const char* contacts)
{
    return TELVANEENUMENTRIES(contacts, Ignore, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), GETPHONEBOOKTAG(1)) == 0 ? 0
                                                                                                                  : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "--floor-list") == 0)
        return FloorList(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "--floor-import") == 0)
        return FloorImport(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "--floor-read") == 0)
        return FloorRead(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--open") == 0)
        return OpenAsBook(argv[2]);
    size_t bookEntries = argc > 1 ? strtoul(argv[1], nullptr, 10) : 100000;
    size_t contactCount = argc > 2 ? strtoul(argv[2], nullptr, 10) : 50000;

    std::string data = bench::DataFolder() + "\\";
    std::string pbook = Quoted(BinFolder() + "pbook.exe");
    std::string self = Quoted(ThisProgram());
    std::string book = data + "pbook-" + std::to_string(bookEntries) + ".pbk";
    std::string out = data + "pbook-out.txt";
    MakeBook(book, bookEntries);

    double start = TimedRun(pbook + " --help", out, kAnyStatus, "pbook --help");
    bench::Report(0, "process start (pbook --help)", start, 0);
    double floorList = TimedRun(self + " --floor-list " + Quoted(book) + " " + Quoted(out), out, 0, "floor list");
    bench::Report(bookEntries, "pbook list", TimedRun(pbook + " list " + Quoted(book), out, 0, "list"), floorList);
    bench::Report(bookEntries, "pbook find (no match)", TimedRun(pbook + " find " + Quoted(book) + " zzzzzz", out, 1, "find"),
                  floorList);
    bench::Report(bookEntries, "pbook check", TimedRun(pbook + " check " + Quoted(book), out, 0, "check"), floorList);
    std::string csv = data + "pbook-export.csv";
    bench::Report(bookEntries, "pbook export (CSV)",
                  TimedRun(pbook + " export " + Quoted(book) + " " + Quoted(csv), out, 0, "export"), floorList);

    std::string contacts = data + "contacts-" + std::to_string(contactCount) + ".csv";
    MakeContacts(contacts, contactCount);
    std::string imported = data + "contacts-imported.pbk";
    double floorImport = TimedRun(self + " --floor-import " + Quoted(contacts) + " " + Quoted(imported), out, 0, "floor import");
    double import = bench::MedianMs(kRuns, [&] {
        DeleteFileA(imported.c_str());
        bench::Check(RunProcess(pbook + " import " + Quoted(imported) + " " + Quoted(contacts), out) == 0, "import");
    });
    bench::Report(contactCount, "pbook import (CSV)", import, floorImport);
    double floorRead = TimedRun(self + " --floor-read " + Quoted(contacts), out, 0, "floor read");
    bench::Report(contactCount, "contacts file opened as a book", TimedRun(self + " --open " + Quoted(contacts), out, 0, "open"),
                  floorRead);
    bench::PrintTable("floor");
    return 0;
}
