// An enumeration read whole before the caller's callback sees any of it, so that no lock
// is held while the caller works and the callback may call the store again. What it
// reads is verified as it comes: a mark is 0 or 1, the physical order goes by row id, and
// where a row's record comes with it, the texts are the record's keys and a tag's order
// follows them; anything else is "damaged".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "phonebook.h"
#include "core/positions.h"
#include "core/record_keys.h"

#include "core/store.h"

namespace dirstore {

class BufferedListing {
public:
    BufferedListing(Order order, Field first, Field second, size_t expectedRows);

    // One row as stored, with its mark and, where the backend reads it too, its record
    // (null otherwise), or else the keys the tag's order holds for it (null when none);
    // texts are cut to their fields' sizes less the terminator.
    void Add(int64_t rowid, int64_t mark, const char* first, size_t firstLength, const char* second,
             size_t secondLength, const PhoneBookRecord* record, const RecordKeys* orderKeys = nullptr);
    const std::vector<uint32_t>& KeyHashes() const { return keyHashes_; }
    // The hash of each row's tag keys (KeyHash), when every row came with them.
    std::vector<uint32_t> TakeKeyHashes() { return keyHashes_.size() == rowids_.size() ? std::move(keyHashes_) : std::vector<uint32_t>(); }
    const std::vector<int64_t>& Rowids() const { return rowids_; }
    // The marked rows' ids, sorted.
    std::vector<int64_t> MarkedRowids() const;
    // The rows' ids in listing order; the listing keeps its texts.
    std::vector<int64_t> TakeRowids() { return std::move(rowids_); }
    // Calls back once a row; fails with DIRSTORE_LISTING_STOPPED when the callback asks.
    void Deliver(EntryCallback callback);

    // Whether row i's texts are the record's keys.
    bool ShowsKeysOf(size_t i, const PhoneBookRecord& record) const;

    // Row i's texts (null for a field not listed) and flag.
    const char* First(size_t i) const { return sizes_[0] ? texts_.data() + i * rowBytes_ : nullptr; }
    const char* Second(size_t i) const { return sizes_[1] ? texts_.data() + i * rowBytes_ + sizes_[0] : nullptr; }
    WORD Flag(size_t i) const { return flags_[i]; }
    size_t FirstSize() const { return sizes_[0]; }
    size_t SecondSize() const { return sizes_[1]; }
    // What the caller is shown of row i, as one number: equal for equal texts and flag,
    // never 0.
    uint64_t ShownHash(size_t i) const;

private:
    Order order_;
    Field fields_[2];
    SortKey lastSortKey_;
    bool sortKeySeen_ = false;
    size_t sizes_[2];
    size_t rowBytes_;
    std::vector<int64_t> rowids_;
    std::vector<char> texts_;
    std::vector<WORD> flags_;
    std::vector<uint32_t> keyHashes_;
};

}  // namespace dirstore
