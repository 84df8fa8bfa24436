// A book's kept changes through the store's history.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "book.h"
#include "dirstore.h"

namespace pbook {

// Hands each kept change to visit, newest first: every entry's, or (recordId not null)
// those of the entry that had that record ID before or after a change; since 0, or only
// those at or after it; kinds as ENUMPHONEBOOKHISTORY takes them. An empty file has none.
// What visit throws comes out once the listing is over.
WORD ListHistory(const FileName& book, const char* recordId, int64_t since, DWORD kinds,
                 const std::function<void(const PhoneBookChange&)>& visit);

// "added", "changed", "deleted", "removed" (by a pack) or "restored".
std::string KindWord(WORD kind);

}  // namespace pbook
