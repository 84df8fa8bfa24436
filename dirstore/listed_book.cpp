// Changes told as edits of what this program last listed.
#include "listed_book.h"

#include <algorithm>

#include "dirstore.h"

namespace dirstore {
namespace {

// Beyond this many changed rows a new listing is cheaper than the edits.
constexpr size_t kMostEdits = 500;

// Row ids are looked up in a table indexed by id while they are this dense.
bool DenseEnough(int64_t largest, size_t rows)
{
    return largest >= 0 && static_cast<uint64_t>(largest) <= 8 * static_cast<uint64_t>(rows) + 4096;
}

// Lets edits be told only when the listed fields are the order's own keys in their own sequence.
// Name passes with LastName then FirstName, but not with those two swapped or with Company;
// otherwise a row could move while the texts shown for it stayed the same.
bool OrdersOwnFields(Order order, Field first, Field second)
{
    switch (order) {
    case Order::RecordId:
        return first == Field::RecordId && second == Field::None;
    case Order::Name:
        return first == Field::LastName && second == Field::FirstName;
    case Order::Company:
        return first == Field::Company && second == Field::None;
    default:
        // Rows keep their physical order whatever changes in them.
        return true;
    }
}

int64_t Largest(const std::vector<int64_t>& rows)
{
    return rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end());
}

}  // namespace

void ListedBook::Listed(int64_t revision, Order order, Field first, Field second, const Listing& listing)
{
    revision_ = revision;
    order_ = order;
    fields_[0] = first;
    fields_[1] = second;
    rows_ = listing.Rowids();
    shown_.resize(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        shown_[i] = listing.Shown(i);
    rowsKnown_ = true;
}

void ListedBook::OwnCommit(int64_t before, int64_t after)
{
    if (revision_ == before)
        revision_ = after;
    rowsKnown_ = false;
    std::vector<int64_t>().swap(rows_);
    std::vector<uint64_t>().swap(shown_);
}

bool ListedBook::Follows(Order order, Field first, Field second) const
{
    return rowsKnown_ && order == order_ && first == fields_[0] && second == fields_[1] &&
           OrdersOwnFields(order, first, second);
}

bool ListedBook::Update(int64_t revision, const Listing& now, std::vector<ListingEdit>* edits)
{
    const std::vector<int64_t>& before = rows_;
    const std::vector<int64_t>& after = now.Rowids();
    int64_t largest = std::max(Largest(before), Largest(after));
    if (!DenseEnough(largest, std::max(before.size(), after.size())))
        return false;
    // What each row showed before and shows now, by row id (0: not listed).
    std::vector<uint64_t> shownBefore(largest + 1, 0), shownAfter(largest + 1, 0);
    for (size_t i = 0; i < before.size(); ++i)
        shownBefore[before[i]] = shown_[i];
    std::vector<uint64_t> shownNow(after.size());
    for (size_t i = 0; i < after.size(); ++i)
        shownAfter[after[i]] = shownNow[i] = now.Shown(i);
    auto left = [&](int64_t row) { return shownAfter[row] != shownBefore[row]; };

    // One walk through both: rows that stayed keep their order among themselves.
    edits->clear();
    size_t a = 0, b = 0;
    DWORD line = 0;
    while (a < before.size() || b < after.size()) {
        bool out = a < before.size() && left(before[a]);
        bool in = b < after.size() && left(after[b]);
        if (out && in && before[a] == after[b]) {
            edits->push_back({PHONEBOOK_CHANGE_REPLACE, ++line, b++, {}});
            ++a;
        } else if (out) {
            edits->push_back({PHONEBOOK_CHANGE_REMOVE, line + 1, 0, {}});
            ++a;
        } else if (in) {
            edits->push_back({PHONEBOOK_CHANGE_INSERT, ++line, b++, {}});
        } else if (a < before.size() && b < after.size() && before[a] == after[b]) {
            ++a, ++b, ++line;
        } else {
            return false;  // the orders disagree: only a new listing is sound
        }
        if (edits->size() > kMostEdits)
            return false;
    }
    revision_ = revision;
    rows_ = after;
    shown_ = std::move(shownNow);
    return true;
}

void RequestRelist(ChangeCallback callback)
{
    if (callback(PHONEBOOK_CHANGE_RELIST, 0, nullptr, nullptr, nullptr, 0) != 0)
        Fail(DIRSTORE_LISTING_STOPPED);
}

void DeliverEdits(const std::vector<ListingEdit>& edits, const Listing& listing, ChangeCallback callback)
{
    std::string first, second;
    for (const ListingEdit& edit : edits) {
        WORD status;
        if (edit.change == PHONEBOOK_CHANGE_REMOVE) {
            status = callback(edit.change, edit.position, nullptr, nullptr, nullptr, 0);
        } else {
            // Writable copies, as a listing gives.
            const char* texts[2] = {listing.First(edit.row), listing.Second(edit.row)};
            first.assign(texts[0] ? texts[0] : "", texts[0] ? listing.FirstSize() : 1);
            second.assign(texts[1] ? texts[1] : "", texts[1] ? listing.SecondSize() : 1);
            status = callback(edit.change, edit.position, &first[0], texts[1] ? &second[0] : nullptr,
                              edit.recordId.c_str(), listing.Flag(edit.row));
        }
        if (status != 0)
            Fail(DIRSTORE_LISTING_STOPPED);
    }
}

}  // namespace dirstore
