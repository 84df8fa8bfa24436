// The VFS the store opens its books with: the system's, but writing a book and its rollback
// journal in large pieces (see held_writes_vfs.cpp).
#pragma once

namespace dirstore {

// Its name, registered on first use; null when it cannot be (SQLite's default is used then).
const char* HeldWritesVfs();

}  // namespace dirstore
