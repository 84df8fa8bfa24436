// What the server backend's parts share: the tags' indexes and the key columns.
#pragma once

#include <string>

#include "core/backend.h"
#include "core/store.h"
#include "server/odbc_connection.h"

namespace dirstore {
// The backend's own: another backend has its own of the same names.
namespace server_schema {


extern const TagIndex kTags[3];
const TagIndex& TagOf(Order order);
extern const char* const kColumns[4];

// The history's moment of a change (the transaction's, in milliseconds since 1970, UTC) and
// who made it (the role and the client's address), as SQL.
extern const char kKeptAt[];
extern const char kKeptBy[];
// The start of an INSERT of a kept change with no row before it: its values are at, who,
// kind, the row, the three shown keys and 0.
extern const char kKeepColumns[];

// A key column as read: up to a key's 64 bytes, and the length the driver gave.
struct KeyColumn {
    char bytes[64];
    SQLLEN length;
};
// A key column's bytes (at most a key's 64).
std::string KeyAt(OdbcStatement& row, SQLUSMALLINT column);

}  // namespace server_schema
}  // namespace dirstore
