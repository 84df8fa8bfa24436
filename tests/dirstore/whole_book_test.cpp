// A whole book read in one read of it, and a save refused when another program changed the
// book since: on phone book files and server phone books.
#include <gtest/gtest.h>

#include <cstring>

#include "messages.h"
#include "other_program.h"
#include "store_fixtures.h"
#include "test_paths.h"

namespace {

struct Delivered {
    DWORD position;
    WORD flag;
    WORD status;
    std::string recordId;
    PhoneBookRecord record;
};

struct Reader {
    std::vector<Delivered> entries;
    size_t stopAfter = 0;              // 0: never stop
    WORD statusOfCallFromCallback = 0;  // what a call back into the store got
    const char* path = nullptr;
};

WORD WINAPI Collect(void* context, DWORD position, WORD flag, WORD status, const char* recordId,
                    const PhoneBookRecord* record)
{
    Reader& reader = *static_cast<Reader*>(context);
    reader.entries.push_back({position, flag, status, recordId, *record});
    if (reader.path) {
        DWORD count = 0;
        reader.statusOfCallFromCallback = GETNUMPHONEBOOKENTRIES(reader.path, &count);
    }
    return reader.stopAfter && reader.entries.size() == reader.stopAfter ? 1 : 0;
}

bool IsZero(const PhoneBookRecord& record)
{
    static const PhoneBookRecord zero{};
    return memcmp(&record, &zero, sizeof record) == 0;
}

class DirstoreWholeBook : public OnEachStore {};

}  // namespace

ON_EACH_STORE(DirstoreWholeBook);

TEST_P(DirstoreWholeBook, deliversEveryEntryInPhysicalOrderWithItsMarkAndRecord)
{
    std::string path = BookPath();
    std::vector<PhoneBookRecord> entries = {Entry("C", "Cole"), Entry("A", "Abel"), Entry("B", "Bach")};
    AddAll(path, entries);
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_OK);

    Reader reader;
    ASSERT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &reader), DIRSTORE_OK);
    ASSERT_EQ(reader.entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Delivered& got = reader.entries[i];
        EXPECT_EQ(got.position, i + 1);
        EXPECT_EQ(got.flag, i == 1 ? 1 : 0) << i;
        EXPECT_EQ(got.status, DIRSTORE_OK);
        EXPECT_EQ(got.recordId, entries[i].recordId);
        EXPECT_EQ(memcmp(&got.record, &entries[i], sizeof got.record), 0) << "entry " << i + 1;
    }
}

TEST_P(DirstoreWholeBook, stopsWhenTheCallbackAsksAndRefusesCallsFromIt)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A"), Entry("B"), Entry("C")});

    Reader stopping;
    stopping.stopAfter = 2;
    EXPECT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &stopping), DIRSTORE_LISTING_STOPPED);
    EXPECT_EQ(stopping.entries.size(), 2u);

    Reader calling;
    calling.path = path.c_str();
    EXPECT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &calling), DIRSTORE_OK);
    EXPECT_EQ(calling.entries.size(), 3u);
    EXPECT_EQ(calling.statusOfCallFromCallback, DIRSTORE_BAD_ARGUMENT);
    // Once the reading is over the store answers again.
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(READPHONEBOOKENTRIES(path.c_str(), nullptr, nullptr), DIRSTORE_BAD_ARGUMENT);
}

TEST_P(DirstoreWholeBook, aDamagedEntryIsDeliveredByItsKeyAndTheReadingSaysDamagedAtTheEnd)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A"), Entry("B"), Entry("C")});
    ChangeDirectly(path, "UPDATE entries SET checksum = checksum + 1 WHERE record_id = 'B'",
                   "UPDATE phone_book_entries SET checksum = checksum + 1 WHERE record_id = 'B'");

    Reader reader;
    EXPECT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &reader), DIRSTORE_DAMAGED);
    ASSERT_EQ(reader.entries.size(), 3u);
    EXPECT_EQ(reader.entries[0].status, DIRSTORE_OK);
    EXPECT_EQ(reader.entries[1].status, DIRSTORE_DAMAGED);
    EXPECT_EQ(reader.entries[1].recordId, "B");
    EXPECT_TRUE(IsZero(reader.entries[1].record));
    EXPECT_EQ(reader.entries[2].status, DIRSTORE_OK);
    EXPECT_EQ(reader.entries[2].recordId, "C");
}

TEST_P(DirstoreWholeBook, savesIfUnchangedOnlyWhenNoOtherProgramChangedTheBookSinceItWasRead)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Abel")});
    Reader reader;
    ASSERT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &reader), DIRSTORE_OK);

    // This program's own save keeps what it read current.
    PhoneBookRecord first = Entry("B", "Bach");
    ASSERT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), &first, 1), DIRSTORE_OK);

    ASSERT_EQ(RunOtherProgram("add", path, "X"), 0u);
    PhoneBookRecord second[] = {Entry("A", "Adams"), Entry("D", "Dunn")};
    EXPECT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), second, 2), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(Ids(path, nullptr), (std::vector<std::string>{"A", "B", "X"}));
    PhoneBookRecord stored{};
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &stored, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(stored.lastName, "Abel");

    // Read again, the same save goes through.
    reader.entries.clear();
    ASSERT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &reader), DIRSTORE_OK);
    EXPECT_EQ(reader.entries.size(), 3u);
    EXPECT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), second, 2), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, nullptr), (std::vector<std::string>{"A", "B", "X", "D"}));
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &stored, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(stored.lastName, "Adams");
}

TEST_P(DirstoreWholeBook, aReadingRenewsTheBaselineOfPositions)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A"), Entry("B")});
    DWORD count = 0;
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    ASSERT_EQ(RunOtherProgram("delete-first", path), 0u);
    PhoneBookRecord record{};
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &record, nullptr), DIRSTORE_CHANGED_ELSEWHERE);

    Reader reader;
    ASSERT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &reader), DIRSTORE_OK);
    ASSERT_EQ(reader.entries.size(), 1u);
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &record, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(record.recordId, "B");
}

TEST(DirstoreWholeContactsFile, isReadInRecordIdOrderAndNeverSaved)
{
    std::string path = TestFolder() + "contacts.csv";
    WriteWholeFile(path, "First Name,Last Name,Mobile Phone\r\nZoe,Zorn,555-0102\r\nAnn,Abel,555-0101\r\n");
    Reader reader;
    ASSERT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &reader), DIRSTORE_OK);
    ASSERT_EQ(reader.entries.size(), 2u);
    EXPECT_EQ(reader.entries[0].recordId, "AAbel");
    EXPECT_STREQ(reader.entries[0].record.lastName, "Abel");
    EXPECT_EQ(reader.entries[1].position, 2u);
    EXPECT_EQ(reader.entries[1].recordId, "ZZorn");
    PhoneBookRecord entry = Entry("B");
    EXPECT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), &entry, 1), DIRSTORE_READ_ONLY);
}

TEST(DirstoreWholeContactsFile, aDamagedOneIsDamagedWithItsLineAndFaultInTheMessage)
{
    std::string path = TestFolder() + "damaged.csv";
    WriteWholeFile(path, "First Name,Last Name,Phone\r\nAda,Lovelace,555-0101\r\nGrace,\"Hopper,555-0103\r\n");
    Reader reader;
    ASSERT_EQ(READPHONEBOOKENTRIES(path.c_str(), Collect, &reader), DIRSTORE_DAMAGED);
    EXPECT_TRUE(reader.entries.empty());
    EXPECT_NE(dirstore::StatusMessage(DIRSTORE_DAMAGED).find("In the contacts file: line 3: unterminated quote"),
              std::string::npos)
        << dirstore::StatusMessage(DIRSTORE_DAMAGED);
}
