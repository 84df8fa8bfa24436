// Order lists and revisions the core keeps of each book.
#include "core/positions.h"

#include <algorithm>

#include "dirstore.h"

namespace dirstore {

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

std::pair<std::string, std::string> TagSortKey(const RecordKeys& keys, Order order)
{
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

std::vector<size_t> TagOrder(const std::vector<RecordKeys>& keys, Order order)
{
    std::vector<std::pair<std::string, std::string>> sortKeys;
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

uint32_t KeyHash(const std::pair<std::string, std::string>& sortKey)
{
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

void OrderCache::Forget(bool keepPhysical) noexcept
{
    for (size_t i = keepPhysical ? 1 : 0; i < 4; ++i) {
        lists_[i].built = false;
        std::vector<int64_t>().swap(lists_[i].rowids);
        std::vector<uint32_t>().swap(lists_[i].keyHashes);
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
        Forget(false);
    }
}

void OrderCache::Removed(const std::vector<int64_t>& sortedRowids) noexcept
{
    Forget(true);
    std::vector<int64_t>& rowids = lists_[0].rowids;
    rowids.erase(std::remove_if(rowids.begin(), rowids.end(),
                                [&](int64_t rowid) {
                                    return std::binary_search(sortedRowids.begin(), sortedRowids.end(), rowid);
                                }),
                 rowids.end());
}

DWORD OrderCache::PhysicalPosition(int64_t rowid) const
{
    const std::vector<int64_t>& rowids = lists_[0].rowids;
    auto found = std::lower_bound(rowids.begin(), rowids.end(), rowid);
    if (found == rowids.end() || *found != rowid)
        return 0;
    return static_cast<DWORD>(found - rowids.begin() + 1);
}

bool Baseline::SawRevision(int64_t revision)
{
    if (!known_) {
        // The first use of the book: its positions are this revision's.
        known_ = true;
        seen_ = baseline_ = revision;
        return true;
    }
    bool moved = revision != seen_;
    seen_ = revision;
    return moved;
}

void Baseline::AddOwnCommit(int64_t revision)
{
    if (baseline_ == seen_)
        baseline_ = revision;
    seen_ = revision;
}

void Baseline::RequireUnchanged() const
{
    if (seen_ != baseline_)
        Fail(DIRSTORE_CHANGED_ELSEWHERE);
}

}  // namespace dirstore
