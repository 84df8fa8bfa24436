// Reading a source of import: a phone book through the store.
#include "import_sources.h"

#include "command_support.h"
#include "commands.h"
#include "dirstore.h"

namespace pbook {

int ReadSource(const FileName& file, std::vector<Incoming>* entries, Progress* progress)
{
    // The store would make a new, empty book of a missing name.
    if (!RequireExistingBook(file))
        return kExitCannotRead;
    BookContents contents;
    WORD status = ReadBook(file, &contents, progress);
    if (status == DIRSTORE_OK) {
        std::vector<PhoneBookRecord> records;
        status = RecordsOf(contents, &records);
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
