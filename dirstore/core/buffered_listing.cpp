// Buffered enumerations.
#include "core/buffered_listing.h"

#include <algorithm>
#include <cstring>

#include "dirstore.h"
#include "core/positions.h"
#include "core/record_keys.h"

namespace dirstore {

// Gathers an enumeration row by row into its own memory, then plays it to a callback. Add checks
// each row against the one before and stores id, flag and texts in parallel vectors, so rows must
// arrive in the listing's order. Each row's texts take one slot of rowBytes_ bytes, which Deliver
// and ShownHash step through. TakeRowids moves the ids out, so MarkedRowids has to be called
// before it.
BufferedListing::BufferedListing(Order order, Field first, Field second, size_t expectedRows)
    : order_(order),
      fields_{first, second},
      sizes_{first == Field::None ? 0 : FieldSize(first), second == Field::None ? 0 : FieldSize(second)},
      rowBytes_(sizes_[0] + sizes_[1])
{
    rowids_.reserve(expectedRows);
    flags_.reserve(expectedRows);
    texts_.reserve(expectedRows * rowBytes_);
}

void BufferedListing::Add(int64_t rowid, int64_t mark, const char* first, size_t firstLength, const char* second,
                  size_t secondLength, const PhoneBookRecord* record, const RecordKeys* orderKeys)
{
    const char* texts[2] = {first, second};
    size_t lengths[2] = {first ? firstLength : 0, second ? secondLength : 0};
    // Ids must strictly grow in physical order, so a repeated row id fails as well; a tag's order
    // may bring ids in any sequence.
    if ((mark != 0 && mark != 1) || (order_ == Order::Physical && !rowids_.empty() && rowid <= rowids_.back()))
        Fail(DIRSTORE_DAMAGED);
    RecordKeys recordKeys;
    if (record) {
        recordKeys = KeysOf(*record);
        for (int i = 0; i < 2; ++i) {
            // A null text counts as empty here, and lengths are compared before the cut to the
            // field's size below.
            if (fields_[i] != Field::None &&
                FieldKey(recordKeys, fields_[i]) != std::string_view(texts[i] ? texts[i] : "", lengths[i]))
                Fail(DIRSTORE_DAMAGED);
        }
        orderKeys = &recordKeys;
    }
    if (orderKeys && order_ != Order::Physical) {
        SortKey sortKey = TagSortKey(*orderKeys, order_);
        // The row's own id is pushed only further down, so back() is still the previous row; the
        // ids decide between equal keys.
        if (sortKeySeen_ && !SortsBefore(lastSortKey_, rowids_.back(), sortKey, rowid))
            Fail(DIRSTORE_DAMAGED);
        keyHashes_.push_back(KeyHash(sortKey));
        lastSortKey_ = std::move(sortKey);
        sortKeySeen_ = true;
    }
    rowids_.push_back(rowid);
    flags_.push_back(static_cast<WORD>(mark));
    for (int i = 0; i < 2; ++i) {
        if (!sizes_[i])
            continue;
        // With a field size of 8, a text of 10 bytes keeps 7 and one zero, and one of 3 bytes is
        // followed by 5 zeros, so every slot has the same width.
        size_t length = std::min(lengths[i], sizes_[i] - 1);
        texts_.insert(texts_.end(), texts[i], texts[i] + length);
        texts_.insert(texts_.end(), sizes_[i] - length, '\0');
    }
}

std::vector<int64_t> BufferedListing::MarkedRowids() const
{
    std::vector<int64_t> marked;
    for (size_t i = 0; i < rowids_.size(); ++i) {
        if (flags_[i])
            marked.push_back(rowids_[i]);
    }
    std::sort(marked.begin(), marked.end());
    return marked;
}

void BufferedListing::Deliver(EntryCallback callback)
{
    // Only this listing's own memory from here on: a callback that opens another phone
    // book closes the store that made it.
    char* slot = texts_.data();
    for (WORD flag : flags_) {
        char* firstText = sizes_[0] ? slot : nullptr;
        char* secondText = sizes_[1] ? slot + sizes_[0] : nullptr;
        slot += rowBytes_;
        if (callback(firstText, secondText, flag) != 0)
            Fail(DIRSTORE_LISTING_STOPPED);
    }
}

bool BufferedListing::ShowsKeysOf(size_t i, const PhoneBookRecord& record) const
{
    RecordKeys keys = KeysOf(record);
    const char* texts[2] = {First(i), Second(i)};
    for (int k = 0; k < 2; ++k) {
        if (fields_[k] != Field::None && FieldKey(keys, fields_[k]) != std::string_view(texts[k]))
            return false;
    }
    return true;
}

uint64_t BufferedListing::ShownHash(size_t i) const
{
    // FNV-1a over the row's texts as delivered (padded with zeros) and its flag.
    uint64_t hash = 0xcbf29ce484222325ull;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(texts_.data()) + i * rowBytes_;
    for (size_t k = 0; k < rowBytes_; ++k)
        hash = (hash ^ bytes[k]) * 0x100000001b3ull;
    hash = (hash ^ flags_[i]) * 0x100000001b3ull;
    // ShownRows gives 0 for a row it does not hold, so a real hash of 0 becomes 1.
    return hash ? hash : 1;
}

}  // namespace dirstore
