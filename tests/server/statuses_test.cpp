// What a server book's user is told when the link, the schema or the rights are not what
// the store needs, and when a newer program changed the format.
#include <gtest/gtest.h>

#include "messages.h"
#include "core/store.h"
#include "server_book.h"
#include "other_program.h"
#include "server_books.h"
#include "test_paths.h"

using Ids_ = std::vector<std::string>;

namespace {

// The test server's connection with its driver's name replaced.
std::string WithDriver(const std::string& driver)
{
    std::string connection = TestServer();
    size_t start = connection.find("Driver={");
    size_t end = connection.find('}', start);
    if (start == std::string::npos || end == std::string::npos)
        return "";
    return connection.substr(0, start) + "Driver={" + driver + connection.substr(end);
}

}  // namespace

// The link's fault, not the server's: the user is sent to the link file, never told the
// server may be stopped or to restore a backup.
TEST(ServerStatuses, aMissingDriverOrSchemaIsTheLinksFault)
{
    struct Case {
        const char* name;
        std::string connection;
    } cases[] = {
        {"a driver that is not installed", WithDriver("No Such Phone Book Driver")},
        {"a schema that does not exist", TestServer() + ";Schema=no_such_schema"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.connection.empty());
        std::string path = TestFolder() + "link.pbk";
        WriteLink(path, c.connection);
        DWORD count = 0;
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_SERVER_REFUSED);
        PhoneBookRecord entry = Entry("A");
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_SERVER_REFUSED);
        std::string message = dirstore::StatusMessage(DIRSTORE_SERVER_REFUSED);
        EXPECT_NE(message.find("The server's driver said: "), std::string::npos) << message;
    }
}

// Writable only with every right a change needs; a user who may not even read the
// entries gets a read-only book, not "not a Phone Book".
TEST(ServerStatuses, aBookIsWritableOnlyWithEveryRightAChangeNeeds)
{
    const char* revokes[] = {"REVOKE DELETE ON phone_book_entries FROM CURRENT_USER",
                             "REVOKE UPDATE ON phone_book_entries FROM CURRENT_USER",
                             "REVOKE INSERT ON phone_book_entries FROM CURRENT_USER",
                             "REVOKE UPDATE ON phone_book FROM CURRENT_USER"};
    int n = 0;
    for (const char* revoke : revokes) {
        SCOPED_TRACE(revoke);
        std::string path = NewServerBook(("rights" + std::to_string(++n) + ".pbk").c_str());
        ASSERT_FALSE(path.empty());
        PhoneBookRecord entry = Entry("Kept");
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
        ASSERT_EQ(RunOnServer(path, revoke), "");
        dirstore::CloseCachedStore();
        EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
        EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_READ_ONLY);
        EXPECT_EQ(Ids(path), (Ids_{"Kept"}));
    }

    std::string path = NewServerBook("no-rights.pbk");
    ASSERT_FALSE(path.empty());
    PhoneBookRecord entry = Entry("Kept");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    ASSERT_EQ(RunOnServer(path, "REVOKE ALL ON phone_book_entries, phone_book FROM CURRENT_USER"), "");
    dirstore::CloseCachedStore();
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_READ_ONLY);
    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
}

// A format no version of the store wrote is no phone book, to every call alike.
TEST(ServerStatuses, aBookOfFormat0IsNoPhoneBookToEveryCall)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    PhoneBookRecord entry = Entry("Kept");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    dirstore::CloseCachedStore();
    ASSERT_EQ(RunOnServer(path, "UPDATE phone_book SET format = 0"), "");
    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_NOT_PHONE_BOOK);
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_NOT_PHONE_BOOK);
    PhoneBookRecord other = Entry("Other");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &other), DIRSTORE_NOT_PHONE_BOOK);
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT count(*) FROM phone_book_entries) = 1"));
}

// A server book that cannot be made or changed is told in the server's terms: the
// database and the role's rights, not files, folders and attributes.
TEST(ServerStatuses, aServerBooksMessagesSpeakOfTheServerNotOfFilesAndFolders)
{
    const struct {
        const char* name;
        bool readOnlyLink;
        const char* revoke;
        WORD status;
    } cases[] = {
        {"a read-only link to an empty schema", true, nullptr, DIRSTORE_CANNOT_CREATE},
        {"a role without the right to add", false, "REVOKE INSERT ON phone_book_entries FROM CURRENT_USER",
         DIRSTORE_READ_ONLY},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = NewServerBook(("told" + std::to_string(++n) + ".pbk").c_str());
        ASSERT_FALSE(path.empty());
        if (c.revoke) {
            ASSERT_EQ(ISOURPHONEBOOK(path.c_str()), TRUE);
            ASSERT_EQ(RunOnServer(path, c.revoke), "");
            dirstore::CloseCachedStore();
        }
        if (c.readOnlyLink) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        PhoneBookRecord entry = Entry("A");
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), c.status);
        std::string message = dirstore::StatusMessage(c.status);
        EXPECT_EQ(message.rfind("The server phone book ", 0), 0u) << message;
        for (const char* word : {"database", "role", "right"}) {
            EXPECT_NE(message.find(word), std::string::npos) << word << ": " << message;
        }
        for (const char* word : {"folder", "attribute", "Phone Book file"}) {
            EXPECT_EQ(message.find(word), std::string::npos) << word << ": " << message;
        }
        EXPECT_NE(message.find(path), std::string::npos) << message;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A newer program that changes the format without moving the revision is still seen by
// the next write.
TEST(ServerStatuses, theFormatIsCheckedInEveryWrite)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    PhoneBookRecord entry = Entry("Kept");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    ASSERT_EQ(RunOnServer(path, "UPDATE phone_book SET format = format + 1"), "");
    PhoneBookRecord other = Entry("Other");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &other), DIRSTORE_NEWER_VERSION);
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT count(*) FROM phone_book_entries) = 1")) << "the newer book was written";
}

namespace {

std::vector<WORD> changes;

WORD WINAPI NoteChange(WORD change, DWORD, char*, char*, const char*, WORD)
{
    changes.push_back(change);
    return 0;
}

WORD WINAPI Skip(char*, char*, WORD)
{
    return 0;
}

void ListByRecordId(const std::string& path)
{
    ASSERT_EQ(TELVANEENUMENTRIES(path.c_str(), Skip, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0)), DIRSTORE_OK);
}

}  // namespace

// A book of format 1 tells no changes row by row: its first change through this store
// brings it to format 2, after which another program's changes come as edits.
TEST(ServerStatuses, aFormat1BookIsBroughtToThisFormatByItsFirstChangeAndFollowedFromThen)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    PhoneBookRecord entry = Entry("A");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    dirstore::CloseCachedStore();
    for (const char* sql : {"ALTER TABLE phone_book_entries DROP COLUMN changed", "DROP TABLE phone_book_removed",
                            "ALTER TABLE phone_book DROP COLUMN changes_told_since", "DROP TABLE phone_book_history",
                            "ALTER TABLE phone_book DROP COLUMN history_days, DROP COLUMN history_since",
                            "UPDATE phone_book SET format = 1"})
        ASSERT_EQ(RunOnServer(path, sql), "") << sql;

    ListByRecordId(path);
    ASSERT_EQ(RunOnServer(path, "UPDATE phone_book SET revision = revision + 1"), "");
    changes.clear();
    ASSERT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), NoteChange, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0)),
              DIRSTORE_OK);
    EXPECT_EQ(changes, std::vector<WORD>{PHONEBOOK_CHANGE_RELIST});

    ListByRecordId(path);
    ASSERT_EQ(RunOtherProgram("add", path, "B"), 0u);
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT format FROM phone_book) = 3"));
    // Its changes are kept from then on.
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT count(*) FROM phone_book_history WHERE kind = 1) = 1"));
    changes.clear();
    ASSERT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), NoteChange, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0)),
              DIRSTORE_OK);
    EXPECT_EQ(changes, std::vector<WORD>{PHONEBOOK_CHANGE_INSERT});
}
