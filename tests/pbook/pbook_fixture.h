// Phone books and files of each pbook test's own, and pbook run on them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pbook_process.h"
#include "phonebook.h"

struct TestPhone {
    const char* number;
    uint16_t typeCode;
    const char* location;
};

// A sound entry (check finds nothing wrong with it): its names, company and phones, the
// serial line 2400/N/8/1. Texts are code page 1252.
PhoneBookRecord MakeEntry(const char* recordId, const char* lastName, const char* firstName, const char* company,
                          std::vector<TestPhone> phones = {{"555-0100", 0, "Work"}});

// An entry as READPHONEBOOKENTRIES hands it over.
struct ReadEntry {
    WORD flag;  // 1: marked deleted
    PhoneBookRecord record;
};

// A kept change as ENUMPHONEBOOKHISTORY gives it.
struct StoredChange {
    LONGLONG number;
    LONGLONG when;
    WORD kind;
    std::string who;
    std::string recordId;
    std::string lastName;
    std::string firstName;
};

// Whether two records are the same, byte for byte.
bool SameBytes(const PhoneBookRecord& a, const PhoneBookRecord& b);

// A moment as pbook prints it and reads it back (UTC, to the millisecond).
std::string At(LONGLONG when);

class PbookTest : public testing::Test {
protected:
    // A file of the test's own folder, as a Windows path.
    std::string PathOf(const std::string& name) const;
    std::string Book() const { return PathOf("phones.pbk"); }

    // Appends entries through the store; fails the test on a nonzero status.
    void AddEntries(const std::string& book, const std::vector<PhoneBookRecord>& entries);
    // The entries of a book not marked deleted, read through the store, in physical order.
    std::vector<PhoneBookRecord> Entries(const std::string& book);
    // Every entry, marked ones included, in physical order, in one reading of the book.
    std::vector<ReadEntry> ReadAll(const std::string& book);
    // The unmarked records of a reading, in its order.
    static std::vector<PhoneBookRecord> Unmarked(const std::vector<ReadEntry>& entries);
    // The book's kept changes, newest first.
    std::vector<StoredChange> History(const std::string& book);
    // Waits until the clock has passed the book's newest kept change, so that the next
    // change has a moment of its own that a moment between the two tells apart.
    void WaitPastNewestChange(const std::string& book);
};

// Whether two lists of records are the same, byte for byte, in the same order; the first
// difference in *difference.
bool SameRecords(const std::vector<PhoneBookRecord>& a, const std::vector<PhoneBookRecord>& b,
                 std::string* difference);

// Context for a failure: the run's status and both of its outputs.
std::string Described(const PbookRun& run);
