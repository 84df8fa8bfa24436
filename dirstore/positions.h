// What every store keeps to turn positions into rows: per-connection lists of row ids in
// each order, and the revision of the book this program last listed, found or counted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "store.h"

namespace dirstore {

class OrderCache {
public:
    bool Has(Order order) const { return lists_[Index(order)].built; }
    // Only when Has(order).
    const std::vector<int64_t>& Get(Order order) const { return lists_[Index(order)].rowids; }
    void Set(Order order, std::vector<int64_t> rowids) noexcept;
    void Forget(bool keepPhysical) noexcept;

    // This program's own changes, made and committed. A new row has the largest id, so it
    // goes last in physical order; the other orders are built again when needed.
    void Appended(int64_t rowid) noexcept;
    void Rewritten() noexcept { Forget(true); }
    void Removed(const std::vector<int64_t>& sortedRowids) noexcept;

    // The 1-based rank of rowid in the physical list (which must be built), 0 when absent.
    DWORD PhysicalPosition(int64_t rowid) const;

private:
    struct List {
        bool built = false;
        std::vector<int64_t> rowids;
    };
    static size_t Index(Order order) { return static_cast<size_t>(order); }
    List lists_[4];
};

// Revisions of the book as this program has seen them: a store reads the book's current
// revision at the start of each call (another program's commit changes it, this
// program's own do not) and passes it to Observe.
class Baseline {
public:
    // True when the revision moved since the last call: cached orders are stale then.
    bool Observe(int64_t revision);
    // After an enumeration, a find or a count: positions are this revision's.
    void Renew() { baseline_ = seen_; }
    // Before a position is used: fails with DIRSTORE_CHANGED_ELSEWHERE when stale.
    void Require() const;
    // This program's own commit moved a book whose revision every writer bumps: positions
    // that were current before it stay current.
    void Advanced(int64_t revision);

private:
    int64_t seen_ = -1;
    int64_t baseline_ = -1;
};

}  // namespace dirstore
