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
    // RefusedKey: a password, or any connection key that is not one of kConnectionKeys.
    enum Verdict { Valid, NoConnection, RefusedKey };
    Verdict verdict;
    std::string connection;  // the ODBC connection string, when Valid
};

// The keys a link file's connection string may hold, in any case: the data source or the
// driver, where the server is and how it is reached, the database and the user, and the
// store's own Schema (the book's schema in the database). Anything else the driver would
// pass on (pqopt, ConnSettings ...) may carry a password or SQL of its own: refused.
constexpr std::string_view kConnectionKeys[] = {"DSN",      "Driver",   "Description", "Server", "Servername",
                                               "Port",     "Database", "UID",         "User",   "Username",
                                               "SSLmode",  "Schema"};

// Reads a whole link file. Lines are "Key=Value" (keys in any case); blank lines and
// lines starting with ';' or '#' are ignored, and so are keys other than Connection and
// a password line (PWD= or Password=), which is refused.
LinkFile ParseLinkFile(std::string_view text);

// Whether every key of an ODBC connection string is one of kConnectionKeys.
bool OnlyAllowedKeys(std::string_view connection);

// A key's value in an ODBC connection string (braces taken off), empty when it has none;
// and the connection string without that key.
std::string KeyValue(std::string_view connection, std::string_view key);
std::string WithoutKey(std::string_view connection, std::string_view key);

}  // namespace dirstore
