// Changes told as edits of what this program last listed.
#include "listed_book.h"

#include "dirstore.h"

namespace dirstore {

void RequestRelist(ChangeCallback callback)
{
    if (callback(PHONEBOOK_CHANGE_RELIST, 0, nullptr, nullptr, nullptr, 0) != 0)
        Fail(DIRSTORE_LISTING_STOPPED);
}

}  // namespace dirstore
