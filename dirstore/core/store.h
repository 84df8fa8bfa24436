// What the store's parts share below the exports: statuses, orders, fields, and the book
// a path names (book.h).
#pragma once

#include <windows.h>

#include <cstddef>

#include "phonebook.h"

namespace dirstore {

// Thrown inside the store and caught at every export: no exception leaves the DLL.
struct StoreError {
    WORD status;
};

[[noreturn]] void Fail(WORD status);

// How long a call waits for another program's lock, or for its turn among writers.
constexpr DWORD kLockWait = 2000;

enum class Order { Physical, RecordId, Name, Company };
enum class Field { RecordId, LastName, FirstName, Company, None };

// The orders and fields by the names GETPHONEBOOKTAG and GETPHONEBOOKFIELD give.
bool OrderByTag(const char* tag, Order* order);
bool FieldByName(const char* name, Field* field);
const char* TagName(WORD index);
const char* FieldName(WORD index);
// The size of a field's array in the record, terminator included.
size_t FieldSize(Field field);

using EntryCallback = WORD(WINAPI*)(char* first, char* second, WORD flag);
// PHONEBOOK_CHANGE_* of dirstore.h, a 1-based position, and the entry's texts when it comes in.
using ChangeCallback = WORD(WINAPI*)(WORD change, DWORD position, char* first, char* second, const char* recordId,
                                     WORD flag);

// Whether writes keep their history: always, but in a benchmark that weighs what keeping
// costs beside the same writes without it.
void KeepHistory(bool keep);
bool KeepingHistory();

class Book;

// The book at path, its backend opened (or the book created) when needed. Only the last
// book used keeps its backend open; every book keeps what this program saw of it.
Book& OpenStore(const char* path);
// Closes every book and forgets what was seen of it, as a program started anew.
void CloseCachedStore();
// Closes the backend kept open, if any; what was seen of its book stays. In the store's turn.
void CloseIdleConnection();
// Closes the book's backend if it is the one kept open.
void ReleaseBook(const char* path);
// Whether the book at path may be written: never "no" only because another program holds
// it locked at this moment.
bool IsOurStore(const char* path);

}  // namespace dirstore
