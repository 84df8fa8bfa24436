// Entries and books for pbook's tests.
#include "pbook_fixture.h"

#include <windows.h>

#include <cstring>

#include "dirstore.h"
#include "pbook/moment.h"
#include "test_paths.h"

namespace {

// Builds records, compares them and reads books back through the store for pbook's tests. The
// store hands over entries and changes by callback: ReadAll and History pass their own vector as
// the context, while CollectMark gets no context, so Entries points marks at its local vector for
// the length of one listing. Two listings must therefore not run at once. WaitPastNewestChange
// builds on History to keep the moments of successive changes apart.
std::vector<bool>* marks = nullptr;

// Entries relies on one call for each physical entry, in order: element i then holds the mark of
// position i + 1.
WORD WINAPI CollectMark(char*, char*, WORD flag)
{
    marks->push_back(flag != 0);
    return 0;
}

// Copies the record, since the vector outlives the call. A damaged status fails the test but the
// entry is still kept, so the reading goes on.
WORD WINAPI CollectEntry(void* context, DWORD, WORD flag, WORD status, const char*, const PhoneBookRecord* record)
{
    EXPECT_EQ(status, DIRSTORE_OK) << "an entry read damaged";
    static_cast<std::vector<ReadEntry>*>(context)->push_back({flag, *record});
    return 0;
}

// Building a std::string from a null pointer is undefined, so a text that is absent becomes an
// empty one.
std::string TextOf(const char* text)
{
    return text ? text : "";
}

WORD WINAPI CollectChange(void* context, const PhoneBookChange* change)
{
    // Filled by position: the four texts must stay in the order StoredChange declares them, as a
    // swap would still compile.
    static_cast<std::vector<StoredChange>*>(context)->push_back({change->number, change->when, change->kind,
                                                                 TextOf(change->who), TextOf(change->recordId),
                                                                 TextOf(change->lastName), TextOf(change->firstName)});
    return 0;
}

}  // namespace

bool SameBytes(const PhoneBookRecord& a, const PhoneBookRecord& b)
{
    // Bytes behind a text's terminator count too, so two records that read alike can still differ
    // here.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string At(LONGLONG when)
{
    return pbook::FormatMoment(when);
}

bool SameRecords(const std::vector<PhoneBookRecord>& a, const std::vector<PhoneBookRecord>& b,
                 std::string* difference)
{
    if (a.size() != b.size()) {
        *difference = std::to_string(a.size()) + " records against " + std::to_string(b.size());
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The message names only the record IDs; the same ID on both sides means that some other
        // field differs.
        if (!SameBytes(a[i], b[i])) {
            *difference = "record " + std::to_string(i + 1) + ": " + a[i].recordId + " against " + b[i].recordId;
            return false;
        }
    }
    return true;
}

PhoneBookRecord MakeEntry(const char* recordId, const char* lastName, const char* firstName, const char* company,
                          std::vector<TestPhone> phones)
{
    // Zeroing the whole record gives the unused bytes a known value, which the byte comparisons
    // need.
    PhoneBookRecord record{};
    lstrcpynA(record.recordId, recordId, sizeof record.recordId);
    lstrcpynA(record.lastName, lastName, sizeof record.lastName);
    lstrcpynA(record.firstName, firstName, sizeof record.firstName);
    lstrcpynA(record.company, company, sizeof record.company);
    for (const TestPhone& phone : phones) {
        // phoneCount starts at 0 and serves as the next free slot, so the caller must pass no more
        // phones than the record has slots.
        PhoneEntry& slot = record.phones[record.phoneCount++];
        lstrcpynA(slot.number, phone.number, sizeof slot.number);
        slot.typeCode = phone.typeCode;
        lstrcpynA(slot.location, phone.location, sizeof slot.location);
    }
    // The export tests expect no loss line for an entry with these settings, and one as soon as
    // baudRate is 57600. Changing a value here can change what export prints.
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

// A failed ASSERT leaves only this function: later entries are not added, but the calling test
// runs on.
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
    // listed dies with this function, so the pointer must not outlive the listing.
    marks = nullptr;
    EXPECT_EQ(status, DIRSTORE_OK) << "listing " << book;
    std::vector<PhoneBookRecord> entries;
    // Positions start at 1 and count marked entries too: with the second of three marked,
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

std::vector<ReadEntry> PbookTest::ReadAll(const std::string& book)
{
    std::vector<ReadEntry> entries;
    EXPECT_EQ(READPHONEBOOKENTRIES(book.c_str(), CollectEntry, &entries), DIRSTORE_OK) << "reading " << book;
    return entries;
}

std::vector<PhoneBookRecord> PbookTest::Unmarked(const std::vector<ReadEntry>& entries)
{
    std::vector<PhoneBookRecord> records;
    for (const ReadEntry& entry : entries) {
        if (!entry.flag)
            records.push_back(entry.record);
    }
    return records;
}

std::vector<StoredChange> PbookTest::History(const std::string& book)
{
    std::vector<StoredChange> changes;
    EXPECT_EQ(ENUMPHONEBOOKHISTORY(book.c_str(), nullptr, 0, 0, CollectChange, &changes), DIRSTORE_OK)
        << "the history of " << book;
    return changes;
}

void PbookTest::WaitPastNewestChange(const std::string& book)
{
    std::vector<StoredChange> changes = History(book);
    ASSERT_FALSE(changes.empty()) << book << " keeps no change";
    // Leaves only when the clock is strictly past the newest change. With that change at T, the
    // next one falls at T + 1 or later, so its moment less 1 ms still includes the change at T.
    for (;;) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER ticks;
        ticks.LowPart = now.dwLowDateTime;
        ticks.HighPart = now.dwHighDateTime;
        // 100 ns from 1601-01-01, as milliseconds from 1970-01-01.
        if (static_cast<LONGLONG>(ticks.QuadPart / 10000) - 11644473600000LL > changes.front().when)
            return;
        Sleep(1);
    }
}
