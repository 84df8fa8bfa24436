// Entries whose content shows which write made them, and a phone book read back whole.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dirstore.h"

// An entry whose last name repeats its record ID and whose comments say which write made
// it; every other byte is a fixed pattern. So a record that lands under another entry, a
// mix of two records or a lost byte shows.
PhoneBookRecord FaultRecord(const std::string& recordId, const std::string& comments);

struct BookEntry {
    std::string id;
    std::string comments;
    bool marked;
    bool operator==(const BookEntry& other) const
    {
        return id == other.id && comments == other.comments && marked == other.marked;
    }
};
std::ostream& operator<<(std::ostream& out, const BookEntry& entry);

// Every entry in physical order, read through the store: the listing for the marks, then
// each position. The status is that of the first call that failed; problem says what was
// wrong with a record that is not a FaultRecord, or with the listing.
WORD ReadBook(const std::string& path, std::vector<BookEntry>* entries, std::string* problem);

// The stores the fault tests run on: a phone book file, and a server book.
enum class FaultStore { File, Server };
std::string FaultStoreName(const testing::TestParamInfo<FaultStore>& info);
#define ON_EACH_FAULT_STORE(suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, testing::Values(FaultStore::File, FaultStore::Server), FaultStoreName)

// The running test's book: a file in its folder, or a link file there to a new, empty
// server book.
std::string FaultBookPath(FaultStore store);

// What SQLite's PRAGMA integrity_check says of the file: "ok" when it is sound.
std::string IntegrityCheck(const std::string& path);
