// copy_book.exe FROM TO: copies every entry not marked deleted from one phone book into
// another that is empty, in physical order and byte for byte: a file book to a server
// book (a link file) and back. Entries are added one by one, so that two with the same
// record ID both arrive.
#include <cstdio>
#include <vector>

#include "dirstore.h"

namespace {

std::vector<WORD>* flags = nullptr;

WORD WINAPI CollectFlag(char*, char*, WORD flag)
{
    flags->push_back(flag);
    return 0;
}

int Failed(const char* what, const char* path, WORD status)
{
    fprintf(stderr, "copy_book: %s %s failed with status %u\n", what, path, status);
    SHOWPHONEBOOKERRORMESSAGE(nullptr, status);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: copy_book FROM TO\n");
        return 2;
    }
    const char* from = argv[1];
    const char* to = argv[2];
    std::vector<WORD> marks;
    flags = &marks;
    WORD status = TELVANEENUMENTRIES(from, CollectFlag, GETPHONEBOOKFIELD(0), nullptr, nullptr);
    if (status)
        return Failed("listing", from, status);
    std::vector<PhoneBookRecord> records;
    for (DWORD position = 1; position <= marks.size(); ++position) {
        if (marks[position - 1])
            continue;
        PhoneBookRecord record;
        if ((status = GETPHONEBOOKENTRY(from, position, &record, nullptr)) != 0)
            return Failed("reading", from, status);
        records.push_back(record);
    }
    DWORD existing = 0;
    if ((status = GETNUMPHONEBOOKENTRIES(to, &existing)) != 0)
        return Failed("opening", to, status);
    if (existing) {
        fprintf(stderr, "copy_book: %s is not empty (%lu entries); copy into an empty phone book\n", to, existing);
        return 1;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if ((status = ADDPHONEBOOKENTRY(to, &records[i])) != 0) {
            fprintf(stderr, "copy_book: %zu of %zu entries were copied\n", i, records.size());
            return Failed("writing", to, status);
        }
    }
    printf("copied %zu entries from %s to %s\n", records.size(), from, to);
    return 0;
}
