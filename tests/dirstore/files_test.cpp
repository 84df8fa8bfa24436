// Paths and files that are not writable phone books of this version: each gives its
// status, none is ever written.
#include <gtest/gtest.h>

#include <cstring>

#include "file/file_store.h"
#include "store_fixtures.h"
#include "test_paths.h"

namespace {

// A small native phone book, then whatever the case does to it.
std::string MakeBook(const std::string& path)
{
    // The IDs are out of order on purpose of the later checks: physically Carol, alice, Bob are 1,
    // 2, 3, while by record ID they are alice, Bob, Carol.
    for (const char* id : {"Carol", "alice", "Bob"}) {
        PhoneBookRecord entry = Entry(id);
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    }
    // Another connection is about to change the file: let go of it.
    EXPECT_EQ(ISOURPHONEBOOK(BookPath("other.pbk").c_str()), TRUE);
    // Read after the store has moved on to the other book, so these are the bytes of a file at
    // rest, which the cases then cut or overwrite.
    return ReadWholeFile(path);
}

std::string SQLiteFileOfAnotherProgram(const std::string& path)
{
    {
        // The inner block ends this connection before the file is read back below.
        RawDatabase raw(path, true);
        raw.Execute("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('hello')");
    }
    return ReadWholeFile(path);
}

struct BadFile {
    const char* name;
    std::string (*make)(const std::string& path);  // writes the file, returns its bytes
    // Reads and writes alike must give this status, unlike in ReadableOnly, where it applies to
    // writes.
    WORD status;
};

// What was once a phone book and lost part of its content counts as damaged; the rest are not
// phone books. The empty file belongs to the latter: unlike a missing file, it is not turned into
// a new book.
const BadFile kBadFiles[] = {
    {"empty file", [](const std::string& path) { WriteWholeFile(path, ""); return std::string(); },
     DIRSTORE_NOT_PHONE_BOOK},
    {"text file",
     [](const std::string& path) {
         std::string text = "Carol 555-0100\r\nBob 555-0199\r\n";
         WriteWholeFile(path, text);
         return text;
     },
     DIRSTORE_NOT_PHONE_BOOK},
    {"database of another program", SQLiteFileOfAnotherProgram, DIRSTORE_NOT_PHONE_BOOK},
    {"truncated phone book",
     [](const std::string& path) {
         std::string bytes = MakeBook(path).substr(0, 4096);
         WriteWholeFile(path, bytes);
         return bytes;
     },
     DIRSTORE_DAMAGED},
    {"header cut short",
     [](const std::string& path) {
         // SQLite's file header is 100 bytes long and opens with a 16-byte identifying string. 60
         // bytes keep that string but not the whole header.
         std::string bytes = MakeBook(path).substr(0, 60);
         WriteWholeFile(path, bytes);
         return bytes;
     },
     DIRSTORE_DAMAGED},
    {"damaged schema page",
     [](const std::string& path) {
         std::string bytes = MakeBook(path);
         // Starts behind SQLite's 100-byte header, which stays intact, so the damage shows only
         // when the schema after it is read.
         for (size_t i = 100; i < 4096; ++i)
             bytes[i] = static_cast<char>(0xA5);
         WriteWholeFile(path, bytes);
         return bytes;
     },
     DIRSTORE_DAMAGED},
};

}  // namespace

TEST(DirstoreFiles, refusesFilesThatAreNoSoundPhoneBookAndLeavesThemAlone)
{
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        std::string path = BookPath((std::string(bad.name) + ".pbk").c_str());
        std::string before = bad.make(path);

        EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
        EXPECT_FALSE(ISTAGAVAILABLE(path.c_str(), GETPHONEBOOKTAG(0)));
        PhoneBookRecord record = Entry("New");
        DWORD value = 0;
        WORD status = 0;
        List(path, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0), &status);
        EXPECT_EQ(status, bad.status);
        EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &record, nullptr), bad.status);
        EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "Bob", &value), bad.status);
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &value), bad.status);
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), bad.status);
        EXPECT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), record.recordId, &record, 0), bad.status);
        EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), 1, &record, -1, nullptr), bad.status);
        EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), bad.status);
        EXPECT_EQ(PACKPHONEBOOK(path.c_str()), bad.status);
        EXPECT_EQ(ADDTAGS(path.c_str()), bad.status);
        // Compared once after the whole round, so a change by a reading call would be caught too.
        // Testing with == keeps the binary contents out of the failure message.
        EXPECT_TRUE(ReadWholeFile(path) == before) << "the file was changed";
    }
}

TEST(DirstoreFiles, cannotOpenAMissingFolderOrAFolder)
{
    std::string folder = TestFolder() + "sub";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // In turn: a parent folder that doesn't exist, a path that is itself a folder, no path at all,
    // and a name with characters Windows doesn't allow.
    const std::string paths[] = {TestFolder() + "no such folder\\book.pbk", folder, "", TestFolder() + "bad\x01name?.pbk"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
        PhoneBookRecord record = Entry("New");
        // An empty path is refused as an argument, apart from the paths that are well formed as
        // strings but can't be opened.
        WORD expected = path.empty() ? DIRSTORE_BAD_ARGUMENT : DIRSTORE_CANNOT_OPEN;
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), expected);
        DWORD count;
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), expected);
    }
    // A missing book is created on first use, but a missing folder must not be.
    EXPECT_EQ(GetFileAttributesA((TestFolder() + "no such folder").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ADDPHONEBOOKENTRY(nullptr, nullptr), DIRSTORE_BAD_ARGUMENT);
}

namespace {

struct ReadableOnly {
    const char* name;
    void (*make)(const std::string& path);
    // The status the writing calls must give; reading calls succeed on these books.
    WORD status;
};

const ReadableOnly kReadableOnly[] = {
    {"read-only attribute", [](const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); },
     DIRSTORE_READ_ONLY},
    {"newer format version",
     [](const std::string& path) {
         RawDatabase raw(path);
         // One above the current version is the lowest that counts as newer, and it moves along
         // when the constant is raised. SQLite keeps user_version in the file header for the
         // application's own use.
         raw.Execute("PRAGMA user_version = " + std::to_string(dirstore::kFormatVersion + 1));
     },
     DIRSTORE_NEWER_VERSION},
};

}  // namespace

TEST(DirstoreFiles, readsButNeverWritesAReadOnlyOrNewerPhoneBook)
{
    for (const ReadableOnly& c : kReadableOnly) {
        SCOPED_TRACE(c.name);
        std::string path = BookPath((std::string(c.name) + ".pbk").c_str());
        MakeBook(path);
        PhoneBookRecord marked = Entry("Marked");
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &marked), DIRSTORE_OK);
        // Position 4 is the entry just added. It is marked while the book can still be written, so
        // that the listing below has a flagged entry and the refused pack would have something to
        // remove.
        ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 4, nullptr), DIRSTORE_OK);
        // The add and delete opened the book again after MakeBook had let go of it, so the store
        // is moved to the other file once more before the case changes this one.
        ASSERT_TRUE(ISOURPHONEBOOK(BookPath("other.pbk").c_str()));
        c.make(path);
        // Taken after the case's own change, so the later comparison covers just what the store
        // does.
        std::string before = ReadWholeFile(path);

        // False although the reads below work: the answer is about a book the store can also
        // write.
        EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
        // Listed and read back in the tag's order, as a writable book is.
        EXPECT_EQ(List(path, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0)),
                  (std::vector<Line>{{"alice", "(null)", 0}, {"Bob", "(null)", 0}, {"Carol", "(null)", 0},
                                     {"Marked", "(null)", 1}}));
        EXPECT_EQ(IdsByPosition(path, GETPHONEBOOKTAG(0)), (std::vector<std::string>{"alice", "Bob", "Carol", "Marked"}));
        PhoneBookRecord record;
        ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 2, &record, nullptr), DIRSTORE_OK);
        EXPECT_STREQ(record.recordId, "alice");
        DWORD value = 0;
        EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "Bob", &value), DIRSTORE_OK);
        // Bob is third physically, though second by record ID: a lookup gives the physical
        // position on a read-only book too.
        EXPECT_EQ(value, 3u);

        PhoneBookRecord change = Entry("Bob", "Changed");
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &change), c.status);
        EXPECT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), change.recordId, &change, 0), c.status);
        EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), 1, &change, -1, nullptr), c.status);
        EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), c.status);
        EXPECT_EQ(PACKPHONEBOOK(path.c_str()), c.status);
        EXPECT_TRUE(ReadWholeFile(path) == before) << "the file was changed";
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &value), DIRSTORE_OK);
        // Three entries and the marked one. A pack that had gone through would leave 3.
        EXPECT_EQ(value, 4u);
    }
}

TEST(DirstoreFiles, becomesWritableAgainWhenTheAttributeIsCleared)
{
    std::string path = BookPath();
    MakeBook(path);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // Asked while the attribute is set, so the store has already met the book as read-only and
    // must notice the change on the next call.
    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(ISOURPHONEBOOK(path.c_str()));
    PhoneBookRecord entry = Entry("Dave");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
}
