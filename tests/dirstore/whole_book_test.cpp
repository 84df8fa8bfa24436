// A book read whole in one reading, and a batch saved only onto what was read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "messages.h"
#include "other_program.h"
#include "core/store.h"
#include "store_fixtures.h"
#include "test_paths.h"

using Ids_ = std::vector<std::string>;

namespace {

struct Delivered {
    DWORD position;
    WORD flag;
    WORD status;
    std::string recordId;
    PhoneBookRecord record;
};

std::vector<Delivered> delivered;
std::string bookPath;
WORD callFromCallback = 0;

WORD WINAPI Collect(void* context, DWORD position, WORD flag, WORD status, const char* recordId,
                    const PhoneBookRecord* record)
{
    delivered.push_back({position, flag, status, recordId, *record});
    return static_cast<WORD>(reinterpret_cast<uintptr_t>(context) == position);
}

WORD WINAPI CallTheStore(void*, DWORD, WORD, WORD, const char*, const PhoneBookRecord*)
{
    DWORD count = 0;
    callFromCallback = GETNUMPHONEBOOKENTRIES(bookPath.c_str(), &count);
    return 0;
}

WORD ReadAll(const std::string& path, DWORD stopAt = 0)
{
    delivered.clear();
    return READPHONEBOOKENTRIES(path.c_str(), Collect, reinterpret_cast<void*>(static_cast<uintptr_t>(stopAt)));
}

class DirstoreWholeBook : public OnEachStore {};

}  // namespace

ON_EACH_STORE(DirstoreWholeBook);

TEST_P(DirstoreWholeBook, readsEveryEntryInPhysicalOrderWithItsMark)
{
    std::string path = BookPath();
    AddAll(path, {Entry("B", "Baker"), Entry("A", "Adams"), Entry("C", "Clark")});
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_OK);
    ASSERT_EQ(ReadAll(path), DIRSTORE_OK);
    ASSERT_EQ(delivered.size(), 3u);
    const char* ids[] = {"B", "A", "C"};
    for (DWORD i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(delivered[i].position, i + 1);
        EXPECT_EQ(delivered[i].flag, i == 1 ? 1 : 0);
        EXPECT_EQ(delivered[i].status, DIRSTORE_OK);
        EXPECT_EQ(delivered[i].recordId, ids[i]);
        PhoneBookRecord expected = Entry(ids[i], i == 0 ? "Baker" : i == 1 ? "Adams" : "Clark");
        EXPECT_EQ(memcmp(&delivered[i].record, &expected, sizeof expected), 0);
    }

    EXPECT_EQ(ReadAll(path, 2), DIRSTORE_LISTING_STOPPED);
    EXPECT_EQ(delivered.size(), 2u);
    bookPath = path;
    EXPECT_EQ(READPHONEBOOKENTRIES(path.c_str(), CallTheStore, nullptr), DIRSTORE_OK);
    EXPECT_EQ(callFromCallback, DIRSTORE_BAD_ARGUMENT) << "a call from inside the reading";
    EXPECT_EQ(READPHONEBOOKENTRIES(path.c_str(), nullptr, nullptr), DIRSTORE_BAD_ARGUMENT);
}

TEST_P(DirstoreWholeBook, aDamagedEntryIsToldWithItsIdAndTheOthersStillCome)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A"), Entry("B"), Entry("C")});
    ChangeDirectly(path, "UPDATE entries SET checksum = checksum + 1 WHERE record_id = 'B'",
                   "UPDATE phone_book_entries SET checksum = checksum + 1 WHERE record_id = 'B'::bytea");
    EXPECT_EQ(ReadAll(path), DIRSTORE_DAMAGED);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0].status, DIRSTORE_OK);
    EXPECT_EQ(delivered[1].status, DIRSTORE_DAMAGED);
    EXPECT_EQ(delivered[1].recordId, "B");
    PhoneBookRecord zeros;
    memset(&zeros, 0, sizeof zeros);
    EXPECT_EQ(memcmp(&delivered[1].record, &zeros, sizeof zeros), 0);
    EXPECT_EQ(delivered[2].status, DIRSTORE_OK);
    EXPECT_EQ(delivered[2].recordId, "C");
}

TEST_P(DirstoreWholeBook, aBatchIsSavedOnlyOntoTheBookAsItWasRead)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A"), Entry("B")});
    ASSERT_EQ(ReadAll(path), DIRSTORE_OK);
    std::vector<PhoneBookRecord> batch = {Entry("B", "Brown"), Entry("C")};
    ASSERT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), batch.data(), 2), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"A", "B", "C"}));

    // This program's own save leaves what it read current; another program's does not.
    ASSERT_EQ(ReadAll(path), DIRSTORE_OK);
    ASSERT_EQ(RunOtherProgram("add", path, "D"), 0u);
    batch = {Entry("D", "Dunn"), Entry("E")};
    EXPECT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), batch.data(), 2), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"A", "B", "C", "D"}));
    ASSERT_EQ(ReadAll(path), DIRSTORE_OK);
    EXPECT_EQ(delivered.back().recordId, "D");
    EXPECT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), batch.data(), 2), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(1), nullptr, nullptr).at(3).first, "Dunn");
}

// On the server a tag's order comes from order columns of their own: one that no longer
// follows its key gives a wrong order, which the check must find as it finds a wrong key.
TEST_P(DirstoreWholeBook, checkFindsAKeyOrAnOrderThatNoLongerFollowsTheRecord)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Baker")});
    ASSERT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    ChangeDirectly(path, "UPDATE entries SET last_name = 'Zed' WHERE record_id = 'A'",
                   "UPDATE phone_book_entries SET last_name_order = 'zed'::bytea WHERE record_id = 'A'::bytea");
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
}

// The server's rows come a page of 1,000 at a time: a book of more than a page is checked
// and read whole, and a damaged entry past the first page is found.
TEST_P(DirstoreWholeBook, aBookOfManyPagesOfRowsIsReadWholeAndItsDamageFoundPastTheFirst)
{
    std::string path = BookPath();
    std::vector<PhoneBookRecord> entries;
    for (int i = 0; i < 2500; ++i)
        entries.push_back(Entry(("E" + std::to_string(i)).c_str(), "Last"));
    ASSERT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), entries.data(), static_cast<DWORD>(entries.size())), DIRSTORE_OK);
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1000, nullptr), DIRSTORE_OK);
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    ASSERT_EQ(ReadAll(path), DIRSTORE_OK);
    ASSERT_EQ(delivered.size(), entries.size());
    for (size_t i : {size_t(0), size_t(999), size_t(1000), size_t(2499)}) {
        EXPECT_EQ(delivered[i].position, i + 1);
        EXPECT_EQ(delivered[i].flag, i == 999 ? 1 : 0);
        EXPECT_EQ(delivered[i].recordId, entries[i].recordId);
    }
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);

    ChangeDirectly(path, "UPDATE entries SET checksum = checksum + 1 WHERE record_id = 'E2100'",
                   "UPDATE phone_book_entries SET checksum = checksum + 1 WHERE record_id = 'E2100'::bytea");
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
    EXPECT_EQ(ReadAll(path), DIRSTORE_DAMAGED);
    ASSERT_EQ(delivered.size(), entries.size() - 1);
    EXPECT_EQ(delivered[2099].recordId, "E2100");
    EXPECT_EQ(delivered[2099].status, DIRSTORE_DAMAGED);
    EXPECT_EQ(delivered[2100].status, DIRSTORE_OK);
}

// The physical order comes from the index on the mark, the whole book from one walk of the
// table: a row the index lacks is damage, and the order's entries still come at their
// positions.
TEST(DirstoreWholeFile, aRowTheIndexOnTheMarkLacksIsDamageAndTheOthersStillComeInTheirPlaces)
{
    std::string path = BookPath("lacking.pbk");
    AddAll(path, {Entry("A"), Entry("B"), Entry("C"), Entry("D")});
    {
        // An index built without B's row, then named as the whole index again.
        RawDatabase raw(path);
        raw.Execute("DROP INDEX entries_marked; CREATE INDEX entries_marked ON entries(marked) WHERE record_id <> 'B';"
                    "PRAGMA writable_schema = ON;"
                    "UPDATE sqlite_schema SET sql = 'CREATE INDEX entries_marked ON entries(marked)'"
                    " WHERE name = 'entries_marked';");
    }
    // The store's connection reads the schema anew.
    dirstore::CloseCachedStore();
    EXPECT_EQ(ReadAll(path), DIRSTORE_DAMAGED);
    ASSERT_EQ(delivered.size(), 3u);
    const char* ids[] = {"A", "C", "D"};
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(delivered[i].position, i + 1);
        EXPECT_EQ(delivered[i].status, DIRSTORE_OK);
        EXPECT_EQ(delivered[i].recordId, ids[i]);
    }
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
    EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
}

// The file is read whole through a mapping, which must be gone when the call returns: on
// Windows a mapped file cannot be cut, as another program's rollback of a hot journal cuts
// it. The store keeps its connection open meanwhile.
TEST(DirstoreWholeFile, leavesNoMappingOfTheFileOnceReadWhole)
{
    std::string path = BookPath("mapped.pbk");
    AddAll(path, {Entry("A"), Entry("B"), Entry("C")});
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_OK);
    const std::pair<const char*, std::function<WORD()>> calls[] = {
        {"check", [&] { return CHECKPHONEBOOK(path.c_str()); }},
        {"read whole", [&] { return ReadAll(path); }},
        {"pack", [&] { return PACKPHONEBOOK(path.c_str()); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        ASSERT_EQ(call(), DIRSTORE_OK);
        // Its last 512 bytes cut, then written back.
        std::string bytes = ReadWholeFile(path);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(bytes.size() - 512);
        EXPECT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file)) << "error " << GetLastError();
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, bytes.data() + at.QuadPart, 512, &written, nullptr) && written == 512);
        CloseHandle(file);
    }
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_OK);
}

TEST(DirstoreWholeContactsFile, isReadInRecordIdOrderAndNeverSaved)
{
    std::string path = TestFolder() + "contacts.csv";
    WriteWholeFile(path, "First Name,Last Name,Mobile Phone\r\nZoe,Zorn,555-0102\r\nAnn,Abel,555-0101\r\n");
    ASSERT_EQ(ReadAll(path), DIRSTORE_OK);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].recordId, "AAbel");
    EXPECT_STREQ(delivered[0].record.lastName, "Abel");
    EXPECT_EQ(delivered[1].position, 2u);
    EXPECT_EQ(delivered[1].recordId, "ZZorn");
    PhoneBookRecord entry = Entry("B");
    EXPECT_EQ(SAVEPHONEBOOKENTRIESIFUNCHANGED(path.c_str(), &entry, 1), DIRSTORE_READ_ONLY);
}

TEST(DirstoreWholeContactsFile, aDamagedOneIsDamagedWithItsLineAndFaultInTheMessage)
{
    std::string path = TestFolder() + "damaged.csv";
    WriteWholeFile(path, "First Name,Last Name,Phone\r\nAda,Lovelace,555-0101\r\nGrace,\"Hopper,555-0103\r\n");
    ASSERT_EQ(ReadAll(path), DIRSTORE_DAMAGED);
    EXPECT_TRUE(delivered.empty());
    EXPECT_NE(dirstore::StatusMessage(DIRSTORE_DAMAGED).find("In the contacts file: line 3: unterminated quote"),
              std::string::npos)
        << dirstore::StatusMessage(DIRSTORE_DAMAGED);
}

namespace {

struct Handed {
    std::string path;
    std::vector<DWORD> positions;
    unsigned otherProgram = 99;
};

// At the tenth entry another program adds one: nothing of the store is held meanwhile.
WORD WINAPI AddElsewhereAtTenth(void* context, DWORD position, WORD, WORD, const char*, const PhoneBookRecord*)
{
    auto* handed = static_cast<Handed*>(context);
    handed->positions.push_back(position);
    if (handed->positions.size() == 10)
        handed->otherProgram = RunOtherProgram("add", handed->path, "Elsewhere");
    return 0;
}

}  // namespace

// Entries are handed over with no lock of the book held, so that another program may save
// meanwhile; a change that lands between two parts of the reading fails it, with no entry
// handed over twice.
TEST_P(DirstoreWholeBook, anotherProgramSavesWhileEntriesAreHandedOverAndNoEntryComesTwice)
{
    for (DWORD entries : {20u, 4500u}) {
        SCOPED_TRACE(entries);
        std::string path = BookPath(("handed" + std::to_string(entries) + ".pbk").c_str());
        std::vector<PhoneBookRecord> records;
        for (DWORD i = 0; i < entries; ++i)
            records.push_back(Entry(("H" + std::to_string(i)).c_str()));
        ASSERT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), records.data(), entries), DIRSTORE_OK);
        Handed handed{path, {}};
        WORD status = READPHONEBOOKENTRIES(path.c_str(), AddElsewhereAtTenth, &handed);
        EXPECT_EQ(handed.otherProgram, 0u) << "the other program's add failed while entries were handed over";
        EXPECT_EQ(status, entries == 20 ? DIRSTORE_OK : DIRSTORE_CHANGED_ELSEWHERE);
        for (size_t i = 0; i < handed.positions.size(); ++i)
            ASSERT_EQ(handed.positions[i], i + 1) << "an entry came twice or out of order";
        EXPECT_EQ(handed.positions.size() == entries, entries == 20);
    }
}
