// Changes told as edits of what this program last listed.
#include "core/last_listing.h"

#include <algorithm>
#include <cstdint>

#include "dirstore.h"

namespace dirstore {
namespace {

// Tells what changed in a book as edits of the rows the caller was last shown. Listed keeps those
// rows with a hash of what each showed. Update takes the changed rows out, places them again among
// the rows that stayed, and walks the old and new lists together to write the edits, which
// ToldChanges::Deliver hands to the callback. Update leaves the kept rows alone, so its result
// must go to Adopt before later edits can build on it. After OwnCommit, only another Listed makes
// Follows true again.
bool OrdersOwnFields(Order order, Field first, Field second)
{
    // Listed by name but showing only last names, a row whose first name changes would move while
    // its text stays the same, and Update could not tell that as an edit.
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

// What a row showed, by row id, for the few rows that changed.
class ShownRows {
public:
    void Add(int64_t row, uint64_t shown, size_t index = 0) { rows_.push_back({row, shown, index}); }
    // Needed after the last Add and before a lookup, because Find is a binary search.
    void Sort() { std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.row < b.row; }); }
    // 0 for a row not among them.
    uint64_t ShownHash(int64_t row) const { return Find(row) ? Find(row)->shown : 0; }
    // The row must be among those added, as the result of Find is not checked; Update asks only
    // for changed rows, which are all in after.
    size_t Index(int64_t row) const { return Find(row)->index; }

private:
    struct Row {
        int64_t row;
        uint64_t shown;
        size_t index;
    };
    const Row* Find(int64_t row) const
    {
        auto found = std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& a, int64_t b) { return a.row < b; });
        return found != rows_.end() && found->row == row ? &*found : nullptr;
    }
    std::vector<Row> rows_;
};

}  // namespace

void LastListing::Listed(int64_t revision, Order order, Field first, Field second, const BufferedListing& listing)
{
    order_ = order;
    fields_[0] = first;
    fields_[1] = second;
    listed_.revision = revision;
    // Copies the ids, so this has to run before TakeRowids moves them out of the listing.
    listed_.rows = listing.Rowids();
    listed_.shown.resize(listed_.rows.size());
    for (size_t i = 0; i < listed_.rows.size(); ++i)
        listed_.shown[i] = listing.ShownHash(i);
    // Add hashes keys only in a tag's order and only for rows that came with keys. A list of
    // another length could not be matched to the rows, so it is dropped whole.
    bool hashed = listing.KeyHashes().size() == listed_.rows.size();
    listed_.keyHashes = hashed ? listing.KeyHashes() : std::vector<uint32_t>();
    rowsKnown_ = true;
}

void LastListing::OwnCommit(int64_t before, int64_t after)
{
    ShownLines none;
    // Listed at 7, a commit from 7 to 8 makes it 8. Listed at 5, it stays 5, so the change another
    // program made in between still shows.
    none.revision = listed_.revision == before ? after : listed_.revision;
    listed_ = std::move(none);
    rowsKnown_ = false;
}

bool LastListing::Follows(Order order, Field first, Field second) const
{
    return rowsKnown_ && order == order_ && first == fields_[0] && second == fields_[1] &&
           OrdersOwnFields(order, first, second);
}

bool LastListing::Update(int64_t revision, const BufferedListing& changed, const std::vector<SortKey>& changedKeys,
                        const std::vector<int64_t>& removed,
                        size_t probes, const StoredSortKeys& keysOf, std::vector<ListingEdit>* edits,
                        ShownLines* next) const
{
    const std::vector<int64_t>& rows = listed_.rows;
    const std::vector<int64_t>& moved = changed.Rowids();
    // Rows new to the book are in here too; they match nothing in the old list and do no harm.
    std::vector<int64_t> gone(moved);
    gone.insert(gone.end(), removed.begin(), removed.end());
    std::sort(gone.begin(), gone.end());
    auto isGone = [&](int64_t row) { return std::binary_search(gone.begin(), gone.end(), row); };

    // The rows that stayed keep their order; what they showed before, of those that left.
    ShownRows before, after;
    std::vector<int64_t> stayed;
    std::vector<uint64_t> stayedShown;
    std::vector<uint32_t> stayedHashes;
    // Hashes are carried on only when both sides have them for every row; otherwise the new rows
    // go without, and PlaceAmong searches without them.
    bool hashed = listed_.keyHashes.size() == rows.size() && changed.KeyHashes().size() == moved.size();
    stayed.reserve(rows.size());
    stayedShown.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isGone(rows[i])) {
            before.Add(rows[i], listed_.shown[i]);
            continue;
        }
        stayed.push_back(rows[i]);
        stayedShown.push_back(listed_.shown[i]);
        if (hashed)
            stayedHashes.push_back(listed_.keyHashes[i]);
    }
    before.Sort();

    // Each changed row goes where its key puts it among those that stayed: the changed
    // rows come in the order's order, so each place is at or after the one before.
    std::vector<size_t> places(moved.size());
    size_t from = 0;
    for (size_t j = 0; j < moved.size(); ++j) {
        size_t place = order_ == Order::Physical
                           ? std::lower_bound(stayed.begin() + from, stayed.end(), moved[j]) - stayed.begin()
                           : PlaceAmong(order_, stayed, hashed ? &stayedHashes : nullptr, SIZE_MAX, from, changedKeys[j],
                                        moved[j], probes, keysOf);
        if (place == SIZE_MAX)
            return false;
        // The next search starts at this same place, not one after it, because stayed does not
        // grow here and several changed rows may share a place.
        places[j] = from = place;
        after.Add(moved[j], changed.ShownHash(j), j);
    }
    after.Sort();
    ShownLines listedNow;
    listedNow.revision = revision;
    std::vector<int64_t>& now = listedNow.rows;
    std::vector<uint64_t>& nowShown = listedNow.shown;
    std::vector<uint32_t>& nowHashes = listedNow.keyHashes;
    now.reserve(stayed.size() + moved.size());
    nowShown.reserve(stayed.size() + moved.size());
    // Runs one step past the last row that stayed, so that rows placed at the end are taken in.
    // With stayed 10, 20, 30 and places 1, 1, 3 the result is 10, two changed rows, 20, 30 and the
    // third.
    for (size_t i = 0, j = 0; i <= stayed.size(); ++i) {
        for (; j < moved.size() && places[j] == i; ++j) {
            now.push_back(moved[j]);
            nowShown.push_back(changed.ShownHash(j));
            if (hashed)
                nowHashes.push_back(changed.KeyHashes()[j]);
        }
        if (i == stayed.size())
            break;
        now.push_back(stayed[i]);
        nowShown.push_back(stayedShown[i]);
        if (hashed)
            nowHashes.push_back(stayedHashes[i]);
    }

    // One walk through both: a row that changed but shows the same stays where it was.
    auto left = [&](int64_t row) { return isGone(row) && before.ShownHash(row) != after.ShownHash(row); };
    edits->clear();
    size_t a = 0, b = 0;
    DWORD line = 0;
    // line counts the rows of the listing as the edits so far leave it. From rows 1, 2, 3 to 1, 4,
    // 3, row 1 makes it 1, then come a removal at 2 and an insert at 2, and row 3 makes it 3.
    while (a < rows.size() || b < now.size()) {
        bool out = a < rows.size() && left(rows[a]);
        bool in = b < now.size() && left(now[b]);
        if (out && in && rows[a] == now[b]) {
            // Only a row met on both sides at once is replaced; one that moved gives a removal and
            // an insert. The record ID is left empty here, and Deliver passes on what the edit
            // then holds.
            edits->push_back({PHONEBOOK_CHANGE_REPLACE, ++line, after.Index(now[b++]), {}});
            ++a;
        } else if (out) {
            // line does not advance, since the next row moves up into the place left free.
            edits->push_back({PHONEBOOK_CHANGE_REMOVE, line + 1, 0, {}});
            ++a;
        } else if (in) {
            edits->push_back({PHONEBOOK_CHANGE_INSERT, ++line, after.Index(now[b++]), {}});
        } else if (a < rows.size() && b < now.size() && rows[a] == now[b]) {
            ++a, ++b, ++line;
        } else {
            return false;  // the orders disagree: only a new listing is sound
        }
        // Counts edits, not rows, so a row that moved counts twice.
        if (edits->size() > kMostEdits)
            return false;
    }
    *next = std::move(listedNow);
    return true;
}

void ToldChanges::Deliver(ChangeCallback callback) const
{
    if (relist) {
        if (callback(PHONEBOOK_CHANGE_RELIST, 0, nullptr, nullptr, nullptr, 0) != 0)
            Fail(DIRSTORE_LISTING_STOPPED);
        return;
    }
    std::string first, second;
    // Each position holds only after the edits before it, so the order must be kept. A refusal
    // stops at once, with the earlier edits already told.
    for (const ListingEdit& edit : edits) {
        WORD status;
        if (edit.change == PHONEBOOK_CHANGE_REMOVE) {
            status = callback(edit.change, edit.position, nullptr, nullptr, nullptr, 0);
        } else {
            // Writable copies, as a listing gives.
            const char* texts[2] = {changed->First(edit.row), changed->Second(edit.row)};
            // Copies the whole padded slot, so the callback may write up to the field's size. A
            // first field not listed becomes an empty string, while a second one is passed as
            // null.
            first.assign(texts[0] ? texts[0] : "", texts[0] ? changed->FirstSize() : 1);
            second.assign(texts[1] ? texts[1] : "", texts[1] ? changed->SecondSize() : 1);
            status = callback(edit.change, edit.position, &first[0], texts[1] ? &second[0] : nullptr,
                              edit.recordId.c_str(), changed->Flag(edit.row));
        }
        if (status != 0)
            Fail(DIRSTORE_LISTING_STOPPED);
    }
}

}  // namespace dirstore
