// pbook show: every field of the entry under a record ID.
#include <windows.h>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "dirstore.h"
#include "record_format.h"

namespace pbook {
namespace {

constexpr int kReadAttempts = 5;

// Finds and reads the entry; a change by another program between the two finds again.
WORD ReadEntry(const FileName& book, const std::string& recordId, PhoneBookRecord* record)
{
    WORD status = DIRSTORE_CHANGED_ELSEWHERE;
    for (int attempt = 0; attempt < kReadAttempts && status == DIRSTORE_CHANGED_ELSEWHERE; ++attempt) {
        DWORD position = 0;
        status = FINDPHONEBOOKENTRYNAME(book.ansi.c_str(), recordId.c_str(), &position);
        if (status == DIRSTORE_OK)
            status = GETPHONEBOOKENTRY(book.ansi.c_str(), position, record, nullptr);
    }
    return status;
}

}  // namespace

int RunShow(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireExistingBook(book))
        return kExitCannotRead;
    std::string recordId;
    // The store would find a longer ID by its first eight characters: another entry's.
    bool possible = ToRecordText(invocation.operands[1], &recordId) && !recordId.empty() &&
                    recordId.size() < sizeof(PhoneBookRecord::recordId);
    PhoneBookRecord record;
    WORD status = possible ? ReadEntry(book, recordId, &record) : DIRSTORE_NOT_FOUND;
    if (status == DIRSTORE_NOT_FOUND) {
        std::string shown = MakeFileName(invocation.operands[1]).shown;
        Complain(book, "no entry has the record ID " + shown);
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
