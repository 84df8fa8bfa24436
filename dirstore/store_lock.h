// The store's calls take turns: the books and what was seen of them are the process's
// own, used by one thread at a time. A callback that calls the store again re-enters on
// the same thread. A book's connection that no call used for about a second is closed by
// a thread of the store's own, so that an idle program never keeps another from renaming,
// replacing or deleting the book.
#pragma once

#include <windows.h>

namespace dirstore {

// How long a connection stays open after the last call.
constexpr DWORD kIdleClose = 1000;

class StoreLock {
public:
    StoreLock();
    // Notes the end of a call, from which the idle time counts.
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
};

}  // namespace dirstore
