// Order lists and revisions shared by the stores.
#include "positions.h"

#include <algorithm>

#include "dirstore.h"

namespace dirstore {

void OrderCache::Set(Order order, std::vector<int64_t> rowids) noexcept
{
    List& list = lists_[Index(order)];
    list.rowids = std::move(rowids);
    list.built = true;
}

void OrderCache::Forget(bool keepPhysical) noexcept
{
    // Physical is index 0, so starting at 1 spares it.
    for (size_t i = keepPhysical ? 1 : 0; i < 4; ++i) {
        lists_[i].built = false;
        // Swapping with an empty temporary releases the memory, which clear() would keep.
        std::vector<int64_t>().swap(lists_[i].rowids);
    }
}

void OrderCache::Appended(int64_t rowid) noexcept
{
    Forget(true);
    List& physical = lists_[0];
    if (!physical.built)
        return;
    // The change is made: a list that cannot follow it is dropped, never reported.
    try {
        physical.rowids.push_back(rowid);
    } catch (...) {
        // An exception leaving this noexcept method would end the program.
        Forget(false);
    }
}

// sortedRowids must be ascending for the binary search. Survivors keep their order and close up:
// removing 5 from {3, 5, 9} moves 9 from position 3 to 2.
void OrderCache::Removed(const std::vector<int64_t>& sortedRowids) noexcept
{
    if (sortedRowids.empty())
        return;
    for (List& list : lists_) {
        if (!list.built)
            continue;
        list.rowids.erase(std::remove_if(list.rowids.begin(), list.rowids.end(),
                                         [&](int64_t rowid) {
                                             return std::binary_search(sortedRowids.begin(), sortedRowids.end(), rowid);
                                         }),
                          list.rowids.end());
    }
}

// Binary search, so the physical list must be ascending: in {3, 5, 9}, rowid 5 gives 2.
DWORD OrderCache::PhysicalPosition(int64_t rowid) const
{
    const std::vector<int64_t>& rowids = lists_[0].rowids;
    auto found = std::lower_bound(rowids.begin(), rowids.end(), rowid);
    if (found == rowids.end() || *found != rowid)
        return 0;
    return static_cast<DWORD>(found - rowids.begin() + 1);
}

// Leaves baseline_ alone, so after a move Require fails until Renew.
bool Baseline::Observe(int64_t revision)
{
    bool moved = revision != seen_;
    seen_ = revision;
    return moved;
}

void Baseline::Advanced(int64_t revision)
{
    // Compared before seen_ changes: with both at 7, Advanced(8) makes both 8, but a baseline_ of
    // 5 stays stale.
    if (baseline_ == seen_)
        baseline_ = revision;
    seen_ = revision;
}

void Baseline::Require() const
{
    if (seen_ != baseline_)
        Fail(DIRSTORE_CHANGED_ELSEWHERE);
}

}  // namespace dirstore
