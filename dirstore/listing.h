// An enumeration read whole before the caller's callback sees any of it, so that no lock
// is held while the caller works and the callback may call the store again.
#pragma once

#include <cstdint>
#include <vector>

#include "store.h"

namespace dirstore {

class Listing {
public:
    Listing(Field first, Field second, size_t expectedRows);

    // One row, flag 1 when it is marked; texts are cut to their fields' sizes less the
    // terminator.
    void Add(int64_t rowid, WORD flag, const char* first, size_t firstLength, const char* second,
             size_t secondLength);
    const std::vector<int64_t>& Rowids() const { return rowids_; }
    // The rows' ids in listing order; the listing keeps its texts.
    std::vector<int64_t> TakeRowids() { return std::move(rowids_); }
    // Calls back once a row; fails with DIRSTORE_LISTING_STOPPED when the callback asks.
    void Deliver(EntryCallback callback);

    // Row i's texts (null for a field not listed) and flag.
    const char* First(size_t i) const { return sizes_[0] ? texts_.data() + i * rowBytes_ : nullptr; }
    const char* Second(size_t i) const { return sizes_[1] ? texts_.data() + i * rowBytes_ + sizes_[0] : nullptr; }
    WORD Flag(size_t i) const { return flags_[i]; }
    size_t FirstSize() const { return sizes_[0]; }
    size_t SecondSize() const { return sizes_[1]; }
    // What the caller is shown of row i, as one number: equal for equal texts and flag,
    // never 0.
    uint64_t Shown(size_t i) const;

private:
    size_t sizes_[2];
    size_t rowBytes_;
    std::vector<int64_t> rowids_;
    std::vector<char> texts_;
    std::vector<WORD> flags_;
};

}  // namespace dirstore
