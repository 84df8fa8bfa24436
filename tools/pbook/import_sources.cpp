// Reading a source of import: a phone book through the store.
#include "import_sources.h"

#include "command_support.h"
#include "commands.h"
#include "dirstore.h"

namespace pbook {

int ReadSource(const FileName& file, std::vector<Incoming>* entries, Progress* progress)
{
    // The store would make a new, empty book of a missing name.
    if (!FileExists(file)) {
        Complain(file, "no such file");
        return kExitCannotRead;
    }
    if (!RequireStoreName(file))
        return kExitCannotRead;
    BookContents contents;
    WORD status = ReadBook(file, &contents, progress);
    if (status == DIRSTORE_OK) {
        std::vector<PhoneBookRecord> records;
        status = RecordsOf(contents, &records);
    }
    if (status == DIRSTORE_NOT_PHONE_BOOK) {
        Complain(file, "neither a phone book nor a CSV or vCard file of contacts");
        return kExitCannotRead;
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(file, status);
        return kExitCannotRead;
    }
    for (const BookEntry& entry : contents.entries)
        entries->push_back({entry.record, file.shown + " entry " + std::to_string(entry.position), {}});
    return kExitOk;
}

}  // namespace pbook
