// pbook show: every field of the entry under a record ID.
#include <windows.h>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "dirstore.h"
#include "record_format.h"

namespace pbook {
namespace {

// The first entry under exactly this record ID, as the store's find gives it.
WORD ReadEntry(const FileName& book, const std::string& recordId, PhoneBookRecord* record)
{
    BookContents contents;
    Progress progress;
    WORD status = ReadBook(book, &contents, &progress);
    if (status != DIRSTORE_OK)
        return status;
    for (const BookEntry& entry : contents.entries) {
        if (entry.listedId == recordId) {
            *record = entry.record;
            return entry.status;
        }
    }
    return DIRSTORE_NOT_FOUND;
}

}  // namespace

int RunShow(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireExistingBook(book))
        return kExitCannotRead;
    std::string recordId;
    bool possible = ToRecordId(invocation.operands[1], &recordId) && !recordId.empty();
    PhoneBookRecord record;
    WORD status = possible ? ReadEntry(book, recordId, &record) : DIRSTORE_NOT_FOUND;
    if (status == DIRSTORE_NOT_FOUND) {
        Complain(book, "no entry has the record ID " + ToUtf8(invocation.operands[1]));
        return kExitProblem;
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }
    for (const std::string& line : ShowLines(record))
        Out(line);
    return kExitOk;
}

}  // namespace pbook
