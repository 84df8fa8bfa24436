// pbook export: the book written as a CSV or vCard file.
#include <cwctype>
#include <map>
#include <set>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "contacts.h"
#include "files.h"
#include "text.h"

namespace pbook {

namespace {

// A note on a loss is "ENTRY: what was lost"; the entry is a record ID or "entry N".
struct Loss {
    std::string sentence;
    std::vector<std::string> notes;  // every entry's own line of it
};

std::vector<Loss> LossesByKind(const std::vector<std::string>& notes, const std::vector<PhoneBookRecord>& records)
{
    std::set<std::string> entries;
    for (size_t i = 0; i < records.size(); ++i) {
        std::string id = Cp1252ToUtf8(FieldText(records[i].recordId));
        entries.insert(id.empty() ? "entry " + std::to_string(i + 1) : id);
    }
    std::vector<Loss> losses;
    std::map<std::string, size_t> bySentence;
    for (const std::string& note : notes) {
        std::string sentence = note;
        // A record ID may hold ": " itself: the entry is the shortest prefix that names one.
        for (size_t colon = note.find(": "); colon != std::string::npos; colon = note.find(": ", colon + 1)) {
            if (entries.count(note.substr(0, colon))) {
                sentence = note.substr(colon + 2);
                break;
            }
        }
        auto found = bySentence.emplace(sentence, losses.size());
        if (found.second)
            losses.push_back({sentence, {}});
        losses[found.first->second].notes.push_back(note);
    }
    return losses;
}

// Each kind of loss once, with the count of entries it befell; verbose, each entry's own.
void ReportLosses(const std::vector<std::string>& notes, const std::vector<PhoneBookRecord>& records, bool verbose)
{
    for (const Loss& loss : LossesByKind(notes, records)) {
        if (verbose || loss.notes.size() == 1) {
            for (const std::string& note : loss.notes)
                Out("lost\t" + note);
        } else {
            Out("lost\t" + std::to_string(loss.notes.size()) + " entries: " + loss.sentence);
        }
    }
}

}  // namespace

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
    ExportFormat format = ExportFormatOf(file.wide);
    std::vector<PhoneBookRecord> records;
    Progress progress;
    if (!RequireExistingBook(book) || !ReadRecords(book, &records, &progress))
        return kExitCannotRead;
    if (!RequireNoFolder(file))
        return kExitProblem;
    // A CSV or vCard file opened as a book is never written, not even with itself.
    if (SameFile(book, file)) {
        Complain(file, "is the book itself; nothing was written");
        return kExitProblem;
    }
    std::vector<std::string> notes;
    std::string bytes = format == ExportFormat::Csv ? contacts::WriteCsv(records, &notes)
                                                    : contacts::WriteVcard(records, &notes);
    std::string reason;
    if (!ReplaceFile(file, bytes, &reason)) {
        Complain(file, "cannot be written: " + reason);
        return kExitProblem;
    }
    ReportLosses(notes, records, invocation.verbose);
    Out(file.shown + ": " + std::to_string(records.size()) + " entries written as " +
        (format == ExportFormat::Csv ? "CSV" : "vCard"));
    return kExitOk;
}

}  // namespace pbook
