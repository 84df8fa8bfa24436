// The rules every store keeps, over a backend that only keeps rows.
#include "core/book.h"

#include <algorithm>
#include <array>
#include <deque>
#include <cstring>
#include <optional>

#include "core/record_keys.h"

namespace dirstore {
namespace {

const Order kTags[] = {Order::RecordId, Order::Name, Order::Company};

}  // namespace

void Book::Attach(std::unique_ptr<Backend> backend, bool readOnlyAttribute)
{
    backend_ = std::move(backend);
    readOnlyAttribute_ = readOnlyAttribute;
}

template <typename Work>
void Book::Transact(bool writing, Work&& work)
{
    // A book seen damaged is not written until a check finds it sound.
    if (writing && damaged_)
        Fail(DIRSTORE_DAMAGED);
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            int64_t begun = See(backend_->Begin(writing));
            // A file this program has reason to doubt, or one whose format was just brought
            // up to date, is written only once it was found sound whole.
            if (writing && (doubted_ || backend_->UpgradedFormat())) {
                VerifyWhole();
                doubted_ = false;
            }
            work();
            if (writing)
                FollowChanges(begun);
            committing = true;
            BookState committed = backend_->Commit();
            lastState_ = committed;
            if (writing) {
                seen_.AddOwnCommit(committed.revision);
                lastListing_.OwnCommit(begun, committed.revision);
                seenRevision_ = committed.revision;
            }
            return;
        } catch (...) {
            // What was cached during the failed step may be wrong.
            orders_.Forget();
            try {
                // A commit cut off may have been made: never made twice.
                backend_->Abandon(attempt == 1 && !committing);
            } catch (const StoreError& error) {
                if (error.status == DIRSTORE_DAMAGED)
                    damaged_ = true;
                throw;
            }
        }
    }
}

int64_t Book::See(const BookState& state)
{
    if (lastState_ && backend_->Doubts(*lastState_, state))
        doubted_ = true;
    lastState_ = state;
    int64_t before = seenRevision_;
    seenRevision_ = state.revision;
    if (seen_.RevisionMoved(state.revision))
        FollowChanges(before);
    return state.revision;
}

void Book::FollowChanges(int64_t since)
{
    if (!orders_.Any())
        return;
    std::vector<int64_t> changedRows, removed;
    if (!backend_->ChangesSince(since, kMostEdits, &changedRows, &removed)) {
        orders_.Forget();
        return;
    }
    std::vector<ChangedRow> changed(changedRows.size());
    for (size_t i = 0; i < changedRows.size(); ++i) {
        StoredRow stored;
        // The book named this row: if it is gone, the book and its changes disagree.
        if (!backend_->ReadRow(changedRows[i], &stored))
            Fail(DIRSTORE_DAMAGED);
        Verified(stored);
        changed[i].row = changedRows[i];
        std::move(std::begin(stored.keys), std::end(stored.keys), std::begin(changed[i].keys));
    }
    if (!orders_.Follow(changed, removed, backend_->RowsPerRequest(), KeysReader()))
        orders_.Forget();
}

StoredSortKeys Book::KeysReader()
{
    return [this](Order order, const std::vector<int64_t>& rows, const std::vector<uint32_t>* keyHashes) {
        return SortKeysOf(order, rows, keyHashes);
    };
}

std::optional<std::vector<SortKey>> Book::SortKeysOf(Order order, const std::vector<int64_t>& rows,
                                                     const std::vector<uint32_t>* keyHashes)
{
    std::vector<std::optional<SortKey>> found(rows.size());
    std::vector<size_t> byRow(rows.size());
    for (size_t i = 0; i < byRow.size(); ++i)
        byRow[i] = i;
    std::sort(byRow.begin(), byRow.end(), [&](size_t a, size_t b) { return rows[a] < rows[b]; });
    backend_->ReadRows(rows, [&](int64_t row, StoredRow& stored, WORD status) {
        if (status != DIRSTORE_OK)
            Fail(status);
        Verified(stored);
        auto at = std::lower_bound(byRow.begin(), byRow.end(), row, [&](size_t i, int64_t r) { return rows[i] < r; });
        for (; at != byRow.end() && rows[*at] == row; ++at)
            found[*at] = TagSortKey(stored.Keys(), order);
    });
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!found[i] || (keyHashes && (*keyHashes)[i] != KeyHash(*found[i])))
            return std::nullopt;
        keys.push_back(std::move(*found[i]));
    }
    return keys;
}

const std::vector<int64_t>& Book::Rows(Order order)
{
    if (orders_.Has(order))
        return orders_.Get(order);
    std::vector<int64_t> rows;
    if (order == Order::Physical) {
        // The physical order goes by row id.
        rows = backend_->Rows(order);
        if (std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<int64_t>()) != rows.end())
            Fail(DIRSTORE_DAMAGED);
    } else {
        // A tag's order is listed, so that it is checked as a listing is, and holds every row.
        BufferedListing listing(order, Field::None, Field::None, orders_.Has(Order::Physical) ? orders_.Get(Order::Physical).size() : 0);
        backend_->List(order, Field::None, Field::None, listing);
        if (listing.Rowids().size() != Rows(Order::Physical).size())
            Fail(DIRSTORE_DAMAGED);
        std::vector<uint32_t> keyHashes = listing.TakeKeyHashes();
        SampleAgainstRows(order, listing.Rowids(), keyHashes);
        orders_.Set(order, listing.TakeRowids(), std::move(keyHashes));
        return orders_.Get(order);
    }
    orders_.Set(order, std::move(rows));
    return orders_.Get(order);
}

int64_t Book::RowAt(Order order, DWORD position)
{
    const std::vector<int64_t>& rows = Rows(order);
    if (position == 0)
        Fail(DIRSTORE_NOT_FOUND);
    // An order shorter than the table is a damaged index, not a missing entry.
    if (position > rows.size())
        Fail(position <= backend_->RowCount() ? DIRSTORE_DAMAGED : DIRSTORE_NOT_FOUND);
    return rows[position - 1];
}

PhoneBookRecord Book::Verified(const StoredRow& stored) const
{
    if (stored.checksummed) {
        RecordKeys keys = KeysOf(stored.record);
        const std::string_view expected[] = {keys.recordId, keys.lastName, keys.firstName, keys.company};
        if (stored.checksum != RecordChecksum(&stored.record, sizeof stored.record))
            Fail(DIRSTORE_DAMAGED);
        for (size_t i = 0; i < 4; ++i) {
            if (stored.keys[i] != expected[i])
                Fail(DIRSTORE_DAMAGED);
        }
    }
    return stored.record;
}

// A tag's listing comes from its index alone: a few of its rows, spread over it, must hold
// in the table the keys the index gave them (an index whose pages are another's fails).
void Book::SampleAgainstRows(Order order, const std::vector<int64_t>& rows, const std::vector<uint32_t>& keyHashes)
{
    const size_t kSamples = 8;
    if (keyHashes.size() != rows.size() || rows.empty())
        return;
    for (size_t i = 0; i < kSamples; ++i) {
        size_t at = (rows.size() - 1) * i / (kSamples - 1);
        StoredRow stored;
        if (!backend_->ReadRow(rows[at], &stored))
            Fail(DIRSTORE_DAMAGED);
        if (keyHashes[at] != KeyHash(TagSortKey(stored.Keys(), order)))
            Fail(DIRSTORE_DAMAGED);
    }
}

// A write is read back in its own transaction: it did exactly its work, or it fails.
int64_t Book::Write(int64_t row, const PhoneBookRecord& record)
{
    int64_t written = backend_->WriteRow(row, record);
    StoredRow stored;
    if (!written || (row && written != row) || !backend_->ReadRow(written, &stored) || stored.marked ||
        memcmp(&stored.record, &record, sizeof record) != 0)
        Fail(DIRSTORE_DAMAGED);
    Verified(stored);
    return written;
}

void Book::Mark(int64_t row)
{
    markedHere_ = true;
    StoredRow stored;
    if (!backend_->MarkRow(row) || !backend_->ReadRow(row, &stored) || !stored.marked)
        Fail(DIRSTORE_DAMAGED);
}

void Book::WriteAll(const PhoneBookRecord* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Write(backend_->FindRow(KeyText(records[i].recordId)), records[i]);
}

std::deque<KeptChange> Book::History(const HistoryQuery& query)
{
    std::deque<KeptChange> changes;
    Transact(false, [&] {
        changes.clear();
        backend_->History(query, [&](KeptChange& change) {
            if (change.hadBefore)
                Verified(change.before);
            changes.push_back(std::move(change));
        });
    });
    return changes;
}

void Book::RestoreEntry(int64_t number, const char* asRecordId)
{
    if (asRecordId && strlen(asRecordId) >= sizeof(PhoneBookRecord::recordId))
        Fail(DIRSTORE_BAD_ARGUMENT);
    Transact(true, [&] {
        KeptChange change;
        if (!backend_->ReadChange(number, &change) || !change.hadBefore)
            Fail(DIRSTORE_NOT_FOUND);
        PhoneBookRecord record = Verified(change.before);
        if (asRecordId) {
            memset(record.recordId, 0, sizeof record.recordId);
            memcpy(record.recordId, asRecordId, strlen(asRecordId));
        }
        int64_t holder = backend_->FindRow(KeyText(record.recordId));
        if (holder && holder != change.row)
            Fail(DIRSTORE_ID_TAKEN);
        int64_t written = backend_->RestoreRow(change.row, record);
        StoredRow stored;
        if (written != change.row || !backend_->ReadRow(written, &stored) || stored.marked ||
            memcmp(&stored.record, &record, sizeof record) != 0)
            Fail(DIRSTORE_DAMAGED);
        Verified(stored);
    });
}

void Book::RestoreBook(int64_t when, size_t most, size_t* count)
{
    Transact(true, [&] {
        if (when < backend_->Kept().since)
            Fail(DIRSTORE_HISTORY_TOO_SHORT);
        std::vector<int64_t> restored;
        *count = backend_->RestoreBookAt(when, most, &restored);
        if (*count > most)
            Fail(DIRSTORE_TOO_MANY_CHANGES);
        // Every row put back is read back sound: a damaged change kept is never brought back.
        size_t read = 0;
        backend_->ReadRows(restored, [&](int64_t, StoredRow& stored, WORD status) {
            if (status != DIRSTORE_OK)
                Fail(status);
            Verified(stored);
            ++read;
        });
        if (read != restored.size())
            Fail(DIRSTORE_DAMAGED);
    });
}

HistoryKept Book::Kept()
{
    HistoryKept kept;
    Transact(false, [&] { kept = backend_->Kept(); });
    return kept;
}

void Book::SetKeptDays(uint32_t days)
{
    Transact(true, [&] { backend_->SetKeptDays(days); });
}

void Book::Refresh()
{
    Transact(false, [] {});
}

bool Book::HasTag(Order order)
{
    if (order == Order::Physical)
        return false;
    bool found = false;
    Transact(false, [&] { found = backend_->HasTag(order); });
    return found;
}

void Book::AddTags()
{
    bool missing = false;
    for (Order order : kTags)
        missing = missing || !HasTag(order);
    if (missing)
        Transact(true, [&] { backend_->AddTags(); });
}

// The listing holds the rows and marks the orders and the marks' index hold.
void Book::VerifyListing(Order order, const BufferedListing& listing)
{
    const std::vector<int64_t>& physical = Rows(Order::Physical);
    if (listing.Rowids().size() != physical.size() || (order == Order::Physical && listing.Rowids() != physical) ||
        listing.MarkedRowids() != backend_->MarkedRows())
        Fail(DIRSTORE_DAMAGED);
    if (order != Order::Physical)
        SampleAgainstRows(order, listing.Rowids(), listing.KeyHashes());
}

std::unique_ptr<BufferedListing> Book::Enumerate(Order order, Field first, Field second)
{
    std::unique_ptr<BufferedListing> listing;
    Transact(false, [&] {
        size_t expected = orders_.Has(Order::Physical) ? orders_.Get(Order::Physical).size() : 0;
        listing = std::make_unique<BufferedListing>(order, first, second, expected);
        backend_->List(order, first, second, *listing);
        VerifyListing(order, *listing);
        seen_.AdoptSeenRevision();
        lastListing_.Listed(seenRevision_, order, first, second, *listing);
    });
    std::vector<uint32_t> keyHashes = listing->TakeKeyHashes();
    orders_.Set(order, listing->TakeRowids(), std::move(keyHashes));
    return listing;
}

void Book::Read(Order order, DWORD position, PhoneBookRecord* record)
{
    PhoneBookRecord read;
    Transact(false, [&] {
        seen_.RequireUnchanged(order);
        StoredRow stored;
        int64_t row = RowAt(order, position);
        if (!backend_->ReadRow(row, &stored))
            Fail(DIRSTORE_DAMAGED);
        read = Verified(stored);
        // The record read at a tag's position must have the keys the tag holds there.
        const std::vector<uint32_t>& keyHashes = orders_.KeyHashes(order);
        if (!keyHashes.empty() && keyHashes[position - 1] != KeyHash(TagSortKey(stored.Keys(), order)))
            Fail(DIRSTORE_DAMAGED);
    });
    *record = read;
}

DWORD Book::Find(const char* recordId)
{
    DWORD position = 0;
    Transact(false, [&] {
        seen_.AdoptSeenRevision(Order::Physical);
        std::string_view key = KeyText(recordId, sizeof(PhoneBookRecord::recordId));
        int64_t row = backend_->FindRow(key);
        if (!row) {
            // Rows of that ID the table says are marked must be so in the index on the mark
            // too: else a flipped mark hides the entry.
            std::vector<int64_t> marked = backend_->MarkedRows();
            for (int64_t other : backend_->MarkedRowsWithId(key)) {
                if (!std::binary_search(marked.begin(), marked.end(), other))
                    Fail(DIRSTORE_DAMAGED);
            }
            Fail(DIRSTORE_NOT_FOUND);
        }
        // The row the key led to holds that entry, unmarked.
        StoredRow stored;
        if (!backend_->ReadRow(row, &stored) || stored.marked || KeyText(Verified(stored).recordId) != key)
            Fail(DIRSTORE_DAMAGED);
        Rows(Order::Physical);
        // A row the physical order does not hold: the two disagree.
        position = orders_.PhysicalPosition(row);
        if (!position)
            Fail(DIRSTORE_DAMAGED);
    });
    return position;
}

DWORD Book::Count()
{
    DWORD count = 0;
    Transact(false, [&] {
        seen_.AdoptSeenRevision();
        count = static_cast<DWORD>(Rows(Order::Physical).size());
    });
    return count;
}

void Book::Save(const char* recordId, const PhoneBookRecord& record)
{
    Transact(true, [&] {
        int64_t row = recordId ? backend_->FindRow(KeyText(recordId, sizeof(PhoneBookRecord::recordId))) : 0;
        Write(row, record);
    });
}

void Book::Overwrite(DWORD position, const PhoneBookRecord& record)
{
    Transact(true, [&] {
        seen_.RequireUnchanged(Order::Physical);
        Write(RowAt(Order::Physical, position), record);
    });
}

void Book::MarkDeleted(DWORD position)
{
    Transact(true, [&] {
        seen_.RequireUnchanged(Order::Physical);
        Mark(RowAt(Order::Physical, position));
    });
}

// A pack reads and removes the marked rows alone, each verified first: a row whose record or
// mark is not sound is never removed. A pack with nothing to remove writes nothing, so that
// no other program's positions go stale for it.
void Book::Pack()
{
    // After this program's own delete there is work (unless another program packed since,
    // when this pack writes nothing but its revision); else a look first.
    bool work = markedHere_;
    if (!work) {
        Transact(false, [&] {
            if (damaged_)
                Fail(DIRSTORE_DAMAGED);
            if (WORD refusal = backend_->WriteRefusal())
                Fail(refusal);
            work = !backend_->MarkedRows().empty() || backend_->HasOldEntries();
        });
    }
    if (!work)
        return;
    Transact(true, [&] {
        std::vector<int64_t> marked = backend_->MarkedRows();
        for (int64_t row : marked) {
            StoredRow stored;
            if (!backend_->ReadRow(row, &stored) || !stored.marked)
                Fail(DIRSTORE_DAMAGED);
            Verified(stored);
        }
        backend_->RemoveRows(marked);
    });
    markedHere_ = false;
}

void Book::SaveAll(const PhoneBookRecord* records, size_t count)
{
    Transact(true, [&] { WriteAll(records, count); });
}

void Book::SaveAllIfUnchanged(const PhoneBookRecord* records, size_t count)
{
    Transact(true, [&] {
        seen_.RequireUnchanged(Order::Physical);
        WriteAll(records, count);
    });
}

bool Book::ReadPart(WholeReading* reading, std::vector<ReadEntry>* part)
{
    const size_t kPart = 2000;
    bool more = false;
    Transact(false, [&] {
        part->clear();
        if (reading->revision < 0) {
            seen_.AdoptSeenRevision();
            reading->revision = seenRevision_;
        } else if (seenRevision_ != reading->revision) {
            // One state of the book, or none: what was handed over is never handed again.
            Fail(DIRSTORE_CHANGED_ELSEWHERE);
        }
        const std::vector<int64_t>& rows = Rows(Order::Physical);
        size_t from = reading->done, to = std::min(rows.size(), from + kPart);
        part->reserve(to - from);
        auto take = [&](const StoredRow& stored, WORD status) {
            ReadEntry entry{stored.marked ? WORD(1) : WORD(0), status, stored.keys[0], {}};
            try {
                if (status != DIRSTORE_OK)
                    Fail(status);
                entry.record = Verified(stored);
            } catch (const StoreError& error) {
                // This entry is damaged; the others still come.
                entry.status = error.status;
                memset(&entry.record, 0, sizeof entry.record);
                reading->damaged = true;
            }
            part->push_back(std::move(entry));
        };
        // One scan while it gives the rows of the physical order; from where it stops
        // giving them each row is read by its id. A row the order lacks or skips means
        // that the order and the table disagree.
        bool following = true;
        try {
            backend_->ScanRows(from ? rows[from - 1] : 0, to - from, [&](int64_t row, StoredRow& stored, WORD status) {
                if (!following)
                    return;
                following = from + part->size() < to && row == rows[from + part->size()];
                if (following)
                    take(stored, status);
                else
                    reading->damaged = true;
            });
        } catch (const StoreError&) {
            reading->damaged = true;
        }
        while (from + part->size() < to) {
            StoredRow stored;
            WORD status = backend_->ReadRowStatus(rows[from + part->size()], &stored);
            take(stored, status);
        }
        more = to < rows.size();
    });
    reading->done += part->size();
    if (reading->damaged)
        damaged_ = true;
    return more;
}

void Book::Check()
{
    Transact(false, [&] { VerifyWhole(); });
    damaged_ = false;
    doubted_ = false;
}

void Book::VerifyWhole()
{
    backend_->CheckIntegrity();
    std::vector<int64_t> physical = backend_->Rows(Order::Physical);
    bool ascending = std::adjacent_find(physical.begin(), physical.end(), std::greater_equal<int64_t>()) ==
                     physical.end();
    if (!ascending || physical.size() != backend_->RowCount())
        Fail(DIRSTORE_DAMAGED);
    std::vector<std::array<std::string, 4>> texts(physical.size());
    std::vector<int64_t> marked;
    size_t scanned = 0;
    // The table's rows in one scan: exactly the physical order's, each sound.
    backend_->ScanRows(0, 0, [&](int64_t row, StoredRow& stored, WORD status) {
        if (status != DIRSTORE_OK)
            Fail(status);
        if (scanned == physical.size() || row != physical[scanned])
            Fail(DIRSTORE_DAMAGED);
        Verified(stored);
        if (stored.marked)
            marked.push_back(row);
        std::move(std::begin(stored.keys), std::end(stored.keys), texts[scanned].begin());
        ++scanned;
    });
    if (scanned != physical.size())
        Fail(DIRSTORE_DAMAGED);
    // Each tag must give the order its keys give.
    std::vector<RecordKeys> keys;
    keys.reserve(texts.size());
    for (const std::array<std::string, 4>& row : texts)
        keys.push_back({row[0], row[1], row[2], row[3]});
    for (Order order : kTags) {
        if (!backend_->HasTag(order))
            continue;
        std::vector<int64_t> expected;
        expected.reserve(physical.size());
        for (size_t index : TagOrder(keys, order))
            expected.push_back(physical[index]);
        if (backend_->Rows(order) != expected)
            Fail(DIRSTORE_DAMAGED);
    }
    if (backend_->MarkedRows() != marked)
        Fail(DIRSTORE_DAMAGED);
}

bool Book::ChangedSinceListing()
{
    bool changed = false;
    Transact(false, [&] { changed = !lastListing_.CurrentAt(seenRevision_); });
    return changed;
}

ToldChanges Book::ListChanges(Order order, Field first, Field second)
{
    ToldChanges told;
    std::unique_ptr<BufferedListing>& changed = told.changed;
    std::vector<ListingEdit>& edits = told.edits;
    bool& relist = told.relist;
    ShownLines next;
    Transact(false, [&] {
        relist = false;
        changed.reset();
        if (lastListing_.CurrentAt(seenRevision_)) {
            seen_.AdoptSeenRevision();
            return;
        }
        std::vector<int64_t> changedRows, removedRows;
        relist = !lastListing_.Follows(order, first, second) || seenRevision_ < lastListing_.Revision() ||
                 !backend_->ChangesSince(lastListing_.Revision(), kMostEdits, &changedRows, &removedRows);
        if (relist)
            return;
        // The rows that changed, as they are now, in the order.
        struct Moved {
            SortKey key;
            int64_t row;
            StoredRow stored;
        };
        std::vector<Moved> moved(changedRows.size());
        for (size_t i = 0; i < changedRows.size(); ++i) {
            Moved& row = moved[i];
            row.row = changedRows[i];
            // The book named this row: if it is gone, the book and its changes disagree.
            if (!backend_->ReadRow(row.row, &row.stored))
                Fail(DIRSTORE_DAMAGED);
            Verified(row.stored);
            if (order != Order::Physical)
                row.key = TagSortKey(row.stored.Keys(), order);
        }
        std::sort(moved.begin(), moved.end(),
                  [](const Moved& a, const Moved& b) { return SortsBefore(a.key, a.row, b.key, b.row); });
        changed = std::make_unique<BufferedListing>(order, first, second, moved.size());
        std::vector<SortKey> keys;
        for (const Moved& row : moved) {
            RecordKeys stored = row.stored.Keys();
            std::string_view texts[2] = {FieldKey(stored, first), FieldKey(stored, second)};
            changed->Add(row.row, row.stored.marked ? 1 : 0, first == Field::None ? nullptr : texts[0].data(),
                         texts[0].size(), second == Field::None ? nullptr : texts[1].data(), texts[1].size(), nullptr,
                         &stored);
            keys.push_back(row.key);
        }
        relist = !lastListing_.Update(seenRevision_, *changed, keys, removedRows, backend_->RowsPerRequest(),
                                      KeysReader(), &edits, &next);
        if (relist)
            return;
        // A row that comes in is named by its record ID, so that the caller knows an entry
        // that moved.
        for (ListingEdit& edit : edits) {
            if (edit.change != PHONEBOOK_CHANGE_REMOVE)
                edit.recordId = moved[edit.row].stored.keys[0];
        }
        seen_.AdoptSeenRevision();
    });
    if (relist || !changed)
        return told;
    lastListing_.Adopt(std::move(next));
    // The order kept already followed the same changes as the book's revision moved; a copy
    // of the listing's rows is for an order not kept.
    if (!orders_.Has(order))
        orders_.Set(order, lastListing_.Rows().rows, lastListing_.Rows().keyHashes);
    return told;
}

}  // namespace dirstore
