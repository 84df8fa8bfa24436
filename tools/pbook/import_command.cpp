// pbook import: the entries of files added to a book in one change.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "contacts.h"
#include "dirstore.h"
#include "import_sources.h"
#include "mass_change.h"
#include "record_check.h"
#include "text.h"

namespace pbook {
namespace {

constexpr size_t kInBook = static_cast<size_t>(-1);
// A book that other programs keep changing is given up after this many decisions.
constexpr int kDecideAttempts = 5;

// What an incoming entry is compared by: the book's entries and those taken before it.
struct Known {
    std::string recordId;
    std::string lastName;
    std::string firstName;
    std::string company;
    std::string firstNumber;
    size_t batchIndex;  // kInBook, or where the entry is in the batch
};

Known KnownOf(const PhoneBookRecord& record, size_t batchIndex)
{
    return {FieldText(record.recordId), FieldText(record.lastName), FieldText(record.firstName),
            FieldText(record.company), UsedPhones(record) ? FieldText(record.phones[0].number) : "", batchIndex};
}

// The name and first number as one key; empty for an entry without names, which is told
// from others by its record ID alone.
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
    Known* WithRecordId(const std::string& recordId)
    {
        auto found = byRecordId_.find(recordId);
        return found == byRecordId_.end() ? nullptr : &entries_[found->second];
    }

    Known* WithNameAndNumber(const Known& entry)
    {
        std::string name = NameKey(entry);
        auto found = name.empty() ? byName_.end() : byName_.find(name);
        return found == byName_.end() ? nullptr : &entries_[found->second];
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

void SetRecordId(PhoneBookRecord* record, const std::string& recordId)
{
    std::memset(record->recordId, 0, sizeof record->recordId);
    std::memcpy(record->recordId, recordId.data(), std::min(recordId.size(), sizeof record->recordId - 1));
}

std::string Shown(const std::string& recordText)
{
    return Escaped(Cp1252ToUtf8(recordText));
}

// The book's "Defaults" entry, found as the store finds a record ID: exactly, the first.
const PhoneBookRecord* DefaultsEntry(const std::vector<PhoneBookRecord>& present)
{
    for (const PhoneBookRecord& record : present) {
        if (FieldText(record.recordId) == "Defaults")
            return &record;
    }
    return nullptr;
}

// What the Phone Book's Add takes from "Defaults" for a new entry, and nothing more.
void TakeLineDefaults(PhoneBookRecord* record, const PhoneBookRecord& defaults)
{
    record->baudRate = defaults.baudRate;
    record->parity = defaults.parity;
    record->flowControl = defaults.flowControl;
    record->dataBits = defaults.dataBits;
    record->stopBits = defaults.stopBits;
    record->noParityCheck = defaults.noParityCheck;
    record->defaultConnect = defaults.defaultConnect;
}

struct Tally {
    size_t added = 0;
    size_t replaced = 0;
    size_t replacedInBook = 0;  // of the book's entries, each once; the others came in before
    size_t skipped = 0;
    size_t changed = 0;
};

// Decides on each incoming entry in turn: the batch to save, and a line for each.
class Importer {
public:
    Importer(const std::vector<PhoneBookRecord>& present, bool replace)
        : replace_(replace), uniqueIds_([this](const std::string& id) { return known_.WithRecordId(id) != nullptr; })
    {
        for (const PhoneBookRecord& record : present)
            known_.Add(KnownOf(record, kInBook));
    }

    void Take(Incoming& entry)
    {
        Known key = KnownOf(entry.record, batch_.size());
        // A record ID a book or an export gave names its entry. One proposed from a
        // contact's names is no sign of the same entry: only the same name and first
        // number are, and the contact gets an ID of its own otherwise.
        bool byRecordId = entry.idFromBook;
        Known* match = byRecordId ? known_.WithRecordId(key.recordId) : nullptr;
        if (!match) {
            byRecordId = false;
            match = known_.WithNameAndNumber(key);
        }
        if (!match)
            Add(entry, key);
        else if (replace_)
            Replace(entry, match);
        else
            Skip(entry, key, *match, byRecordId);
    }

    const std::vector<PhoneBookRecord>& Batch() const { return batch_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const Tally& Counts() const { return tally_; }

private:
    void Add(Incoming& entry, Known key)
    {
        if (known_.WithRecordId(key.recordId)) {
            std::string unique = uniqueIds_.Make(key.recordId);
            entry.notes.push_back("record ID '" + Shown(key.recordId) + "' is another entry's, so it became '" +
                                  Shown(unique) + "'");
            SetRecordId(&entry.record, unique);
            key.recordId = unique;
        }
        known_.Add(key);
        batch_.push_back(entry.record);
        Report("added", entry);
        ++tally_.added;
    }

    void Replace(Incoming& entry, Known* match)
    {
        // The replacement keeps the record ID scripts know the entry by.
        if (match->recordId != FieldText(entry.record.recordId)) {
            entry.notes.push_back("saved under the record ID '" + Shown(match->recordId) + "' of the entry it replaces");
            SetRecordId(&entry.record, match->recordId);
        }
        size_t batchIndex = match->batchIndex;
        known_.Replace(match, KnownOf(entry.record, batchIndex != kInBook ? batchIndex : batch_.size()));
        if (batchIndex != kInBook) {
            batch_[batchIndex] = entry.record;
        } else {
            batch_.push_back(entry.record);
            ++tally_.replacedInBook;
        }
        Report("replaced", entry);
        ++tally_.replaced;
    }

    void Skip(const Incoming& entry, const Known& key, const Known& match, bool byRecordId)
    {
        std::string reason = byRecordId ? "the record ID is taken"
                                        : "same name and first number as " + Shown(match.recordId);
        lines_.push_back("skipped\t" + Shown(key.recordId) + "\t" + entry.where + "\t" + reason);
        ++tally_.skipped;
    }

    void Report(const char* what, const Incoming& entry)
    {
        std::string id = Shown(FieldText(entry.record.recordId));
        lines_.push_back(std::string(what) + "\t" + id + "\t" + entry.where);
        for (const std::string& note : entry.notes)
            lines_.push_back("changed\t" + id + "\t" + entry.where + "\t" + note);
        tally_.changed += entry.notes.size();
    }

    bool replace_;
    KnownEntries known_;
    contacts::UniqueIds uniqueIds_;  // against the book and the entries taken before
    std::vector<PhoneBookRecord> batch_;
    std::vector<std::string> lines_;
    Tally tally_;
};

}  // namespace

int RunImport(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireNoFolder(book) || !RequireStoreName(book))
        return kExitCannotRead;
    Progress progress;
    // Every file is read before the book is touched: a bad row leaves nothing half done.
    std::vector<Incoming> incoming;
    std::vector<DroppedRow> dropped;
    for (size_t i = 1; i < invocation.operands.size(); ++i) {
        int status = ReadSource(MakeFileName(invocation.operands[i]), &incoming, &dropped, &progress);
        if (status != kExitOk) {
            Complain(book, "nothing was imported; the book is as it was");
            return status;
        }
    }
    // Decided on one reading of the book and saved only if no other program changed it
    // since; otherwise read and decided again.
    std::unique_ptr<Importer> importer;
    bool defaultsTaken = false;
    WORD status = DIRSTORE_CHANGED_ELSEWHERE;
    for (int attempt = 0; attempt < kDecideAttempts && status == DIRSTORE_CHANGED_ELSEWHERE; ++attempt) {
        std::vector<PhoneBookRecord> present;
        if (!ReadRecords(book, &present, &progress))
            return kExitCannotRead;
        importer = std::make_unique<Importer>(present, invocation.replace);
        std::vector<Incoming> entries = incoming;
        const PhoneBookRecord* defaults = DefaultsEntry(present);
        defaultsTaken = false;
        for (Incoming& entry : entries) {
            if (defaults && entry.fromContacts) {
                TakeLineDefaults(&entry.record, *defaults);
                defaultsTaken = true;
            }
            importer->Take(entry);
        }
        size_t replacing = importer->Counts().replacedInBook;
        if (!invocation.yes && replacing > MostChangesWithoutYes(present.size())) {
            RefuseMassChange(book, "replace", replacing, present.size());
            return kExitProblem;
        }
        const std::vector<PhoneBookRecord>& batch = importer->Batch();
        if (batch.empty()) {
            status = DIRSTORE_OK;
            break;
        }
        progress.Show("saving " + std::to_string(batch.size()) + " entries to " + book.shown, batch.size());
        status = SAVEPHONEBOOKENTRIESIFUNCHANGED(book.ansi.c_str(), batch.data(), static_cast<DWORD>(batch.size()));
        progress.Clear();
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        Complain(book, "nothing was imported; the book is as it was");
        return kExitProblem;
    }
    for (const std::string& line : importer->Lines())
        Out(line);
    for (const DroppedRow& row : dropped)
        Out("dropped\t\t" + row.where + "\t" + row.reason);
    const Tally& tally = importer->Counts();
    Out(book.shown + ": " + std::to_string(tally.added) + " added, " + std::to_string(tally.replaced) + " replaced, " +
        std::to_string(tally.skipped) + " skipped, " + std::to_string(tally.changed) + " changed, " +
        std::to_string(dropped.size()) + " dropped" +
        (defaultsTaken ? "; contacts took the serial line and default connection of its Defaults entry" : ""));
    return kExitOk;
}

}  // namespace pbook
