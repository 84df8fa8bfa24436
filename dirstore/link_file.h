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
    enum Verdict { Valid, NoConnection, HoldsPassword };
    Verdict verdict;
    std::string connection;  // the ODBC connection string, when Valid
};

// Reads a whole link file. Lines are "Key=Value" (keys in any case); blank lines and
// lines starting with ';' or '#' are ignored, and so are keys other than Connection.
LinkFile ParseLinkFile(std::string_view text);

// Whether an ODBC connection string names a password (PWD= or Password=, in any case).
bool NamesPassword(std::string_view connection);

}  // namespace dirstore
