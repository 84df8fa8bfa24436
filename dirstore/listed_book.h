// What this program last listed of a book: the revision it was listed at, apart from the
// positions' baseline (which a find or a count renews as well), so that "changed since it
// was shown" is measured from the listing itself.
#pragma once

#include <cstdint>

#include "store.h"

namespace dirstore {

class ListedBook {
public:
    void Listed(int64_t revision) { revision_ = revision; }
    bool CurrentAt(int64_t revision) const { return revision_ == revision; }
    // This program's own commit moved the revision: a listing current before it stays so.
    void Advanced(int64_t before, int64_t after)
    {
        if (revision_ == before)
            revision_ = after;
    }

private:
    int64_t revision_ = -1;
};

// Tells the caller to list the book again; a callback's refusal is a stopped listing.
void RequestRelist(ChangeCallback callback);

}  // namespace dirstore
