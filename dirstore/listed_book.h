// What this program last listed of a book, so that what others changed since can be told
// as edits of that listing: the revision it was listed at (apart from the positions'
// baseline, which a find or a count renews as well), and its rows in their order with
// what was shown of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listing.h"
#include "store.h"

namespace dirstore {

struct ListingEdit {
    WORD change;     // PHONEBOOK_CHANGE_*
    DWORD position;  // 1-based, in the listing as the edits before it left it
    size_t row;      // the row's index in the new listing, for an insert or a replace
    std::string recordId;
};

class ListedBook {
public:
    // A listing the caller was given, taken at revision.
    void Listed(int64_t revision, Order order, Field first, Field second, const Listing& listing);
    bool CurrentAt(int64_t revision) const { return revision_ == revision; }
    // This program's own commit moved the revision: a listing current before it stays so,
    // but its rows are no longer known to be the caller's.
    void OwnCommit(int64_t before, int64_t after);
    // Whether the edits of a listing in this order with these fields can be told: those of
    // the last listing, whose texts are the order's own keys (so that a row whose texts
    // stayed the same kept its place among the others).
    bool Follows(Order order, Field first, Field second) const;
    // The edits that turn the rows listed into now's, which become the rows listed at
    // revision; false (nothing changed) when they are too many or cannot be told.
    bool Update(int64_t revision, const Listing& now, std::vector<ListingEdit>* edits);

private:
    int64_t revision_ = -1;
    bool rowsKnown_ = false;
    Order order_ = Order::Physical;
    Field fields_[2] = {Field::None, Field::None};
    std::vector<int64_t> rows_;
    std::vector<uint64_t> shown_;
};

// Tells the caller to list the book again; a callback's refusal is a stopped listing.
void RequestRelist(ChangeCallback callback);
// Calls back once an edit with the new listing's texts.
void DeliverEdits(const std::vector<ListingEdit>& edits, const Listing& listing, ChangeCallback callback);

}  // namespace dirstore
