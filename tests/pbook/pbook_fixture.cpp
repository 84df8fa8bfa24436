// Entries and books for pbook's tests.
#include "pbook_fixture.h"

#include <windows.h>

#include "dirstore.h"
#include "test_paths.h"

namespace {

// Builds phone book records for the tests, adds them to books through the store's own functions
// and reads books back. Reading takes two steps: Entries first lists the book, with CollectMark
// noting one flag for each entry, and then fetches by position the entries whose flag is zero. The
// callback has no parameter for the caller's data, so this pointer carries the list to it and is
// set only while the listing runs.
std::vector<bool>* marks = nullptr;

// Keeps a mark for flagged entries too, because the index in the list must stay in step with the
// entry's position in the book.
WORD WINAPI CollectMark(char*, char*, WORD flag)
{
    marks->push_back(flag != 0);
    return 0;
}

}  // namespace

PhoneBookRecord MakeEntry(const char* recordId, const char* lastName, const char* firstName, const char* company,
                          std::vector<TestPhone> phones)
{
    // Starts from all zeros, so phoneCount begins at 0 and fields not set below stay empty.
    // lstrcpynA cuts text that is too long and still ends it with a null.
    PhoneBookRecord record{};
    lstrcpynA(record.recordId, recordId, sizeof record.recordId);
    lstrcpynA(record.lastName, lastName, sizeof record.lastName);
    lstrcpynA(record.firstName, firstName, sizeof record.firstName);
    lstrcpynA(record.company, company, sizeof record.company);
    for (const TestPhone& phone : phones) {
        PhoneEntry& slot = record.phones[record.phoneCount++];
        lstrcpynA(slot.number, phone.number, sizeof slot.number);
        slot.typeCode = phone.typeCode;
        lstrcpynA(slot.location, phone.location, sizeof slot.location);
    }
    record.hostWord885 = 40;
    record.baudRate = 2400;
    record.dataBits = 8;
    record.flowControl = 2;
    lstrcpyA(record.emulationFile, "ansi.emu");
    record.localEcho = 1;
    record.breakTime = 40;
    lstrcpyA(record.protocolName, "ZMODEM");
    record.asciiTabWidth = 8;
    record.defaultConnect = 1;
    record.autoZmodemDownload = 1;
    return record;
}

std::string PbookTest::PathOf(const std::string& name) const
{
    return TestFolder() + name;
}

// ASSERT_EQ needs a function that returns void. On a failure it leaves this function at the first
// bad entry, but the calling test goes on.
void PbookTest::AddEntries(const std::string& book, const std::vector<PhoneBookRecord>& entries)
{
    for (const PhoneBookRecord& entry : entries)
        ASSERT_EQ(ADDPHONEBOOKENTRY(book.c_str(), &entry), DIRSTORE_OK) << "adding " << entry.recordId;
}

std::vector<PhoneBookRecord> PbookTest::Entries(const std::string& book)
{
    std::vector<bool> listed;
    marks = &listed;
    WORD status = TELVANEENUMENTRIES(book.c_str(), CollectMark, GETPHONEBOOKFIELD(0), nullptr, nullptr);
    marks = nullptr;
    EXPECT_EQ(status, DIRSTORE_OK) << "listing " << book;
    std::vector<PhoneBookRecord> entries;
    // Positions start at 1 and the marks at 0. With A, a deleted B and C the marks are 0, 1, 0, so
    // positions 1 and 3 are read.
    for (DWORD position = 1; position <= listed.size(); ++position) {
        if (listed[position - 1])
            continue;
        PhoneBookRecord record;
        EXPECT_EQ(GETPHONEBOOKENTRY(book.c_str(), position, &record, nullptr), DIRSTORE_OK) << "position " << position;
        entries.push_back(record);
    }
    return entries;
}

std::string Described(const PbookRun& run)
{
    return "status " + std::to_string(run.status) + "\n--- standard output:\n" + run.out + "--- standard error:\n" +
           run.err;
}
