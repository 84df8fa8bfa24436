// Link files: a small text file that names a phone book on a server instead of holding
// one. Plain C++, so that it also builds natively for fuzzing.
//
//     [Server phone book]
//     Connection=DSN=office-phones
#pragma once

#include <string>
#include <string_view>

namespace dirstore {

// The first line that makes a file a link file.
constexpr std::string_view kLinkFileMarker = "[Server phone book]";

// Whether the start of a file is a link file's first line.
bool IsLinkFile(std::string_view start);

struct LinkFile {
    // NoConnection: no Connection line, or one that names neither a DSN nor a driver.
    // RefusedKey: a password, a key that is not allowed, or a value that is not what its
    // key may be.
    enum Verdict { Valid, NoConnection, RefusedKey };
    Verdict verdict;
    // When Valid, the connection string built anew from the checked values alone, each
    // key once, in the order of kBuiltKeys; nothing else of the file.
    std::string connection;
};

// The keys a built connection string may hold, in its order: the data source or the
// driver, where the server is and how it is reached, the database and the user, and the
// store's own Schema (the book's schema in the database).
constexpr std::string_view kBuiltKeys[] = {"DSN", "Driver", "Server", "Port", "Database", "UID", "SSLmode", "Schema"};

// Reads a whole link file. Lines are "Key=Value" (keys in any case); blank lines and
// lines starting with ';' or '#' are ignored, and so are keys other than Connection and
// a password line (PWD= or Password=), which is refused.
LinkFile ParseLinkFile(std::string_view text);

// Checks an ODBC connection string as a link file's Connection holds it: each key one of
// the allowed ones (kBuiltKeys, Servername for Server, User or Username for UID, and
// Description, which is not passed on), each value what its key may be (a host name, a
// port number, a database, role or schema name, an SSL mode of libpq's, a driver's or data
// source's registered name, never a path); a key given twice takes its last value.
LinkFile CheckConnection(std::string_view connection);

// A key's value in an ODBC connection string (braces taken off), empty when it has none;
// and the connection string without that key.
std::string KeyValue(std::string_view connection, std::string_view key);
std::string WithoutKey(std::string_view connection, std::string_view key);

}  // namespace dirstore
