// Phone books and files of each pbook test's own, and pbook run on them.
#pragma once

#include <gtest/gtest.h>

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

class PbookTest : public testing::Test {
protected:
    // A file of the test's own folder, as a Windows path.
    std::string PathOf(const std::string& name) const;
    std::string Book() const { return PathOf("phones.pbk"); }

    // Appends entries through the store; fails the test on a nonzero status.
    void AddEntries(const std::string& book, const std::vector<PhoneBookRecord>& entries);
    // The entries of a book not marked deleted, read through the store, in physical order.
    std::vector<PhoneBookRecord> Entries(const std::string& book);
};

// Context for a failure: the run's status and both of its outputs.
std::string Described(const PbookRun& run);
