// copy_book.exe FROM TO: copies every entry not marked deleted from one phone book into
// another that is empty, in physical order and byte for byte: a file book to a server
// book (a link file) and back. The source is read in one reading of it, and two entries with
// the same record ID both arrive. A console tool: a failure is told on standard error, never in a
// message box.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dirstore.h"
#include "store_words.h"

namespace {

const char kUsage[] =
    "usage: copy_book FROM TO\n"
    "       copy_book --help | --version\n"
    "Copies every entry of the phone book FROM (a phone book file or a server book's link\n"
    "file) into the empty phone book TO, which is made when it does not exist.\n"
    "Exit status: 0 copied; 1 the copy failed (the reason on standard error);\n"
    "2 a usage error.\n";

// The entries not marked deleted, as the whole-book reading delivers them.
struct Reading {
    std::vector<PhoneBookRecord> records;
    WORD damaged = 0;
};

WORD WINAPI CollectRecord(void* context, DWORD, WORD flag, WORD status, const char*, const PhoneBookRecord* record)
{
    auto* reading = static_cast<Reading*>(context);
    if (status != 0) {
        reading->damaged = status;
        return 1;
    }
    if (!flag)
        reading->records.push_back(*record);
    return 0;
}

// The record ID as the store matches it: the field less its terminator.
std::string KeyOf(const PhoneBookRecord& record)
{
    return std::string(record.recordId, strnlen(record.recordId, sizeof record.recordId - 1));
}

int Failed(const char* path, WORD status)
{
    fprintf(stderr, "copy_book: %s: %s\n", path, StoreWords(status).c_str());
    return 1;
}

bool IsFolder(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A name that says CSV or vCard: the store would make a phone book under it.
bool NamesContactsFile(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return dot && !std::strpbrk(dot, "\\/:") && (lstrcmpiA(dot, ".csv") == 0 || lstrcmpiA(dot, ".vcf") == 0);
}

int Copy(const char* from, const char* to)
{
    // Any store call would make a new, empty book under a name that does not exist.
    if (GetFileAttributesA(from) == INVALID_FILE_ATTRIBUTES) {
        fprintf(stderr, "copy_book: %s: no such phone book\n", from);
        return 1;
    }
    if (IsFolder(from) || IsFolder(to)) {
        fprintf(stderr, "copy_book: %s: is a folder, not a file\n", IsFolder(from) ? from : to);
        return 1;
    }
    if (NamesContactsFile(to)) {
        fprintf(stderr, "copy_book: %s: a copy is a phone book, not a CSV or vCard file; "
                        "write one with pbook export\n", to);
        return 1;
    }
    Reading reading;
    // A big book is read in parts; a change of another program between two is read again.
    const int kReadAttempts = 5;
    WORD status = DIRSTORE_CHANGED_ELSEWHERE;
    for (int attempt = 0; attempt < kReadAttempts && status == DIRSTORE_CHANGED_ELSEWHERE; ++attempt) {
        reading = Reading();
        status = READPHONEBOOKENTRIES(from, CollectRecord, &reading);
    }
    if (reading.damaged)
        return Failed(from, reading.damaged);
    if (status)
        return Failed(from, status);
    const std::vector<PhoneBookRecord>& records = reading.records;
    DWORD existing = 0;
    if ((status = GETNUMPHONEBOOKENTRIES(to, &existing)) != 0)
        return Failed(to, status);
    if (existing) {
        fprintf(stderr, "copy_book: %s is not empty (%lu entries); copy into an empty phone book\n", to, existing);
        return 1;
    }
    // Runs of records whose IDs the copy has not written yet go in one change each; a
    // record ID met again is added on its own, since a batch would overwrite its first entry.
    std::set<std::string> written;
    size_t copied = 0;
    while (copied < records.size()) {
        size_t end = copied;
        while (end < records.size() && written.insert(KeyOf(records[end])).second)
            ++end;
        if (end == copied) {
            status = ADDPHONEBOOKENTRY(to, &records[end++]);
        } else {
            status = SAVEPHONEBOOKENTRIES(to, &records[copied], static_cast<DWORD>(end - copied));
        }
        if (status) {
            fprintf(stderr, "copy_book: %zu of %zu entries were copied\n", copied, records.size());
            return Failed(to, status);
        }
        copied = end;
    }
    printf("copied %zu entries from %s to %s\n", records.size(), from, to);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Nor does Windows ask about a drive with no disk in it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        puts("copy_book " MARLDEX_VERSION);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            fprintf(stderr, "copy_book: unknown option %s\n", argv[i]);
            fputs(kUsage, stderr);
            return 2;
        }
    }
    if (argc != 3) {
        fputs(kUsage, stderr);
        return 2;
    }
    return Copy(argv[1], argv[2]);
}
