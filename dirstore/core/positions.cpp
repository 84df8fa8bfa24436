// Order lists and revisions the core keeps of each book.
#include "core/positions.h"

#include <algorithm>
#include <cstdint>

#include "dirstore.h"

namespace dirstore {

// Keeps a book's rows in physical order and in the tags' orders, and mends those lists when rows
// change instead of sorting them anew. TagSortKey makes the key a tag sorts by, PlaceAmong finds
// where a key belongs by asking for stored keys a few at a time, and OrderCache::Follow moves the
// changed rows there. When Follow returns false, some lists may already be changed, so none may be
// used until set again. SeenRevisions works apart from the lists: it decides whether positions the
// caller holds in an order still count.
std::string_view FieldKey(const RecordKeys& keys, Field field)
{
    switch (field) {
    case Field::RecordId:
        return keys.recordId;
    case Field::LastName:
        return keys.lastName;
    case Field::FirstName:
        return keys.firstName;
    case Field::Company:
        return keys.company;
    default:
        return {};
    }
}

SortKey TagSortKey(const RecordKeys& keys, Order order)
{
    // Record ID and company have an empty second part, so equal keys are left to the row ids; the
    // physical order has no key at all.
    switch (order) {
    case Order::RecordId:
        return {TagOrderKey(keys.recordId), ""};
    case Order::Name:
        return {TagOrderKey(keys.lastName), TagOrderKey(keys.firstName)};
    case Order::Company:
        return {TagOrderKey(keys.company), ""};
    default:
        return {};
    }
}

// Gives indexes into keys, which must come in physical order for ties to be right. Smith, Adams,
// Smith by name gives 1, 0, 2.
std::vector<size_t> TagOrder(const std::vector<RecordKeys>& keys, Order order)
{
    std::vector<SortKey> sortKeys;
    sortKeys.reserve(keys.size());
    for (const RecordKeys& row : keys)
        sortKeys.push_back(TagSortKey(row, order));
    std::vector<size_t> indexes(keys.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    // Equal keys stay in physical order.
    std::stable_sort(indexes.begin(), indexes.end(), [&](size_t a, size_t b) { return sortKeys[a] < sortKeys[b]; });
    return indexes;
}

uint32_t KeyHash(const SortKey& sortKey)
{
    // The zero keeps the parts apart: without it, ab with c and a with bc would hash the same
    // bytes.
    std::string both = sortKey.first + '\0' + sortKey.second;
    return RecordChecksum(both.data(), both.size());
}

void OrderCache::Set(Order order, std::vector<int64_t> rowids, std::vector<uint32_t> keyHashes) noexcept
{
    List& list = lists_[Index(order)];
    list.rowids = std::move(rowids);
    list.keyHashes = std::move(keyHashes);
    list.built = true;
}

void OrderCache::Forget() noexcept
{
    for (List& list : lists_)
        list = List();
}

namespace {

// Takes the rows leaving (sorted) out of a tag's rowids, and their hashes with them where
// there are hashes: a few are found one by one, many in one pass.
void TakeOut(std::vector<int64_t>& rowids, std::vector<uint32_t>& hashes, const std::vector<int64_t>& leaving)
{
    // Settled before anything is erased, since the two sizes differ halfway through an erase.
    bool hashed = hashes.size() == rowids.size();
    // Each erase searches the list and shifts its tail, which costs too much for many rows; the
    // single pass below reads every row once.
    if (leaving.size() <= 8) {
        for (int64_t row : leaving) {
            auto found = std::find(rowids.begin(), rowids.end(), row);
            // A row new to the book is not in the list yet.
            if (found == rowids.end())
                continue;
            // The hash goes first, while found still points at the row's index.
            if (hashed)
                hashes.erase(hashes.begin() + (found - rowids.begin()));
            rowids.erase(found);
        }
        return;
    }
    size_t kept = 0;
    for (size_t i = 0; i < rowids.size(); ++i) {
        if (std::binary_search(leaving.begin(), leaving.end(), rowids[i]))
            continue;
        rowids[kept] = rowids[i];
        if (hashed)
            hashes[kept] = hashes[i];
        ++kept;
    }
    rowids.resize(kept);
    if (hashed)
        hashes.resize(kept);
}

}  // namespace

// Narrows the range by several probes a round, so that one call of keysOf serves them all. The
// rows must be sorted by their keys as stored now, apart from the one at skip (SIZE_MAX for none),
// and the place must not lie before from. Gives SIZE_MAX when keys cannot be had.
size_t PlaceAmong(Order order, const std::vector<int64_t>& rows, const std::vector<uint32_t>* keyHashes, size_t skip,
                  size_t from, const SortKey& key, int64_t row, size_t probes, const StoredSortKeys& keysOf)
{
    // With no probes a round would learn nothing and the range would never shrink.
    probes = std::max<size_t>(probes, 1);
    // Places count in the rows without the one skipped.
    auto actual = [&](size_t place) { return skip != SIZE_MAX && place >= skip ? place + 1 : place; };
    size_t low = from, high = rows.size() - (skip != SIZE_MAX ? 1 : 0);
    // Every row before low sorts before the key, every row from high on does not.
    while (low < high) {
        size_t span = high - low, count = std::min(span, probes);
        std::vector<size_t> at(count);
        // Over 100 rows from 0 with 4 probes, these are 20, 40, 60 and 80. If only the first two
        // sort before the key, the range becomes 41 to 60. Once the span is no more than the
        // probes, every row left is read and the round is the last.
        for (size_t i = 0; i < count; ++i)
            at[i] = span <= probes ? low + i : low + span * (i + 1) / (probes + 1);
        std::vector<int64_t> probed(count);
        std::vector<uint32_t> hashes;
        for (size_t i = 0; i < count; ++i) {
            probed[i] = rows[actual(at[i])];
            if (keyHashes)
                hashes.push_back((*keyHashes)[actual(at[i])]);
        }
        std::optional<std::vector<SortKey>> keys = keysOf(order, probed, keyHashes ? &hashes : nullptr);
        if (!keys || keys->size() != count)
            return SIZE_MAX;
        size_t first = 0;
        while (first < count && SortsBefore((*keys)[first], probed[first], key, row))
            ++first;
        if (first == count) {
            low = at[count - 1] + 1;
        } else {
            // The probe itself stays a possible answer, since the key may belong right before it.
            high = at[first];
            if (first > 0)
                low = at[first - 1] + 1;
        }
    }
    return low;
}

namespace {

// The element at from moved to place, the others keeping their order: only those between
// the two move.
template <typename T>
void MoveWithin(std::vector<T>& items, size_t from, size_t place)
{
    // place is the index the element ends at, counted without it. In a, b, c, d, moving 0 to 2
    // gives b, c, a, d, and moving 3 to 1 gives a, d, b, c.
    if (place > from)
        std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + place + 1);
    else if (place < from)
        std::rotate(items.begin() + place, items.begin() + from, items.begin() + from + 1);
}

}  // namespace

bool OrderCache::Follow(const std::vector<ChangedRow>& changed, const std::vector<int64_t>& removed, size_t probes,
                        const StoredSortKeys& keysOf)
{
    List& physical = lists_[Index(Order::Physical)];
    if (physical.built) {
        // Rows keep their physical place whatever changes in them; a new one goes by its id.
        for (int64_t row : removed) {
            auto place = std::lower_bound(physical.rowids.begin(), physical.rowids.end(), row);
            // A removed row that this list never held is passed over.
            if (place != physical.rowids.end() && *place == row)
                physical.rowids.erase(place);
        }
        for (const ChangedRow& row : changed) {
            auto place = std::lower_bound(physical.rowids.begin(), physical.rowids.end(), row.row);
            if (place == physical.rowids.end() || *place != row.row)
                physical.rowids.insert(place, row.row);
        }
    }
    // Changed rows leave as well as removed ones, since their old places no longer fit their keys.
    // TakeOut needs the list sorted.
    std::vector<int64_t> leaving(removed);
    for (const ChangedRow& row : changed)
        leaving.push_back(row.row);
    std::sort(leaving.begin(), leaving.end());
    // Index 0 is the physical list, dealt with above.
    for (size_t i = 1; i < 4; ++i) {
        if (lists_[i].built && !FollowTag(OrderAt(i), changed, leaving, probes, keysOf))
            return false;
    }
    return true;
}

// Every changed row leaves the order and comes back where its key puts it now.
bool OrderCache::FollowTag(Order order, const std::vector<ChangedRow>& changed, const std::vector<int64_t>& leaving,
                           size_t probes, const StoredSortKeys& keysOf)
{
    List& list = lists_[Index(order)];
    bool hashed = list.keyHashes.size() == list.rowids.size();
    // One changed row, the commonest change, is moved to its place rather than taken out
    // and put back: only the rows between its two places move.
    if (changed.size() == 1 && leaving.size() == 1) {
        // Each changed row is also in leaving, so one of each means the same row and nothing
        // removed.
        const ChangedRow& one = changed.front();
        SortKey key = TagSortKey({one.keys[0], one.keys[1], one.keys[2], one.keys[3]}, order);
        auto found = std::find(list.rowids.begin(), list.rowids.end(), one.row);
        // SIZE_MAX for a row new to this order, which PlaceAmong then takes as nothing to skip.
        size_t at = found == list.rowids.end() ? SIZE_MAX : static_cast<size_t>(found - list.rowids.begin());
        // The row is skipped because keysOf gives its new key while it still stands at its old
        // place, which would mislead the search.
        size_t place = PlaceAmong(order, list.rowids, hashed ? &list.keyHashes : nullptr, at, 0, key, one.row, probes,
                                  keysOf);
        if (place == SIZE_MAX)
            return false;
        if (at == SIZE_MAX) {
            list.rowids.insert(list.rowids.begin() + place, one.row);
            if (hashed)
                list.keyHashes.insert(list.keyHashes.begin() + place, KeyHash(key));
            return true;
        }
        MoveWithin(list.rowids, at, place);
        if (hashed) {
            MoveWithin(list.keyHashes, at, place);
            // The hash is renewed even when the row keeps its place, as its key may have changed
            // all the same.
            list.keyHashes[place] = KeyHash(key);
        }
        return true;
    }
    // All of them leave before any is placed, so that each search sees only rows standing where
    // their keys put them.
    TakeOut(list.rowids, list.keyHashes, leaving);
    struct Coming {
        SortKey key;
        int64_t row;
    };
    std::vector<Coming> coming;
    coming.reserve(changed.size());
    for (const ChangedRow& row : changed)
        coming.push_back({TagSortKey({row.keys[0], row.keys[1], row.keys[2], row.keys[3]}, order), row.row});
    std::sort(coming.begin(), coming.end(),
              [](const Coming& a, const Coming& b) { return SortsBefore(a.key, a.row, b.key, b.row); });
    // In the order's order, so that each place is after the one before.
    size_t from = 0;
    for (const Coming& row : coming) {
        size_t place = PlaceAmong(order, list.rowids, hashed ? &list.keyHashes : nullptr, SIZE_MAX, from, row.key, row.row,
                                  probes, keysOf);
        if (place == SIZE_MAX)
            return false;
        list.rowids.insert(list.rowids.begin() + place, row.row);
        if (hashed)
            list.keyHashes.insert(list.keyHashes.begin() + place, KeyHash(row.key));
        // The list has just grown by this row, so the next search starts after it: placed at 1,
        // the next starts from 2.
        from = place + 1;
    }
    return true;
}

// Gives 0, which is no position, for a row not in the list. With rows 3, 7, 9, row 7 is at 2 and
// row 8 gives 0.
DWORD OrderCache::PhysicalPosition(int64_t rowid) const
{
    const std::vector<int64_t>& rowids = lists_[0].rowids;
    auto found = std::lower_bound(rowids.begin(), rowids.end(), rowid);
    if (found == rowids.end() || *found != rowid)
        return 0;
    return static_cast<DWORD>(found - rowids.begin() + 1);
}

bool SeenRevisions::RevisionMoved(int64_t revision)
{
    // Gives true although nothing is known to have changed, because there was no earlier revision
    // to compare with.
    if (!known_) {
        // The first use of the book: its positions are this revision's.
        known_ = true;
        seen_ = revision;
        AdoptSeenRevision();
        return true;
    }
    // The baselines stay as they are, so RequireUnchanged fails from here on until the new
    // revision is adopted.
    bool moved = revision != seen_;
    seen_ = revision;
    return moved;
}

void SeenRevisions::AdoptSeenRevision()
{
    for (int64_t& baseline : baselines_)
        baseline = seen_;
}

void SeenRevisions::AddOwnCommit(int64_t revision)
{
    // Only baselines that were current move along. Seen at 12 with baselines 12 and 10, a commit
    // to 13 makes them 13 and 10, so positions already out of date stay refused. seen_ must change
    // after the loop, which compares with its old value.
    for (int64_t& baseline : baselines_) {
        if (baseline == seen_)
            baseline = revision;
    }
    seen_ = revision;
}

void SeenRevisions::RequireUnchanged(Order order) const
{
    if (seen_ != baselines_[static_cast<size_t>(order)])
        Fail(DIRSTORE_CHANGED_ELSEWHERE);
}

}  // namespace dirstore
