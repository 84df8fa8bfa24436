// What this program last listed of a book, so that what others changed since can be told
// as edits of that listing: the revision it was listed at (apart from the positions'
// baseline, which a find or a count renews as well), and its rows in their order with
// what was shown of each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/buffered_listing.h"
#include "core/positions.h"
#include "core/store.h"

namespace dirstore {

// Beyond this many changed rows a new listing is cheaper than the edits.
constexpr size_t kMostEdits = 500;

struct ListingEdit {
    WORD change;     // PHONEBOOK_CHANGE_*
    DWORD position;  // 1-based, in the listing as the edits before it left it
    size_t row;      // the row's index in the changed rows, for an insert or a replace
    std::string recordId;
};

// The rows of a listing in its order, with what each showed and, for a tag's order, the
// hash of its keys (empty when not known).
struct ShownLines {
    int64_t revision = -1;
    std::vector<int64_t> rows;
    std::vector<uint64_t> shown;
    std::vector<uint32_t> keyHashes;
};

class LastListing {
public:
    // A listing the caller was given, taken at revision.
    void Listed(int64_t revision, Order order, Field first, Field second, const BufferedListing& listing);
    int64_t Revision() const { return listed_.revision; }
    bool CurrentAt(int64_t revision) const { return listed_.revision == revision; }
    // This program's own commit moved the revision: a listing current before it stays so,
    // but its rows are no longer known to be the caller's.
    void OwnCommit(int64_t before, int64_t after);
    // Whether the edits of a listing in this order with these fields can be told: those of
    // the last listing, whose texts are the order's own keys (so that a row whose texts
    // stayed the same kept its place among the others).
    bool Follows(Order order, Field first, Field second) const;
    // The edits that turn the rows listed into those of revision, given the rows changed
    // since (changed: as they are now, in the order, with their keys) and those removed;
    // keysOf gives rows' keys as stored now, probes at a time (PlaceAmong). False when they are too many or cannot
    // be told. The rows of revision are the book's once Adopt is given them.
    bool Update(int64_t revision, const BufferedListing& changed, const std::vector<SortKey>& changedKeys,
                const std::vector<int64_t>& removed, size_t probes, const StoredSortKeys& keysOf,
                std::vector<ListingEdit>* edits, ShownLines* next) const;
    void Adopt(ShownLines&& rows) { listed_ = std::move(rows); }
    const ShownLines& Rows() const { return listed_; }

private:
    bool rowsKnown_ = false;
    Order order_ = Order::Physical;
    Field fields_[2] = {Field::None, Field::None};
    ShownLines listed_;
};

// What changed since the last listing, as the caller is told it: a relist, or the edits
// with the changed rows' texts (none when nothing changed).
struct ToldChanges {
    bool relist = false;
    std::vector<ListingEdit> edits;
    std::unique_ptr<BufferedListing> changed;

    // Calls back once an edit, or once for the relist; a callback's refusal is a stopped
    // listing.
    void Deliver(ChangeCallback callback) const;
};

}  // namespace dirstore
