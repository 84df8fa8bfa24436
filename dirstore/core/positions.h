// What the core keeps of each book to turn positions into rows: lists of row ids in each
// order, and the revisions this program saw.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/record_keys.h"
#include "core/store.h"

namespace dirstore {

// The indexes of rows in a tag's order, from each row's keys in physical order: the order
// every backend's tag must give.
std::vector<size_t> TagOrder(const std::vector<RecordKeys>& keys, Order order);
// The key a field names; empty for Field::None.
std::string_view FieldKey(const RecordKeys& keys, Field field);
// What a tag sorts a row by, compared byte by byte.
std::pair<std::string, std::string> TagSortKey(const RecordKeys& keys, Order order);
uint32_t KeyHash(const std::pair<std::string, std::string>& sortKey);

class OrderCache {
public:
    bool Has(Order order) const { return lists_[Index(order)].built; }
    // Only when Has(order).
    const std::vector<int64_t>& Get(Order order) const { return lists_[Index(order)].rowids; }
    // A hash of the tag's keys at each position, as the tag gave them (empty when it gave
    // none): a record read at a position must have them.
    const std::vector<uint32_t>& KeyHashes(Order order) const { return lists_[Index(order)].keyHashes; }
    void Set(Order order, std::vector<int64_t> rowids, std::vector<uint32_t> keyHashes = {}) noexcept;
    void Forget(bool keepPhysical) noexcept;

    // This program's own changes, made and committed. A new row has the largest id, so it
    // goes last in physical order; the other orders are built again when needed (a pack
    // keeps only the physical one).
    void Appended(int64_t rowid) noexcept;
    void Rewritten() noexcept { Forget(true); }
    void Removed(const std::vector<int64_t>& sortedRowids) noexcept;

    // The 1-based rank of rowid in the physical list (which must be built), 0 when absent.
    DWORD PhysicalPosition(int64_t rowid) const;

private:
    struct List {
        bool built = false;
        std::vector<int64_t> rowids;
        std::vector<uint32_t> keyHashes;
    };
    static size_t Index(Order order) { return static_cast<size_t>(order); }
    List lists_[4];
};

// What this program saw of one book: the revision of its last call, and the revision its
// positions belong to (that of its last listing, find, count or whole reading, or of its
// first use of the book). Another program's commit moves the revision; this program's own
// do not make its positions stale.
class Baseline {
public:
    // The revision in this call's transaction; true when it moved since the last call, and
    // so the cached orders are stale.
    bool SawRevision(int64_t revision);
    // Positions are from here on those of the revision just seen.
    void AdoptSeenRevision() { baseline_ = seen_; }
    // Before a position is used: fails with DIRSTORE_CHANGED_ELSEWHERE when the book
    // changed since its positions were taken.
    void RequireUnchanged() const;
    // This program's own commit made revision: positions current before it stay current.
    void AddOwnCommit(int64_t revision);

private:
    bool known_ = false;
    int64_t seen_ = 0;
    int64_t baseline_ = 0;
};

}  // namespace dirstore
