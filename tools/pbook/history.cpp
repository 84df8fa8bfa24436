// Reading a book's history through ENUMPHONEBOOKHISTORY.
#include "history.h"

#include <exception>

namespace pbook {
namespace {

struct Listing {
    const std::function<void(const PhoneBookChange&)>* visit;
    std::exception_ptr failure;  // what the visit could not do, thrown after the listing
};

// Called by the store: no exception may pass back into it.
WORD WINAPI VisitChange(void* context, const PhoneBookChange* change) noexcept
{
    Listing& listing = *static_cast<Listing*>(context);
    try {
        (*listing.visit)(*change);
        return 0;
    } catch (...) {
        listing.failure = std::current_exception();
        return 1;
    }
}

}  // namespace

WORD ListHistory(const FileName& book, const char* recordId, int64_t since, DWORD kinds,
                 const std::function<void(const PhoneBookChange&)>& visit)
{
    // The store takes no empty file, and an empty file has seen no change.
    if (IsEmptyFile(book))
        return DIRSTORE_OK;
    Listing listing{&visit, nullptr};
    WORD status = ENUMPHONEBOOKHISTORY(book.ansi.c_str(), recordId, since, kinds, VisitChange, &listing);
    if (listing.failure)
        std::rethrow_exception(listing.failure);
    return status;
}

std::string KindWord(WORD kind)
{
    switch (kind) {
    case PHONEBOOK_HISTORY_ADDED: return "added";
    case PHONEBOOK_HISTORY_CHANGED: return "changed";
    case PHONEBOOK_HISTORY_DELETED: return "deleted";
    case PHONEBOOK_HISTORY_REMOVED: return "removed";
    case PHONEBOOK_HISTORY_RESTORED: return "restored";
    default: return "kind " + std::to_string(kind);
    }
}

}  // namespace pbook
