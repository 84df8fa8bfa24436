// Entries, positions, tags and the record itself, on phone book files and server phone books.
#include <gtest/gtest.h>

#include <cstring>

#include "store_fixtures.h"

using Ids_ = std::vector<std::string>;

namespace {

// The tag functions take an index, and these three lean on the order that
// namesTagsAndFieldsAndGivesEmptyNamesOutOfRange checks: 0 is RECORDID, 1 is NAME, 2 is COMPANY.
const char* RecordIdTag() { return GETPHONEBOOKTAG(0); }
const char* NameTag() { return GETPHONEBOOKTAG(1); }
const char* CompanyTag() { return GETPHONEBOOKTAG(2); }

DWORD Count(const std::string& path)
{
    // Starts at a number no book here reaches, so a call that returns DIRSTORE_OK without storing
    // a count fails the caller's comparison.
    DWORD count = 12345;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    return count;
}

// The callback has no context parameter, so the count lives outside it. A test must set it to 0
// before listing, since the cases share one process and an old count would move the stop.
int callsBeforeStop;

// Asks to stop on the second call and on no other. A listing that ignored the answer would go on
// and push the count to 3, which the test can see.
WORD WINAPI StopAtSecond(char*, char*, WORD)
{
    return ++callsBeforeStop == 2 ? 1 : 0;
}

// The file-only test further down uses another suite name because gtest wants one fixture class
// for all tests of a suite, so a plain TEST can't join these.
class DirstoreEntries : public OnEachStore {};

}  // namespace

ON_EACH_STORE(DirstoreEntries);

TEST_P(DirstoreEntries, aMissingFileBecomesAnEmptyPhoneBookOfOurs)
{
    std::string path = BookPath();
    // This query is the first call on the path and is what creates the book; the checks after it
    // depend on that order.
    EXPECT_TRUE(ISOURPHONEBOOK(path.c_str()));
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Count(path), 0u);
    for (WORD tag = 0; tag < 3; ++tag)
        EXPECT_TRUE(ISTAGAVAILABLE(path.c_str(), GETPHONEBOOKTAG(tag))) << GETPHONEBOOKTAG(tag);
    EXPECT_TRUE(List(path, GETPHONEBOOKFIELD(0), nullptr, RecordIdTag()).empty());
}

TEST_P(DirstoreEntries, keepsPhysicalPositionsThroughAddDeleteAndPack)
{
    std::string path = BookPath();
    // Added out of any tag's concern: with a null tag, position 1 is the first entry added, 2 the
    // next, and so on.
    AddAll(path, {Entry("A"), Entry("B"), Entry("C"), Entry("D")});
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"A", "B", "C", "D"}));

    // Marked entries keep their positions, and are counted, until the pack.
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_OK);
    // Position 3 still means C, because marking B moved nothing. Had B gone at once, 3 would now
    // be D and the pack would leave A and C.
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 3, nullptr), DIRSTORE_OK);
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"A", "B", "C", "D"}));
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "D", &position), DIRSTORE_OK);
    EXPECT_EQ(position, 4u);

    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"A", "D"}));
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "D", &position), DIRSTORE_OK);
    // D moves from 4 to 2 when B and C ahead of it go, so a position kept from before a pack may
    // name another entry or none.
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "B", &position), DIRSTORE_NOT_FOUND);

    // An entry added after a pack goes last.
    AddAll(path, {Entry("E")});
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"A", "D", "E"}));
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"A", "D", "E"}));
}

TEST_P(DirstoreEntries, listsMarkedEntriesWithFlagOneUntilThePack)
{
    std::string path = BookPath();
    AddAll(path, {Entry("Beta", "Smith", "Ann"), Entry("Alpha", "Jones", "Bob")});
    // A null tag makes this the physical position 1, which is Beta. By NAME, Beta comes second
    // after Jones, so the flag expected below follows the entry and not its place in the listing.
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), DIRSTORE_OK);

    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), NameTag()),
              (std::vector<Line>{{"Jones", "Bob", 0}, {"Smith", "Ann", 1}}));
    EXPECT_EQ(Count(path), 2u);
    // A marked entry is no longer found under its ID.
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "Beta", &position), DIRSTORE_NOT_FOUND);

    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), NameTag()),
              (std::vector<Line>{{"Jones", "Bob", 0}}));
    EXPECT_EQ(Count(path), 1u);
}

TEST_P(DirstoreEntries, ordersEachTagIgnoringCaseWithEqualKeysInPhysicalOrder)
{
    std::string path = BookPath();
    // Entries 1 and 3 share an ID apart from case, as do 2 and 4. Entries 1 and 2 tie on the full
    // name, and 2, 3 and 4 tie on company, so each tag has a tie to settle.
    AddAll(path, {
                     Entry("bravo", "smith", "anne", "Zeta"),
                     Entry("Alpha", "Smith", "Anne", "acme"),
                     Entry("BRAVO", "", "Zed", "ACME"),
                     Entry("alpha", "SMITH", "bob", "Acme"),
                     Entry("Charlie", "jones", "", ""),
                 });
    // Equal keys fall back to physical order. By company the keys are zeta, acme, acme, acme and
    // empty: the empty one (Charlie) leads, then positions 2, 3 and 4 (Alpha, BRAVO, alpha), then
    // zeta (bravo).
    struct Case {
        const char* tag;
        Ids_ expected;
    } cases[] = {
        {RecordIdTag(), {"Alpha", "alpha", "bravo", "BRAVO", "Charlie"}},
        // Last name, then first name: an empty last name sorts first.
        {NameTag(), {"BRAVO", "Charlie", "bravo", "Alpha", "alpha"}},
        {CompanyTag(), {"Charlie", "Alpha", "BRAVO", "alpha", "bravo"}},
        {nullptr, {"bravo", "Alpha", "BRAVO", "alpha", "Charlie"}},
    };
    for (const Case& c : cases) {
        const char* name = c.tag ? c.tag : "(physical)";
        EXPECT_EQ(Ids(path, c.tag), c.expected) << "listing by " << name;
        // Reading back by position of the same tag gives the same entries.
        EXPECT_EQ(IdsByPosition(path, c.tag), c.expected) << "positions of " << name;
    }
}

TEST_P(DirstoreEntries, passesTheTextsAsStoredWithRoomToTrimInPlace)
{
    std::string path = BookPath();
    AddAll(path, {Entry("Id  ", "Last  ", "First", "Company   ")});
    // The three trailing spaces must survive storing and listing. A null second field shows up as
    // "(null)" in the line, which sets it apart from a field that is present but empty.
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(3), nullptr, CompanyTag()), (std::vector<Line>{{"Company   ", "(null)", 0}}));
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), NameTag()),
              (std::vector<Line>{{"Last  ", "First", 0}}));
}

TEST_P(DirstoreEntries, findsTheRecordIdOnlyWithItsExactCase)
{
    std::string path = BookPath();
    AddAll(path, {Entry("smith"), Entry("Smith"), Entry("SMITH")});
    // The record ID tag sorts the three stored IDs as equal, yet a lookup must tell them apart.
    // "Smit" shows that a prefix is no match, and the empty ID finds nothing.
    struct Case {
        const char* id;
        WORD status;
        // For the IDs not found this is 0, the value the variable starts with, so a failed lookup
        // must not leave some other entry's position behind.
        DWORD position;
    } cases[] = {{"smith", DIRSTORE_OK, 1}, {"Smith", DIRSTORE_OK, 2}, {"SMITH", DIRSTORE_OK, 3},
                 {"sMITH", DIRSTORE_NOT_FOUND, 0}, {"Smit", DIRSTORE_NOT_FOUND, 0}, {"", DIRSTORE_NOT_FOUND, 0}};
    for (const Case& c : cases) {
        DWORD position = 0;
        EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), c.id, &position), c.status) << c.id;
        EXPECT_EQ(position, c.position) << c.id;
    }
}

TEST_P(DirstoreEntries, savesInPlaceUnderAnExactIdAndAppendsOtherwise)
{
    std::string path = BookPath();
    AddAll(path, {Entry("Home"), Entry("Work"), Entry("home")});

    PhoneBookRecord changed = Entry("Work", "Changed");
    // "Work" exists with this exact case, so the record at position 2 is replaced and the entries
    // around it keep their positions.
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), changed.recordId, &changed, 0), DIRSTORE_OK);
    PhoneBookRecord read;
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 2, &read, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(read.lastName, "Changed");
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"Home", "Work", "home"}));

    // "HOME" only differs in case from existing IDs: a new entry.
    PhoneBookRecord added = Entry("HOME", "New");
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), added.recordId, &added, 0), DIRSTORE_OK);
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"Home", "Work", "home", "HOME"}));
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "HOME", &position), DIRSTORE_OK);
    EXPECT_EQ(position, 4u);
}

TEST_P(DirstoreEntries, setOverwritesAPositionAndKeepsAMarkedEntryFromThePack)
{
    std::string path = BookPath();
    AddAll(path, {Entry("One"), Entry("Two"), Entry("Three")});
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_OK);
    PhoneBookRecord replacement = Entry("Deux");
    // Writing to a marked position replaces the record and takes the mark off as well, so the pack
    // that follows has nothing to remove.
    ASSERT_EQ(SETPHONEBOOKENTRY(path.c_str(), 2, &replacement, -1, nullptr), DIRSTORE_OK);
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"One", "Deux", "Three"}));
    // Under its former ID the entry would sort last: One, Three, Two. Deux coming first shows that
    // the tag's order follows the new key.
    EXPECT_EQ(Ids(path, RecordIdTag()), (Ids_{"Deux", "One", "Three"}));
}

TEST_P(DirstoreEntries, keepsAll1099BytesOfTheRecord)
{
    std::string path = BookPath();
    PhoneBookRecord record;
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    // 31 is odd, so 256 bytes in a row take all 256 values, zero included: i = 0 gives 7, i = 8
    // gives 255, i = 9 wraps to 30. Storage that stopped at a zero byte or shifted a field would
    // show.
    for (size_t i = 0; i < sizeof record; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    // Texts without their terminator and bytes after it are kept as they are.
    strcpy(record.recordId, "Full");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK);

    PhoneBookRecord read;
    // Cleared first, so bytes the read fails to fill stay zero and can't match the pattern by
    // chance.
    memset(&read, 0, sizeof read);
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, RecordIdTag()), DIRSTORE_OK);
    EXPECT_EQ(memcmp(&read, &record, sizeof record), 0);
    // The compare above already covers both areas; checking them by name tells which one went
    // wrong.
    EXPECT_EQ(memcmp(read.hostArea1, record.hostArea1, sizeof record.hostArea1), 0);
    EXPECT_EQ(memcmp(read.hostArea2, record.hostArea2, sizeof record.hostArea2), 0);
}

TEST_P(DirstoreEntries, refusesPositionsOutsideTheBook)
{
    std::string path = BookPath();
    AddAll(path, {Entry("Only")});
    PhoneBookRecord record = Entry("Kept");
    // With one entry, 1 is the sole valid position. 0 and 2 lie just outside it, and 0xFFFFFFFF is
    // the largest DWORD, which would wrap to 0 if a check added one to it.
    for (DWORD position : {0u, 2u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), position, &record, nullptr), DIRSTORE_NOT_FOUND) << position;
        EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), position, &record, NameTag()), DIRSTORE_NOT_FOUND) << position;
        EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), position, &record, -1, nullptr), DIRSTORE_NOT_FOUND) << position;
        EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), position, nullptr), DIRSTORE_NOT_FOUND) << position;
    }
    // The same record was the output buffer of the refused reads, so a failed read must leave the
    // caller's buffer as it was.
    EXPECT_STREQ(record.recordId, "Kept");
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"Only"}));
}

TEST_P(DirstoreEntries, namesTagsAndFieldsAndGivesEmptyNamesOutOfRange)
{
    EXPECT_STREQ(GETPHONEBOOKTAG(0), "RECORDID");
    EXPECT_STREQ(GETPHONEBOOKTAG(1), "NAME");
    EXPECT_STREQ(GETPHONEBOOKTAG(2), "COMPANY");
    EXPECT_STREQ(GETPHONEBOOKFIELD(0), "RECORDID");
    EXPECT_STREQ(GETPHONEBOOKFIELD(1), "LASTNAME");
    EXPECT_STREQ(GETPHONEBOOKFIELD(2), "FIRSTNAME");
    EXPECT_STREQ(GETPHONEBOOKFIELD(3), "COMPANY");
    // There are three tags and four fields, so the first index out of range is 3 here and 4 in the
    // next loop. The result is an empty string, not null, so it can be passed on as it is.
    for (WORD index : {3, 4, 100, 0xFFFF}) {
        ASSERT_NE(GETPHONEBOOKTAG(index), nullptr);
        EXPECT_STREQ(GETPHONEBOOKTAG(index), "") << index;
    }
    for (WORD index : {4, 5, 0xFFFF}) {
        ASSERT_NE(GETPHONEBOOKFIELD(index), nullptr);
        EXPECT_STREQ(GETPHONEBOOKFIELD(index), "") << index;
    }

    std::string path = BookPath();
    AddAll(path, {Entry("X")});
    WORD status = 0;
    // Index 9 yields the empty name, which the listing must refuse as a field here and as a tag in
    // the next call, with a status of its own for each.
    List(path, GETPHONEBOOKFIELD(9), nullptr, RecordIdTag(), &status);
    EXPECT_EQ(status, DIRSTORE_UNKNOWN_FIELD);
    List(path, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(9), &status);
    EXPECT_EQ(status, DIRSTORE_UNKNOWN_TAG);
    PhoneBookRecord record;
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &record, "NOSUCHTAG"), DIRSTORE_UNKNOWN_TAG);
    EXPECT_FALSE(ISTAGAVAILABLE(path.c_str(), GETPHONEBOOKTAG(3)));
    // A null tag stands for physical order in the listing calls, but it names no index and so is
    // never available.
    EXPECT_FALSE(ISTAGAVAILABLE(path.c_str(), nullptr));
}

TEST_P(DirstoreEntries, addTagsRebuildsMissingIndexesAndOrdersStayTheSameWithout)
{
    std::string path = BookPath();
    AddAll(path, {Entry("b", "", "", "Two"), Entry("A", "", "", "one")});
    // The first text is for the SQLite file, the second for the server, where the index names
    // carry a prefix. The NAME index stays, to show that availability is judged tag by tag.
    ChangeDirectly(path, "DROP INDEX tag_record_id; DROP INDEX tag_company",
                   "DROP INDEX phone_book_tag_record_id, phone_book_tag_company");
    EXPECT_FALSE(ISTAGAVAILABLE(path.c_str(), RecordIdTag()));
    EXPECT_TRUE(ISTAGAVAILABLE(path.c_str(), NameTag()));
    EXPECT_FALSE(ISTAGAVAILABLE(path.c_str(), CompanyTag()));
    // "b" was added first, so this order can't be the physical one: the listing still sorts by the
    // tag when its index is gone.
    EXPECT_EQ(Ids(path, RecordIdTag()), (Ids_{"A", "b"}));

    ASSERT_EQ(ADDTAGS(path.c_str()), DIRSTORE_OK);
    for (WORD tag = 0; tag < 3; ++tag)
        EXPECT_TRUE(ISTAGAVAILABLE(path.c_str(), GETPHONEBOOKTAG(tag))) << GETPHONEBOOKTAG(tag);
    EXPECT_EQ(Ids(path, RecordIdTag()), (Ids_{"A", "b"}));
    // Here the keys are "Two" and "one". Compared byte by byte, "Two" would come first, as
    // capitals precede small letters; ignoring case puts "one", the entry A, ahead.
    EXPECT_EQ(Ids(path, CompanyTag()), (Ids_{"A", "b"}));
}

TEST(DirstoreFileEntries, seesWhatAnotherConnectionCommittedAfterItsListsWereCached)
{
    std::string path = BookPath();
    AddAll(path, {Entry("M"), Entry("Z")});
    // Has to run before the other connection's change: it makes the store read both orders' source
    // once, so a stale answer afterwards would still show M and Z.
    ASSERT_EQ(IdsByPosition(path, RecordIdTag()), (Ids_{"M", "Z"}));
    {
        RawDatabase other(path);
        InsertDirectly(other.Get(), Entry("A"));
        other.Execute("DELETE FROM entries WHERE record_id = 'Z'");
    }
    // The new entry sorts ahead of M by ID but comes after it physically, so this line and the
    // next tell the two orders apart.
    EXPECT_EQ(IdsByPosition(path, RecordIdTag()), (Ids_{"A", "M"}));
    EXPECT_EQ(IdsByPosition(path, nullptr), (Ids_{"M", "A"}));
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "A", &position), DIRSTORE_OK);
    // Z was deleted outright and not marked, so it holds no position: A, inserted third, is now
    // second.
    EXPECT_EQ(position, 2u);
}

TEST_P(DirstoreEntries, stopsListingWhenTheCallbackAsksAndSaysSo)
{
    std::string path = BookPath();
    AddAll(path, {Entry("1"), Entry("2"), Entry("3")});
    callsBeforeStop = 0;
    EXPECT_EQ(TELVANEENUMENTRIES(path.c_str(), StopAtSecond, GETPHONEBOOKFIELD(0), nullptr, RecordIdTag()),
              DIRSTORE_LISTING_STOPPED);
    // Two calls for three entries: the listing ended at the callback's answer and entry 3 was
    // never passed.
    EXPECT_EQ(callsBeforeStop, 2);
}

TEST_P(DirstoreEntries, keysThatFillTheirFieldsAreCutAsTheDialogsReadThem)
{
    std::string path = BookPath();
    // A host's record whose key fields fill their arrays, with no terminator.
    PhoneBookRecord full = Entry("");
    memset(full.recordId, 'I', sizeof full.recordId);
    memset(full.lastName, 'L', sizeof full.lastName);
    memset(full.firstName, 'F', sizeof full.firstName);
    memset(full.company, 'C', sizeof full.company);
    // The two IDs differ in their eighth and last character alone. Cutting keys one character
    // short, to leave room for a terminator, would make them equal and mix up the lookup and
    // delete below.
    AddAll(path, {Entry("IIIIIIIH"), full});

    // The lengths are the sizes of the fields: a key that fills its array comes back complete,
    // with nothing from the field after it.
    const std::string id(8, 'I'), last(20, 'L'), first(20, 'F'), company(50, 'C');
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(0), nullptr, RecordIdTag()),
              (std::vector<Line>{{"IIIIIIIH", "(null)", 0}, {id, "(null)", 0}}));
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), NameTag()).back(), (Line{last, first, 0}));
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(3), nullptr, CompanyTag()).back(), (Line{company, "(null)", 0}));

    // The ID as the list and the editor show it finds the entry, and Delete removes it.
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), id.c_str(), &position), DIRSTORE_OK);
    EXPECT_EQ(position, 2u);
    // This argument has no terminator inside its field, so the lookup must take at most 8
    // characters from it and not read on into the rest of the record.
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), full.recordId, &position), DIRSTORE_OK) << "the record's own field";
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), position, nullptr), DIRSTORE_OK);
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"IIIIIIIH"}));
}

TEST_P(DirstoreEntries, savesABatchInOneChangeOrNotAtAll)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Baker")});
    std::vector<PhoneBookRecord> batch = {Entry("B", "Brown"), Entry("C", "Clark"), Entry("D", "Dunn")};
    // B is already there and is replaced in place, while C and D are appended, so three records
    // bring the book from two entries to four.
    ASSERT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), batch.data(), static_cast<DWORD>(batch.size())), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"A", "B", "C", "D"}));
    // By last name the order is now Adams, Brown, Clark, Dunn; index 1 would still be Baker if the
    // batch had skipped the existing entry.
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(1), nullptr, NameTag()).at(1), (Line{"Brown", "(null)", 0}));

    // A record the table refuses (here: another program's trigger) undoes the whole batch.
    ChangeDirectly(path,
                   "CREATE TRIGGER refuse_x BEFORE INSERT ON entries WHEN new.record_id = 'X'"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END",
                   "CREATE FUNCTION refuse_x() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN"
                   " IF NEW.record_id = 'X'::bytea THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END$$;"
                   " CREATE TRIGGER refuse_x BEFORE INSERT ON phone_book_entries"
                   " FOR EACH ROW EXECUTE FUNCTION refuse_x()");
    // The refused record sits in the middle: E goes ahead of it and must be undone, and F behind
    // it must not be added after the failure.
    batch = {Entry("E"), Entry("X"), Entry("F")};
    EXPECT_NE(SAVEPHONEBOOKENTRIES(path.c_str(), batch.data(), static_cast<DWORD>(batch.size())), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"A", "B", "C", "D"}));
    // With a count of 0 there is nothing to read, so a null array is accepted; with a count of 1
    // it is a bad argument.
    EXPECT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), nullptr, 0), DIRSTORE_OK);
    EXPECT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), nullptr, 1), DIRSTORE_BAD_ARGUMENT);
}
