// Damage is always told: every damaged copy of a phone book gives "damaged" or reads as it
// was, never "not found" or an altered record with success, and is never written. Books
// written before records had checksums stay readable and get them.
#include <gtest/gtest.h>

#include <cstring>

#include "file/file_store.h"
#include "other_program.h"
#include "store_fixtures.h"
#include "test_paths.h"

namespace {

// Shares no factor with the 7 and 5 in Numbered, so every entry gets a last name and a company of
// its own. With a number such as 25 the companies would repeat.
constexpr DWORD kEntries = 24;
// The place in this list is also the outer index of Reading's records and lines, so both have to
// keep the same order.
const char* const kOrders[] = {nullptr, "RECORDID", "NAME", "COMPANY"};

// The same number has to give the same record byte for byte, because AddDamages finds an entry in
// the file by searching for these bytes. Entry 7 gets Last1 (49 % 24) and Company11 (35 % 24), so
// the name and company orders differ from the physical one.
PhoneBookRecord Numbered(DWORD n)
{
    std::string id = "E" + std::to_string(n);
    std::string last = "Last" + std::to_string((n * 7) % kEntries);
    std::string company = "Company" + std::to_string((n * 5) % kEntries);
    PhoneBookRecord record = Entry(id.c_str(), last.c_str(), "First", company.c_str());
    snprintf(record.comments, sizeof record.comments, "comments of entry %lu", static_cast<unsigned long>(n));
    record.baudRate = static_cast<uint16_t>(n);
    return record;
}

// What the sound book reads: the records at each position of each order, and its lines.
struct Reading {
    std::vector<std::vector<PhoneBookRecord>> records;  // by order, then position
    std::vector<std::vector<Line>> lines;               // by order
    std::vector<std::vector<Line>> ownLines;            // by tag: its own keys, as the Phone Book lists them
};

// A tag's listing of its own keys, which comes from its index alone.
std::vector<Line> OwnLines(const std::string& path, WORD tag, WORD* status = nullptr)
{
    const char* first = GETPHONEBOOKFIELD(tag == 0 ? 0 : tag == 1 ? 1 : 3);
    const char* second = tag == 1 ? GETPHONEBOOKFIELD(2) : nullptr;
    return List(path, first, second, GETPHONEBOOKTAG(tag), status);
}

Reading ReadAll(const std::string& path)
{
    Reading reading;
    for (WORD tag = 0; tag < 3; ++tag)
        reading.ownLines.push_back(OwnLines(path, tag));
    for (const char* order : kOrders) {
        reading.lines.push_back(List(path, GETPHONEBOOKFIELD(0), GETPHONEBOOKFIELD(3), order));
        std::vector<PhoneBookRecord> records(kEntries);
        for (DWORD position = 1; position <= kEntries; ++position)
            EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), position, &records[position - 1], order), DIRSTORE_OK);
        reading.records.push_back(records);
    }
    return reading;
}

struct Sound {
    std::string bytes;
    Reading reading;
    DWORD pageSize;
};

const Sound& SoundBook()
{
    // Built once, at first use, and shared by all later callers. They work from the bytes and
    // readings kept in memory, so they do not need the file again.
    static Sound sound = [] {
        std::string path = BookPath("sound.pbk");
        for (DWORD n = 0; n < kEntries; ++n) {
            PhoneBookRecord record = Numbered(n);
            EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK);
        }
        Sound made{"", ReadAll(path), 0};
        EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_OK);
        // Closed before the file is read, so the bytes are those of a book the store has finished
        // with.
        dirstore::CloseCachedStore();
        made.bytes = ReadWholeFile(path);
        // SQLite keeps the page size in bytes 16 and 17, high byte first: 0x10 and 0x00 give 4096.
        // The casts keep a byte of 0x80 or more from becoming negative where char is signed.
        made.pageSize = static_cast<unsigned char>(made.bytes[16]) << 8 | static_cast<unsigned char>(made.bytes[17]);
        return made;
    }();
    return sound;
}

// Every call on the copy says "damaged" or gives what the sound book gives; true when
// some call said "damaged". Only the first wrong answer is reported.
bool ExpectDamagedOrSound(const std::string& path)
{
    const Reading& sound = SoundBook().reading;
    bool damaged = false;
    std::string wrong;
    auto check = [&](WORD status, bool same, const std::string& what) {
        if (status == DIRSTORE_DAMAGED)
            damaged = true;
        else if (wrong.empty() && status != DIRSTORE_OK)
            wrong = what + " gave status " + std::to_string(status);
        else if (wrong.empty() && !same)
            wrong = what + " read altered data with success";
    };
    ISOURPHONEBOOK(path.c_str());
    DWORD count = 0;
    WORD status = GETNUMPHONEBOOKENTRIES(path.c_str(), &count);
    check(status, count == kEntries, "count");

    for (WORD tag = 0; tag < 3; ++tag) {
        std::vector<Line> lines = OwnLines(path, tag, &status);
        check(status, lines == sound.ownLines[tag], std::string("own keys' listing ") + GETPHONEBOOKTAG(tag));
    }
    for (size_t o = 0; o < 4; ++o) {
        const std::string order = kOrders[o] ? kOrders[o] : "physical";
        std::vector<Line> lines = List(path, GETPHONEBOOKFIELD(0), GETPHONEBOOKFIELD(3), kOrders[o], &status);
        check(status, lines == sound.lines[o], "listing " + order);
        for (DWORD position = 1; position <= kEntries; ++position) {
            PhoneBookRecord record;
            status = GETPHONEBOOKENTRY(path.c_str(), position, &record, kOrders[o]);
            check(status, memcmp(&record, &sound.records[o][position - 1], sizeof record) == 0,
                  order + " position " + std::to_string(position));
        }
    }
    EXPECT_EQ(wrong, "");
    return damaged;
}

// Where mustBeTold is true, both the check of the whole book and at least one ordinary read have
// to say "damaged".
struct Damage {
    std::string name;
    std::string bytes;
    bool mustBeTold;  // false where the damage may fall where nothing is read
};

// ASSERT_ needs a function without a result.
void AddDamages(std::vector<Damage>* out)
{
    std::vector<Damage>& damages = *out;
    const Sound& sound = SoundBook();
    for (DWORD n : {0u, 7u, 23u}) {
        size_t at = RecordOffset(sound.bytes, Numbered(n));
        EXPECT_NE(at, std::string::npos) << "entry " << n << " is not stored whole";
        for (size_t offset : {0, 8, 9, 300, 1098}) {
            Damage flipped{"entry " + std::to_string(n) + " byte " + std::to_string(offset) + " flipped", sound.bytes, true};
            flipped.bytes[at + offset] ^= 0x10;
            damages.push_back(flipped);
        }
    }
    // A key's letter case flipped in a tag's index alone (a leaf page of an index, type 10):
    // a listing of that tag's own keys reads it from the index.
    for (const char* key : {"Last7", "E7", "Company5"}) {
        size_t pages = sound.bytes.size() / sound.pageSize, flips = 0;
        for (size_t page = 1; page < pages; ++page) {
            size_t start = page * sound.pageSize;
            if (static_cast<unsigned char>(sound.bytes[start]) != 10)
                continue;
            size_t at = sound.bytes.find(key, start);
            if (at == std::string::npos || at >= start + sound.pageSize)
                continue;
            Damage flipped{std::string("'") + key + "' in an index's page " + std::to_string(page + 1), sound.bytes, true};
            flipped.bytes[at] ^= 0x20;
            damages.push_back(flipped);
            ++flips;
        }
        EXPECT_GT(flips, 0u) << key << " is in no index page";
    }
    // The format version's bytes are left out: another number reads as a newer book.
    for (size_t offset : {16, 17, 28, 31, 44, 47, 56, 59}) {
        for (unsigned char bit : {0x01, 0x80}) {
            Damage header{"header byte " + std::to_string(offset) + " ^ " + std::to_string(bit), sound.bytes, false};
            header.bytes[offset] ^= bit;
            damages.push_back(header);
        }
    }
    for (size_t cut : {size_t(1), size_t(100), size_t(sound.pageSize / 2), size_t(sound.pageSize)})
        damages.push_back({"last " + std::to_string(cut) + " bytes cut", sound.bytes.substr(0, sound.bytes.size() - cut), true});
    size_t pages = sound.bytes.size() / sound.pageSize;
    for (size_t page = 2; page <= pages; ++page) {
        Damage zeroed{"page " + std::to_string(page) + " zeroed", sound.bytes, false};
        std::fill_n(zeroed.bytes.begin() + (page - 1) * sound.pageSize, sound.pageSize, '\0');
        damages.push_back(zeroed);
    }
    // Pages written to each other's place, as a disk or a copy tool may.
    for (size_t page = 2; page < pages; ++page) {
        Damage swapped{"pages " + std::to_string(page) + " and " + std::to_string(page + 1) + " swapped", sound.bytes, false};
        std::swap_ranges(swapped.bytes.begin() + (page - 1) * sound.pageSize, swapped.bytes.begin() + page * sound.pageSize,
                         swapped.bytes.begin() + page * sound.pageSize);
        damages.push_back(swapped);
    }
    // A bit of the table's definition: its row id column no longer the rows' own.
    {
        size_t at = sound.bytes.find("id INTEGER PRIMARY KEY");
        ASSERT_NE(at, std::string::npos) << "the table's definition";
        Damage schema{"INTEGER PRIMARY KEY become IOTEGER", sound.bytes, true};
        schema.bytes[at + strlen("id IN")] ^= 0x01;
        damages.push_back(schema);
    }
    // An entry's delete flag flipped in its row (serial type 8, the integer 0, becomes 9,
    // the integer 1), and so marked while the index on the mark says it is not.
    for (DWORD n : {0u, 7u, 23u}) {
        size_t flag = MarkOffset(sound.bytes, Numbered(n), false);
        ASSERT_NE(flag, std::string::npos) << "entry " << n << "'s row header";
        Damage flipped{"entry " + std::to_string(n) + " delete flag flipped", sound.bytes, true};
        flipped.bytes[flag] ^= 0x01;
        damages.push_back(flipped);
    }
}

std::vector<Damage> Damages()
{
    std::vector<Damage> damages;
    AddDamages(&damages);
    return damages;
}

}  // namespace

// A find on a copy whose table definition or an entry's mark is damaged says "damaged",
// never "not found".
TEST(DirstoreDamage, aFindOnADamagedDefinitionOrMarkSaysDamaged)
{
    int n = 0;
    for (const Damage& damage : Damages()) {
        bool definition = damage.name.find("IOTEGER") != std::string::npos;
        bool mark = damage.name.find("delete flag") != std::string::npos;
        if (!definition && !mark)
            continue;
        SCOPED_TRACE(damage.name);
        std::string path = BookPath(("found" + std::to_string(++n) + ".pbk").c_str());
        WriteWholeFile(path, damage.bytes);
        // The entry whose flag flipped, or any entry when the definition did.
        std::string id = definition ? "E7" : "E" + damage.name.substr(strlen("entry "), damage.name.find(' ', 6) - 6);
        DWORD position = 0;
        EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), id.c_str(), &position), DIRSTORE_DAMAGED) << id;
        dirstore::CloseCachedStore();
    }
}

TEST(DirstoreDamage, everyDamagedCopyIsToldOrReadsAsItWasAndIsNeverWritten)
{
    int n = 0;
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        // A new file for each damage, so that nothing remembered about one copy can answer for the
        // next.
        std::string path = BookPath(("copy" + std::to_string(++n) + ".pbk").c_str());
        WriteWholeFile(path, damage.bytes);
        bool told = ExpectDamagedOrSound(path);
        WORD checked = CHECKPHONEBOOK(path.c_str());
        // The check may find damage that no read came across, but it may not pass a book in which
        // a read did.
        EXPECT_TRUE(checked == DIRSTORE_DAMAGED || (checked == DIRSTORE_OK && !told)) << "check gave " << checked;
        EXPECT_TRUE(checked == DIRSTORE_DAMAGED || !damage.mustBeTold) << "the check passed a damaged book";
        EXPECT_TRUE(told || !damage.mustBeTold) << "the damage went unnoticed";
        // Closed first, so that anything written at closing would be in the bytes compared.
        dirstore::CloseCachedStore();
        EXPECT_TRUE(ReadWholeFile(path) == damage.bytes) << "the damaged copy was written";
    }
}

// A pack of a copy with nothing marked writes nothing, damaged or not (a pack reads only
// the rows it removes); once a program has seen the damage, every write says "damaged" and
// the copy is never written; and a write that a program that has not seen it lets through
// did exactly its work.
TEST(DirstoreDamage, aDamagedCopyIsNeverPackedNorWrittenOnceSeenAndNoWriteSucceedsUndone)
{
    int n = 0;
    const PhoneBookRecord marker = Entry("Marker", "Written");
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        std::string path = BookPath(("written" + std::to_string(++n) + ".pbk").c_str());
        WriteWholeFile(path, damage.bytes);
        WORD packed = PACKPHONEBOOK(path.c_str());
        dirstore::CloseCachedStore();
        EXPECT_TRUE(packed == DIRSTORE_OK || packed == DIRSTORE_DAMAGED) << "the pack gave " << packed;
        EXPECT_TRUE(ReadWholeFile(path) == damage.bytes) << "a pack with nothing to remove wrote the copy";
        WORD checked = CHECKPHONEBOOK(path.c_str());
        dirstore::CloseCachedStore();
        if (checked != DIRSTORE_DAMAGED) {
            EXPECT_EQ(packed, DIRSTORE_OK);
            continue;
        }

        ASSERT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
        DWORD count = 0;
        GETNUMPHONEBOOKENTRIES(path.c_str(), &count);
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &marker), DIRSTORE_DAMAGED);
        EXPECT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "E7", &marker, 0), DIRSTORE_DAMAGED);
        EXPECT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), &marker, 1), DIRSTORE_DAMAGED);
        EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), 1, &marker, -1, nullptr), DIRSTORE_DAMAGED);
        EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), DIRSTORE_DAMAGED);
        EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
        dirstore::CloseCachedStore();
        EXPECT_TRUE(ReadWholeFile(path) == damage.bytes) << "a book seen damaged was written";

        if (GETNUMPHONEBOOKENTRIES(path.c_str(), &count) != DIRSTORE_OK)
            continue;
        if (SETPHONEBOOKENTRY(path.c_str(), 1, &marker, -1, nullptr) == DIRSTORE_OK) {
            PhoneBookRecord read;
            EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nullptr), DIRSTORE_OK);
            EXPECT_EQ(memcmp(&read, &marker, sizeof read), 0) << "the write said done and did not do it";
        }
        dirstore::CloseCachedStore();
    }
}

namespace {

// A book as the first version of this store wrote it: no checksums, and keys of a full
// field kept whole.
// Rows as a program of version 1 writes them.
void AddVersion1Rows(RawDatabase& raw, const std::vector<PhoneBookRecord>& records)
{
    for (const PhoneBookRecord& record : records) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw.Get(),
                           "INSERT INTO entries(record_id, last_name, first_name, company, record)"
                           " VALUES(?1, ?2, ?3, ?4, ?5)",
                           -1, &insert, nullptr);
        // A record ID may fill its nine bytes with no ending zero, so the length is limited here.
        // The -1 of the texts below reads up to a zero.
        sqlite3_bind_text(insert, 1, record.recordId, static_cast<int>(strnlen(record.recordId, 9)), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, record.lastName, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, record.firstName, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, record.company, -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, &record, sizeof record, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }
}

void MakeVersion1Book(const std::string& path, const std::vector<PhoneBookRecord>& records)
{
    RawDatabase raw(path, true);
    // There is no checksum column and no record of changes, which is what the tests need from an
    // old book. The application ID and user_version are set last, and a version of 1 is what the
    // tests later look for to see whether an upgrade took place.
    raw.Execute(
        "CREATE TABLE entries(id INTEGER PRIMARY KEY, marked INTEGER NOT NULL DEFAULT 0,"
        " record_id TEXT NOT NULL, last_name TEXT NOT NULL, first_name TEXT NOT NULL, company TEXT NOT NULL,"
        " record BLOB NOT NULL CHECK (length(record) = 1099));"
        "CREATE INDEX entries_marked ON entries(marked);"
        "CREATE INDEX tag_record_id ON entries(record_id COLLATE NOCASE);"
        "CREATE INDEX tag_name ON entries(last_name COLLATE NOCASE, first_name COLLATE NOCASE);"
        "CREATE INDEX tag_company ON entries(company COLLATE NOCASE);"
        "PRAGMA application_id = 1297237080; PRAGMA user_version = 1;");
    AddVersion1Rows(raw, records);
}

// Reads the file past the store, through a connection of its own, so the tests close the cached
// store before calling it. Gives the first column of the first row as text, or "(none)" when there
// is no row or the value is NULL.
std::string Column(const std::string& path, const std::string& sql)
{
    RawDatabase raw(path);
    sqlite3_stmt* query = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw.Get(), sql.c_str(), -1, &query, nullptr), SQLITE_OK) << sql;
    std::string value = sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0)
                            ? reinterpret_cast<const char*>(sqlite3_column_text(query, 0))
                            : "(none)";
    sqlite3_finalize(query);
    return value;
}

}  // namespace

TEST(DirstoreDamage, aBookWrittenBeforeChecksumsIsReadThenGetsThemAtItsFirstChangeAndPack)
{
    std::string path = BookPath();
    PhoneBookRecord full = Entry("");
    // Fills all nine bytes and leaves no ending zero, the case in which version 1 kept a key
    // longer than a text in that field can be.
    memset(full.recordId, 'I', sizeof full.recordId);
    MakeVersion1Book(path, {Entry("Old"), full});

    PhoneBookRecord read;
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(read.recordId, "Old");
    EXPECT_TRUE(ISOURPHONEBOOK(path.c_str()));
    dirstore::CloseCachedStore();
    EXPECT_EQ(Column(path, "PRAGMA user_version"), "1") << "reading changed the format";

    // A change that fails takes the upgrade back with it, and the book reads on.
    {
        // The trigger makes the insert fail after the store has begun its change, which a refusal
        // before any work would not test. The block ends this connection before the store writes.
        RawDatabase other(path);
        other.Execute("CREATE TRIGGER refuse_x BEFORE INSERT ON entries WHEN new.record_id = 'X'"
                      " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    PhoneBookRecord refused = Entry("X");
    EXPECT_NE(ADDPHONEBOOKENTRY(path.c_str(), &refused), DIRSTORE_OK);
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(read.recordId, "Old");
    dirstore::CloseCachedStore();
    EXPECT_EQ(Column(path, "PRAGMA user_version"), "1");
    RawDatabase(path).Execute("DROP TRIGGER refuse_x");

    PhoneBookRecord added = Entry("New");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), DIRSTORE_OK);
    dirstore::CloseCachedStore();
    EXPECT_EQ(Column(path, "PRAGMA user_version"), std::to_string(dirstore::kFormatVersion));
    // The upgrade leaves the two old rows without a checksum; only the newly added one has it.
    EXPECT_EQ(Column(path, "SELECT count(*) FROM entries WHERE checksum IS NULL"), "2");

    // Packing gives the old rows their checksums and also shortens the full key from nine letters
    // to eight, so the entry can be found by its ID below.
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    dirstore::CloseCachedStore();
    EXPECT_EQ(Column(path, "SELECT count(*) FROM entries WHERE checksum IS NULL"), "0");
    EXPECT_EQ(Column(path, "SELECT record_id FROM entries WHERE id = 2"), "IIIIIIII");
    EXPECT_EQ(Column(path, "SELECT name FROM sqlite_schema WHERE name = 'entries_unchecked'"), "(none)");
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "IIIIIIII", &position), DIRSTORE_OK);
    EXPECT_EQ(position, 2u);

    // Now an old entry's damage is told too.
    dirstore::CloseCachedStore();
    std::string bytes = ReadWholeFile(path);
    PhoneBookRecord old = Entry("Old");
    size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&old), sizeof old));
    ASSERT_NE(at, std::string::npos);
    // Byte 500 is well inside the record. Before the pack this row had no checksum that could have
    // shown the change.
    bytes[at + 500] ^= 1;
    WriteWholeFile(path, bytes);
    // The file was replaced while the store was closed, so this read opens the altered bytes anew.
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nullptr), DIRSTORE_DAMAGED);
}

namespace {

std::vector<std::string> changes;

WORD WINAPI NoteChange(WORD change, DWORD, char* first, char*, const char*, WORD)
{
    // A change without a text is noted as its number alone, which is how a relist appears in the
    // expectations below; an insert of C is its number, a space and C.
    changes.push_back(std::to_string(change) + (first ? std::string(" ") + first : ""));
    return 0;
}

// Clears the notes first, so the result holds only what this one enumeration told.
std::vector<std::string> ChangesSinceListing(const std::string& path)
{
    changes.clear();
    EXPECT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), NoteChange, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0)),
              DIRSTORE_OK);
    return changes;
}

}  // namespace

// A book that keeps no record of its changes is listed anew at each one, until the first
// change through this store brings it to the version that does.
TEST(DirstoreOlderFormat, aBookOfVersion1IsListedAnewAtEachChangeUntilItsUpgradeThenFollowedByEdits)
{
    std::string path = BookPath();
    MakeVersion1Book(path, {Entry("A")});
    List(path, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0));
    {
        // Writes the row as a version 1 program would, straight into the table. Nothing in the
        // book says which row is new, so a relist is the only answer expected.
        RawDatabase older(path);
        AddVersion1Rows(older, {Entry("B")});
    }
    EXPECT_EQ(ChangesSinceListing(path), std::vector<std::string>{std::to_string(PHONEBOOK_CHANGE_RELIST)});

    // Lists again after the relist, so the next change has a current listing to be told against.
    List(path, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0));
    // The other program adds through the store, which upgrades the book. The change that brings
    // the upgrade is already told as an edit, although the listing was made while the book was
    // still at version 1.
    ASSERT_EQ(RunOtherProgram("add", path, "C"), 0u);
    EXPECT_EQ(ChangesSinceListing(path), std::vector<std::string>{std::to_string(PHONEBOOK_CHANGE_INSERT) + " C"});
    dirstore::CloseCachedStore();
    EXPECT_EQ(Column(path, "PRAGMA user_version"), std::to_string(dirstore::kFormatVersion));
}

// The first write of this version to an older book upgrades it, which touches every row:
// the book is checked whole first, and a damaged one is neither upgraded nor written.
TEST(DirstoreDamage, aDamagedOlderBookIsNotUpgradedByItsFirstWrite)
{
    std::string path = BookPath("older.pbk");
    for (DWORD n = 0; n < 12; ++n) {
        PhoneBookRecord record = Numbered(n);
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK);
    }
    dirstore::CloseCachedStore();
    // Back to version 2: checksums, no record of changes, tags of the keys alone.
    RawDatabase(path).Execute(
        "DROP TRIGGER untold_insert; DROP TRIGGER untold_update; DROP TRIGGER untold_delete;"
        "DROP INDEX entries_changed; ALTER TABLE entries DROP COLUMN changed;"
        "DROP TABLE removed_rows; DROP TABLE changes_told; DROP TABLE history; DROP TABLE history_kept;"
        "DROP INDEX tag_record_id; DROP INDEX tag_name; DROP INDEX tag_company;"
        "ALTER TABLE entries DROP COLUMN record_id_check; ALTER TABLE entries DROP COLUMN name_check;"
        "ALTER TABLE entries DROP COLUMN company_check;"
        "CREATE INDEX tag_record_id ON entries(record_id COLLATE NOCASE);"
        "CREATE INDEX tag_name ON entries(last_name COLLATE NOCASE, first_name COLLATE NOCASE);"
        "CREATE INDEX tag_company ON entries(company COLLATE NOCASE);"
        "PRAGMA user_version = 2;");
    std::string bytes = ReadWholeFile(path);
    PhoneBookRecord elsewhere = Numbered(3);
    std::string whole(reinterpret_cast<const char*>(&elsewhere), sizeof elsewhere);

    std::string sound = ReadWholeFile(path);
    for (size_t at = bytes.find(whole); at != std::string::npos; at = bytes.find(whole, at + 1))
        bytes[at + 300] ^= 0x10;
    WriteWholeFile(path, bytes);

    PhoneBookRecord added = Entry("Added");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), DIRSTORE_DAMAGED);
    dirstore::CloseCachedStore();
    EXPECT_TRUE(ReadWholeFile(path) == bytes) << "a damaged older book was upgraded or written";
    EXPECT_EQ(Column(path, "PRAGMA user_version"), "2");

    // The sound one is upgraded, and its every line listed verified as before.
    WriteWholeFile(path, sound);
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), DIRSTORE_OK);
    dirstore::CloseCachedStore();
    EXPECT_EQ(Column(path, "PRAGMA user_version"), std::to_string(dirstore::kFormatVersion));
    WORD status = 0;
    EXPECT_EQ(List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), GETPHONEBOOKTAG(1), &status).size(), 13u);
    EXPECT_EQ(status, DIRSTORE_OK);
}
