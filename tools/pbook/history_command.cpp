// pbook history: a book's kept changes, one line each, newest first; and its kept days.
#include <windows.h>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "dirstore.h"
#include "history.h"
#include "moment.h"
#include "text.h"

namespace pbook {
namespace {

std::string Shown(const char* recordText)
{
    return Escaped(Cp1252ToUtf8(recordText ? recordText : ""));
}

// WHEN<TAB>WHO<TAB>WHAT<TAB>RECORD-ID<TAB>LAST<TAB>FIRST, as the change gives them.
std::string HistoryLine(const PhoneBookChange& change)
{
    return FormatMoment(change.when) + "\t" + Shown(change.who) + "\t" + KindWord(change.kind) + "\t" +
           Shown(change.recordId) + "\t" + Shown(change.lastName) + "\t" + Shown(change.firstName);
}

int SetKeptDays(const FileName& book, uint32_t days)
{
    WORD status = SETPHONEBOOKHISTORYDAYS(book.ansi.c_str(), days);
    DWORD keptDays = 0;
    LONGLONG keptSince = 0;
    if (status == DIRSTORE_OK)
        status = GETPHONEBOOKHISTORY(book.ansi.c_str(), &keptDays, &keptSince);
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitProblem;
    }
    // A book that never let a change go keeps them all from its start.
    Out(book.shown + ": kept days: " + std::to_string(keptDays) + "; every change kept since " +
        (keptSince ? FormatMoment(keptSince) + " UTC" : std::string("the book was made")));
    return kExitOk;
}

}  // namespace

int RunHistory(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireExistingBook(book))
        return kExitCannotRead;
    if (invocation.keepDays)
        return SetKeptDays(book, *invocation.keepDays);

    bool ofOneEntry = invocation.operands.size() > 1;
    std::string recordId;
    bool possible = !ofOneEntry || ToRecordId(invocation.operands[1], &recordId);
    // The store hands the changes over once it has read them all: they are printed as
    // they come, buffered. The entries before them are not shown, so not read.
    size_t printed = 0;
    WORD status = DIRSTORE_OK;
    if (possible) {
        status = ListHistory(book, ofOneEntry ? recordId.c_str() : nullptr, invocation.since.value_or(0),
                             PHONEBOOK_HISTORY_WITHOUT_BEFORE, [&printed](const PhoneBookChange& change) {
                                 Out(HistoryLine(change));
                                 ++printed;
                             });
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }
    if (!printed) {
        std::string what = ofOneEntry ? "no kept change of record ID " + ToUtf8(invocation.operands[1]) : "no kept change";
        if (invocation.since)
            what += " since " + FormatMoment(*invocation.since) + " UTC";
        Complain(book, what);
        return kExitProblem;
    }
    return kExitOk;
}

}  // namespace pbook
