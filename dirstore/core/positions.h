// What the core keeps of each book to turn positions into rows: lists of row ids in each
// order, and the revisions this program saw.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/record_keys.h"
#include "core/store.h"

namespace dirstore {

// What a tag sorts a row by, compared byte by byte.
using SortKey = std::pair<std::string, std::string>;

// The indexes of rows in a tag's order, from each row's keys in physical order: the order
// every backend's tag must give.
std::vector<size_t> TagOrder(const std::vector<RecordKeys>& keys, Order order);
// The key a field names; empty for Field::None.
std::string_view FieldKey(const RecordKeys& keys, Field field);
SortKey TagSortKey(const RecordKeys& keys, Order order);
uint32_t KeyHash(const SortKey& sortKey);
// A tag's order: by key, equal keys by row id (which is physical order).
inline bool SortsBefore(const SortKey& a, int64_t rowA, const SortKey& b, int64_t rowB)
{
    return a < b || (a == b && rowA < rowB);
}

// A row that changed, with its keys as the book holds them now.
struct ChangedRow {
    int64_t row;
    std::string keys[4];
};
// The keys in a tag's order of some rows as the book holds them now, each checked against
// the hash its order was built with (when keyHashes is not null); none when the book
// disagrees.
using StoredSortKeys = std::function<std::optional<std::vector<SortKey>>(
    Order order, const std::vector<int64_t>& rows, const std::vector<uint32_t>* keyHashes)>;

// Where a row of that key goes among rows (in the order, from index from on), the row at
// index skip left out (SIZE_MAX: none): the first place whose row does not sort before it,
// counted without the row skipped. The rows' keys are read probes at a time, each
// read narrowing the range probes + 1 times: one is a binary search, a few dozen ask a book
// far away a few times rather than once a halving. SIZE_MAX when the book disagrees.
size_t PlaceAmong(Order order, const std::vector<int64_t>& rows, const std::vector<uint32_t>* keyHashes, size_t skip,
                  size_t from, const SortKey& key, int64_t row, size_t probes, const StoredSortKeys& keysOf);

class OrderCache {
public:
    bool Has(Order order) const { return lists_[Index(order)].built; }
    bool Any() const { return Has(Order::Physical) || Has(Order::RecordId) || Has(Order::Name) || Has(Order::Company); }
    // Only when Has(order).
    const std::vector<int64_t>& Get(Order order) const { return lists_[Index(order)].rowids; }
    // A hash of the tag's keys at each position, as the tag gave them (empty when it gave
    // none): a record read at a position must have them.
    const std::vector<uint32_t>& KeyHashes(Order order) const { return lists_[Index(order)].keyHashes; }
    void Set(Order order, std::vector<int64_t> rowids, std::vector<uint32_t> keyHashes = {}) noexcept;
    void Forget() noexcept;

    // Brings every order built up to date with the rows changed (sorted by row id, as they
    // are now) and those removed (sorted), each changed row put in its place by a binary
    // search over the rows that stayed; false when the book and the orders disagree.
    bool Follow(const std::vector<ChangedRow>& changed, const std::vector<int64_t>& removed, size_t probes,
                const StoredSortKeys& keysOf);

    // The 1-based rank of rowid in the physical list (which must be built), 0 when absent.
    DWORD PhysicalPosition(int64_t rowid) const;

private:
    struct List {
        bool built = false;
        std::vector<int64_t> rowids;
        std::vector<uint32_t> keyHashes;
    };
    static size_t Index(Order order) { return static_cast<size_t>(order); }
    static Order OrderAt(size_t index) { return static_cast<Order>(index); }
    bool FollowTag(Order order, const std::vector<ChangedRow>& changed, const std::vector<int64_t>& leaving,
                   size_t probes, const StoredSortKeys& keysOf);
    List lists_[4];
};

// What this program saw of one book: the revision of its last call, and the revision its
// positions belong to (that of its last listing, find, count or whole reading, or of its
// first use of the book). Another program's commit moves the revision; this program's own
// do not make its positions stale.
class SeenRevisions {
public:
    // The revision in this call's transaction; true when it moved since the last call, and
    // so the cached orders are stale.
    bool RevisionMoved(int64_t revision);
    // Every order's positions are from here on those of the revision just seen.
    void AdoptSeenRevision();
    // One order's: a find gives a physical position, and lines listed in a tag's order
    // before a change stay stale after it.
    void AdoptSeenRevision(Order order) { baselines_[static_cast<size_t>(order)] = seen_; }
    // Before a position in the order is used: fails with DIRSTORE_CHANGED_ELSEWHERE when
    // the book changed since that order's positions were taken.
    void RequireUnchanged(Order order) const;
    // This program's own commit made revision: positions current before it stay current.
    void AddOwnCommit(int64_t revision);

private:
    bool known_ = false;
    int64_t seen_ = 0;
    int64_t baselines_[4] = {};
};

}  // namespace dirstore
