// pbook list and pbook find: one line an entry.
#include <windows.h>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "record_format.h"
#include "text.h"

namespace pbook {
namespace {

// Both commands read the whole book into memory, sort what they will show and print it here, one
// line a record, with a header line first for CSV. A failed check or read of the book ends either
// command before an entry is printed.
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
    // The || stops at the first failure, so the read is not tried on a book that fails the check.
    if (!RequireExistingBook(book) || !ReadRecords(book, &records, &progress))
        return kExitCannotRead;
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
    std::vector<PhoneBookRecord> found;
    // A character no record can hold is in no entry.
    if (ToRecordText(invocation.operands[1], &text)) {
        for (const PhoneBookRecord& record : records) {
            if (RecordContains(record, text))
                found.push_back(record);
        }
    }
    // Text that cannot be converted leaves found empty too, so it ends with the same message and
    // status as text that matches nothing.
    if (found.empty()) {
        Complain(book, "no entry holds '" + Escaped(ToUtf8(invocation.operands[1])) + "'");
        return kExitProblem;
    }
    SortRecords(found, SortKey::RecordId);
    PrintEntries(found, false);
    return kExitOk;
}

}  // namespace pbook
