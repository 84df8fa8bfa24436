// The VFS the store opens its books with: the system's, but for rollback journals, which it
// writes in large pieces (see journal_vfs.cpp).
#pragma once

namespace dirstore {

// Its name, registered on first use; null when it cannot be (SQLite's default is used then).
const char* BufferedJournalVfs();

}  // namespace dirstore
