// pbook list and pbook find: one line an entry.
#include <windows.h>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "record_format.h"

namespace pbook {
namespace {

// Prints in the order given, so callers sort first. With csv the header line comes out even when
// there are no records.
void PrintEntries(const std::vector<PhoneBookRecord>& records, bool csv)
{
    if (csv)
        Out(CsvHeader());
    for (const PhoneBookRecord& record : records)
        Out(csv ? CsvLine(record) : ListLine(record));
}

}  // namespace

int RunList(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    std::vector<PhoneBookRecord> records;
    Progress progress;
    if (!RequireExistingBook(book) || !ReadRecords(book, &records, &progress))
        return kExitCannotRead;
    // ReadRecords delivers physical order; the sort rearranges only this copy in memory, not the
    // book.
    SortRecords(records, invocation.sortKey);
    PrintEntries(records, invocation.csv);
    return kExitOk;
}

int RunFind(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    std::vector<PhoneBookRecord> records;
    Progress progress;
    if (!RequireExistingBook(book) || !ReadRecords(book, &records, &progress))
        return kExitCannotRead;
    std::string text;
    // A character no record can hold is in no entry.
    if (!ToRecordText(invocation.operands[1], &text))
        return kExitProblem;
    std::vector<PhoneBookRecord> found;
    // Matches are gathered before anything is printed, so that they can be sorted and an empty
    // result told apart.
    for (const PhoneBookRecord& record : records) {
        if (RecordContains(record, text))
            found.push_back(record);
    }
    // Find has one fixed form: by record ID, in plain lines. The invocation's sortKey and csv are
    // not consulted.
    SortRecords(found, SortKey::RecordId);
    PrintEntries(found, false);
    // No match gives 1, which a script can tell from the 2 of a book that cannot be read.
    return found.empty() ? kExitProblem : kExitOk;
}

}  // namespace pbook
