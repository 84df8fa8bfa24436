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
    Out(book.shown + ": kept days: " + std::to_string(keptDays) + "; every change kept since " +
        FormatMoment(keptSince) + " UTC");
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
    // A longer ID, or one with a character no record holds, names no entry.
    bool possible = !ofOneEntry || (ToRecordText(invocation.operands[1], &recordId) &&
                                    recordId.size() < sizeof(PhoneBookRecord::recordId));
    // Printed only once the listing is over: a slow reader of the output holds up no one.
    std::vector<std::string> lines;
    WORD status = DIRSTORE_OK;
    if (possible) {
        status = ListHistory(book, ofOneEntry ? recordId.c_str() : nullptr, invocation.since.value_or(0),
                             [&lines](const PhoneBookChange& change) { lines.push_back(HistoryLine(change)); });
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }
    if (lines.empty()) {
        std::string what = ofOneEntry ? "no kept change of record ID " + ToUtf8(invocation.operands[1]) : "no kept change";
        if (invocation.since)
            what += " since " + FormatMoment(*invocation.since) + " UTC";
        Complain(book, what);
        return kExitProblem;
    }
    for (const std::string& line : lines)
        Out(line);
    return kExitOk;
}

}  // namespace pbook
