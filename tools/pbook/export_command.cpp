// pbook export: the book written as a CSV or vCard file.
#include <cwctype>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "contacts.h"
#include "files.h"

namespace pbook {

ExportFormat ExportFormatOf(const std::wstring& file)
{
    // Looks for separators as well as the dot, so that a dot in a folder name is not taken for an
    // extension: "a.b\list" stops at the backslash and gives None, while "a.b\list.CSV" gives Csv.
    size_t dot = file.find_last_of(L".\\/:");
    if (dot == std::wstring::npos || file[dot] != L'.')
        return ExportFormat::None;
    std::wstring extension = file.substr(dot + 1);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension == L"csv" ? ExportFormat::Csv : extension == L"vcf" ? ExportFormat::Vcard : ExportFormat::None;
}

int RunExport(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    FileName file = MakeFileName(invocation.operands[1]);
    // The choices below treat every format but Csv as vCard, so None has to be ruled out before
    // this call.
    ExportFormat format = ExportFormatOf(file.wide);
    std::vector<PhoneBookRecord> records;
    Progress progress;
    if (!RequireExistingBook(book) || !ReadRecords(book, &records, &progress))
        return kExitCannotRead;
    // A CSV or vCard file opened as a book is never written, not even with itself.
    if (SameFile(book, file)) {
        Complain(file, "is the book itself; nothing was written");
        return kExitProblem;
    }
    std::vector<std::string> notes;
    std::string bytes = format == ExportFormat::Csv ? contacts::WriteCsv(records, &notes)
                                                    : contacts::WriteVcard(records, &notes);
    std::string reason;
    // The whole text is built in memory first, so the target file is touched only once there is
    // something complete to put in its place.
    if (!ReplaceFile(file, bytes, &reason)) {
        Complain(file, "cannot be written: " + reason);
        return kExitProblem;
    }
    // Printed only after the file is in place: a failed export reports no losses, only its reason.
    for (const std::string& note : notes)
        Out("lost\t" + note);
    Out(file.shown + ": " + std::to_string(records.size()) + " entries written as " +
        (format == ExportFormat::Csv ? "CSV" : "vCard"));
    return kExitOk;
}

}  // namespace pbook
