// pbook check: the store's integrity check, then every record's sanity.
#include <windows.h>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "dirstore.h"
#include "record_check.h"
#include "text.h"

namespace pbook {
namespace {

// One finding is one line on standard output with three tab-separated fields; recordId stays empty
// for a finding about the whole book.
void ReportProblem(const std::string& where, const std::string& recordId, const std::string& problem)
{
    Out(where + "\t" + recordId + "\t" + problem);
}

}  // namespace

int RunCheck(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireExistingBook(book))
        return kExitCannotRead;
    BookContents contents;
    Progress progress;
    // A single unreadable entry does not fail this call: it comes back in contents with its own
    // status and is reported in the loop below.
    WORD status = ReadBook(book, &contents, &progress);
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }

    size_t problems = 0;
    // ReadBook takes a file of no bytes as a book of no entries, but the store does not, so its
    // check is skipped for one.
    status = IsEmptyFile(book) ? DIRSTORE_OK : CHECKPHONEBOOK(book.ansi.c_str());
    // Damage counts as a finding and the entries are still gone through; any other failure ends
    // the command without a summary.
    if (status == DIRSTORE_DAMAGED) {
        ReportProblem("book", "", "the store's check of the whole book failed: " + StatusText(status));
        ++problems;
    } else if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }
    for (const BookEntry& entry : contents.entries) {
        std::string where = "entry " + std::to_string(entry.position);
        if (entry.status != DIRSTORE_OK) {
            // The ID comes from the store's key here, as the record itself could not be read.
            ReportProblem(where, Escaped(Cp1252ToUtf8(entry.listedId)), "cannot be read: " + StatusText(entry.status));
            ++problems;
            continue;
        }
        std::string recordId = Escaped(Cp1252ToUtf8(FieldText(entry.record.recordId)));
        for (const std::string& problem : RecordProblems(entry.record)) {
            ReportProblem(where, recordId, problem);
            ++problems;
        }
    }

    // This counts findings, not faulty entries: one entry with two faults gives "1 entries, 2
    // problems".
    std::string summary = book.shown + ": " + std::to_string(contents.entries.size()) + " entries, " +
                          (problems ? std::to_string(problems) + (problems == 1 ? " problem" : " problems")
                                    : std::string("no problems"));
    if (contents.marked)
        summary += "; " + std::to_string(contents.marked) + " marked deleted, which pack removes";
    Out(summary);
    return problems ? kExitProblem : kExitOk;
}

}  // namespace pbook
