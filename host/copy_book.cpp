// copy_book.exe FROM TO: copies every entry not marked deleted from one phone book into
// another that is empty, in physical order and byte for byte: a file book to a server
// book (a link file) and back. Entries are added one by one, so that two with the same
// record ID both arrive. A console tool: a failure is told on standard error, never in a
// message box.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dirstore.h"

namespace {

const char kUsage[] =
    "usage: copy_book FROM TO\n"
    "Copies every entry of the phone book FROM (a phone book file or a server book's link\n"
    "file) into the empty phone book TO, which is made when it does not exist.\n"
    "Exit status: 0 copied; 1 the copy failed (the reason on standard error);\n"
    "2 a usage error.\n";

std::vector<WORD>* flags = nullptr;

WORD WINAPI CollectFlag(char*, char*, WORD flag)
{
    flags->push_back(flag);
    return 0;
}

// The status's own text from the store's string table: its title, then what to do.
std::string StatusText(WORD status)
{
    char text[1024];
    HMODULE store = GetModuleHandleA("dirstore.dll");
    int length = store ? LoadStringA(store, status, text, sizeof text) : 0;
    if (length <= 0)
        return "store status " + std::to_string(status);
    std::string words(text, length);
    size_t paragraph = words.find("\n\n");
    if (paragraph != std::string::npos)
        words.replace(paragraph, 2, "\n  ");
    return words;
}

int Failed(const char* path, WORD status)
{
    fprintf(stderr, "copy_book: %s: %s\n", path, StatusText(status).c_str());
    return 1;
}

int Copy(const char* from, const char* to)
{
    // Any store call would make a new, empty book under a name that does not exist.
    if (GetFileAttributesA(from) == INVALID_FILE_ATTRIBUTES) {
        fprintf(stderr, "copy_book: %s: no such phone book\n", from);
        return 1;
    }
    std::vector<WORD> marks;
    flags = &marks;
    WORD status = TELVANEENUMENTRIES(from, CollectFlag, GETPHONEBOOKFIELD(0), nullptr, nullptr);
    if (status)
        return Failed(from, status);
    std::vector<PhoneBookRecord> records;
    for (DWORD position = 1; position <= marks.size(); ++position) {
        if (marks[position - 1])
            continue;
        PhoneBookRecord record;
        if ((status = GETPHONEBOOKENTRY(from, position, &record, nullptr)) != 0)
            return Failed(from, status);
        records.push_back(record);
    }
    DWORD existing = 0;
    if ((status = GETNUMPHONEBOOKENTRIES(to, &existing)) != 0)
        return Failed(to, status);
    if (existing) {
        fprintf(stderr, "copy_book: %s is not empty (%lu entries); copy into an empty phone book\n", to, existing);
        return 1;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if ((status = ADDPHONEBOOKENTRY(to, &records[i])) != 0) {
            fprintf(stderr, "copy_book: %zu of %zu entries were copied\n", i, records.size());
            return Failed(to, status);
        }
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
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        fputs(kUsage, stderr);
        return 2;
    }
    return Copy(argv[1], argv[2]);
}
