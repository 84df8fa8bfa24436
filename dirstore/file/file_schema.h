// What the file backend's parts share: the tags' indexes, the tables' text, the mapping of
// the file for a walk of all of it.
#pragma once

#include <cstdint>
#include <string>

#include "core/backend.h"
#include "core/store.h"
#include "file/sqlite_handle.h"
#include "core/record_keys.h"
#include "phonebook.h"

namespace dirstore {
// The backend's own: another backend has its own of the same names.
namespace file_schema {


// Letter case is ignored in the order; the rowid last keeps equal keys in physical order.
extern const TagIndex kTags[3];
const TagIndex& TagOf(Order order);

// Each tag's column of the checks of its keys (KeyCheck), in the tags' order.
extern const char* const kKeyChecks[3];

// The columns of the keys, in the order of RecordKeys.
extern const char* const kColumns[4];

extern const char kCreateTables[];
// What tells other programs the changes since a revision: each row's revision of its last
// write or mark, the rows each pack removed, and the revision from which on both are
// complete (a book brought to this version, or whose record of removed rows was cut).
extern const char kChangeTables[];
// A change made by anything but this store's writers (which name their revision in
// changes_told.writing while they write) is not told row by row: it cuts the record, so that
// every program lists the book anew, until this store's next writer starts the record again.
extern const char kUntoldChanges[];

// Each change this store makes, with the row as it was before it (version 5), and the book's
// kept days with the moment from which on every change is kept.
extern const char kHistoryTables[];

// The change counter is the low half of a revision, the file's identity the high one.
constexpr int64_t kCounterMask = 0xFFFFFFFF;

inline uint32_t BigEndian32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Binds the record's keys to ?1..?4 and its checksum to the given parameter.
void BindKeysAndChecksum(Query& query, const PhoneBookRecord& record, int checksumParameter);
// Binds the checks of the row's keys, each tag's, to three parameters from the given one on.
void BindKeyChecks(Query& query, int64_t row, const RecordKeys& keys, int firstParameter);

// A mapping of the file while one statement walks all of it (the integrity check, a count
// or a scan of the table): under Wine such a walk takes several times longer through the
// file's reads. The mapping goes before the walk returns, still under the transaction's
// lock (SQLite unmaps at once when the size goes back to 0 while no statement runs): on
// Windows a mapped file cannot be cut, so another program could not roll back a hot
// journal. Where no mapping can be had (a 32-bit process short of address space) SQLite
// reads the file as before. Made before the walk's Query, so that it goes after it.
// A mapping of a whole book of any size, for a walk that reads wherever it lies, where the
// address space allows one (a 32-bit process keeps to the usual size).
constexpr const char* kLargeMapping = sizeof(void*) == 8 ? "2147418112" : "268435456";

class WholeFileMapping {
public:
    explicit WholeFileMapping(const Database& db, const char* size = "268435456") : db_(db)
    {
        db_.Execute(("PRAGMA mmap_size = " + std::string(size)).c_str());
    }
    ~WholeFileMapping() { sqlite3_exec(db_.Get(), "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr); }
    WholeFileMapping(const WholeFileMapping&) = delete;
    WholeFileMapping& operator=(const WholeFileMapping&) = delete;

private:
    const Database& db_;
};

}  // namespace file_schema
}  // namespace dirstore
