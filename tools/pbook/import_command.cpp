// pbook import: the entries of files added to a book in one change.
#include <windows.h>

#include <cstring>
#include <unordered_map>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "dirstore.h"
#include "import_sources.h"
#include "record_check.h"
#include "text.h"

namespace pbook {
namespace {

// What an incoming entry is compared by: the book's entries and those taken before it.
struct Known {
    std::string recordId;
    std::string lastName;
    std::string firstName;
    std::string firstNumber;
    size_t batchIndex;  // kInBook, or where the entry is in the batch
};

constexpr size_t kInBook = static_cast<size_t>(-1);

Known KnownOf(const PhoneBookRecord& record, size_t batchIndex)
{
    return {FieldText(record.recordId), FieldText(record.lastName), FieldText(record.firstName),
            UsedPhones(record) ? FieldText(record.phones[0].number) : "", batchIndex};
}

// Names compare as the store orders them, ASCII letter case ignored; an entry with no
// name is told from others by its record ID alone.
std::string NameKey(const Known& entry)
{
    if (entry.lastName.empty() && entry.firstName.empty())
        return "";
    std::string key = entry.lastName + '\0' + entry.firstName + '\0' + entry.firstNumber;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

class KnownEntries {
public:
    // The entry with the same record ID, else one with the same name and first number.
    Known* Match(const Known& entry, bool* byRecordId)
    {
        auto found = byRecordId_.find(entry.recordId);
        *byRecordId = found != byRecordId_.end();
        if (!*byRecordId) {
            std::string name = NameKey(entry);
            found = name.empty() ? byName_.end() : byName_.find(name);
            if (found == byName_.end())
                return nullptr;
        }
        return &entries_[found->second];
    }

    // The first entry under a key keeps it, as the store's find keeps the first.
    void Add(const Known& entry)
    {
        entries_.push_back(entry);
        Index(entries_.size() - 1);
    }

    // The replaced entry keeps its record ID; its old name no longer finds it.
    void Replace(Known* old, const Known& entry)
    {
        size_t at = static_cast<size_t>(old - entries_.data());
        auto name = byName_.find(NameKey(*old));
        if (name != byName_.end() && name->second == at)
            byName_.erase(name);
        *old = entry;
        Index(at);
    }

private:
    void Index(size_t at)
    {
        byRecordId_.emplace(entries_[at].recordId, at);
        std::string name = NameKey(entries_[at]);
        if (!name.empty())
            byName_.emplace(name, at);
    }

    std::vector<Known> entries_;
    std::unordered_map<std::string, size_t> byRecordId_;
    std::unordered_map<std::string, size_t> byName_;
};

std::string Shown(const std::string& recordText)
{
    return Escaped(Cp1252ToUtf8(recordText));
}

struct Tally {
    size_t added = 0;
    size_t replaced = 0;
    size_t skipped = 0;
    size_t changed = 0;
};

}  // namespace

int RunImport(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireStoreName(book))
        return kExitCannotRead;
    Progress progress;
    // Every file is read before the book is touched: a bad row leaves nothing half done.
    std::vector<Incoming> incoming;
    for (size_t i = 1; i < invocation.operands.size(); ++i) {
        int status = ReadSource(MakeFileName(invocation.operands[i]), &incoming, &progress);
        if (status != kExitOk) {
            Complain(book, "nothing was imported; the book is as it was");
            return status;
        }
    }
    BookContents contents;
    WORD status = ReadBook(book, &contents, &progress);
    std::vector<PhoneBookRecord> present;
    if (status == DIRSTORE_OK)
        status = RecordsOf(contents, &present);
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }

    KnownEntries known;
    for (const PhoneBookRecord& record : present)
        known.Add(KnownOf(record, kInBook));
    std::vector<PhoneBookRecord> batch;
    std::vector<std::string> lines;
    Tally tally;
    for (Incoming& entry : incoming) {
        Known key = KnownOf(entry.record, batch.size());
        bool byRecordId = false;
        Known* match = known.Match(key, &byRecordId);
        std::string id = Shown(key.recordId);
        if (match && !invocation.replace) {
            std::string reason = byRecordId ? "the record ID is taken"
                                            : "same name and first number as " + Shown(match->recordId);
            lines.push_back("skipped\t" + id + "\t" + entry.where + "\t" + reason);
            ++tally.skipped;
            continue;
        }
        if (match) {
            // The replacement keeps the record ID scripts know the entry by.
            if (match->recordId != key.recordId) {
                entry.notes.push_back("saved under the record ID " + Shown(match->recordId) + " of the entry it replaces");
                std::memset(entry.record.recordId, 0, sizeof entry.record.recordId);
                std::memcpy(entry.record.recordId, match->recordId.data(), match->recordId.size());
            }
            size_t batchIndex = match->batchIndex;
            known.Replace(match, KnownOf(entry.record, batchIndex != kInBook ? batchIndex : batch.size()));
            if (batchIndex != kInBook)
                batch[batchIndex] = entry.record;
            else
                batch.push_back(entry.record);
            lines.push_back("replaced\t" + Shown(match->recordId) + "\t" + entry.where);
            ++tally.replaced;
        } else {
            known.Add(key);
            batch.push_back(entry.record);
            lines.push_back("added\t" + id + "\t" + entry.where);
            ++tally.added;
        }
        for (const std::string& note : entry.notes)
            lines.push_back("changed\t" + Shown(FieldText(entry.record.recordId)) + "\t" + entry.where + "\t" + note);
        tally.changed += !entry.notes.empty();
    }

    if (!batch.empty()) {
        progress.Show("saving " + std::to_string(batch.size()) + " entries to " + book.shown, batch.size());
        status = SAVEPHONEBOOKENTRIES(book.ansi.c_str(), batch.data(), static_cast<DWORD>(batch.size()));
        progress.Clear();
        if (status != DIRSTORE_OK) {
            ComplainStatus(book, status);
            Complain(book, "nothing was imported; the book is as it was");
            return kExitProblem;
        }
    }
    for (const std::string& line : lines)
        Out(line);
    Out(book.shown + ": " + std::to_string(tally.added) + " added, " + std::to_string(tally.replaced) + " replaced, " +
        std::to_string(tally.skipped) + " skipped, " + std::to_string(tally.changed) + " changed");
    return kExitOk;
}

}  // namespace pbook
