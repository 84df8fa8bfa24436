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

#include "store.h"

namespace dirstore {

class Listing {
public:
    Listing(Order order, Field first, Field second, size_t expectedRows);

    // One row as stored, with its mark and, where the backend reads it too, its record
    // (null otherwise); texts are cut to their fields' sizes less the terminator.
    void Add(int64_t rowid, int64_t mark, const char* first, size_t firstLength, const char* second,
             size_t secondLength, const PhoneBookRecord* record);
    const std::vector<int64_t>& Rowids() const { return rowids_; }
    // The marked rows' ids, sorted.
    std::vector<int64_t> MarkedRowids() const;
    // The rows' ids in listing order; the listing keeps its texts.
    std::vector<int64_t> TakeRowids() { return std::move(rowids_); }
    // Calls back once a row; fails with DIRSTORE_LISTING_STOPPED when the callback asks.
    void Deliver(EntryCallback callback);

    // A listing that brings an earlier one up to date reads no records: only the rows whose
    // texts changed are read, and verified, apart (ShowsKeysOf).
    void LeaveRecords() { withRecords_ = false; }
    bool WithRecords() const { return withRecords_; }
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
    uint64_t Shown(size_t i) const;

private:
    Order order_;
    Field fields_[2];
    std::pair<std::string, std::string> lastSortKey_;
    bool sortKeySeen_ = false;
    bool withRecords_ = true;
    size_t sizes_[2];
    size_t rowBytes_;
    std::vector<int64_t> rowids_;
    std::vector<char> texts_;
    std::vector<WORD> flags_;
};

}  // namespace dirstore
