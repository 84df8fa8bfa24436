// Link files: what names a server phone book, what is refused and why, the books a host
// may read but not change, and another program's writer lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages.h"
#include "server/link_file.h"
#include "server/odbc_connection.h"
#include "server_book.h"
#include "server_books.h"
#include "core/store.h"
#include "test_paths.h"

using Ids_ = std::vector<std::string>;

namespace {

// Writes link files of many shapes, calls the phone book functions on them and checks the status
// of each call, then often asks the server itself what the book holds. The first test covers links
// that must be refused and left byte for byte as written. Later ones take a working book from
// NewServerBook and change one thing about it: the link's text, the file's attribute, the role's
// rights, the book's format or who holds its lock. The library keeps a store open between calls,
// so several of these changes happen behind a book already in use. This constant is the password
// put into links, which no message may show.
const char kSecret[] = "s3cret-Word";

// One link file to be refused: name labels the failure, text is the whole content of the file, and
// status is what reading and adding must both return.
struct LinkCase {
    const char* name;
    std::string text;
    WORD status;
};

}  // namespace

TEST(ServerLinkFiles, refusesALinkFileWithAPasswordAKeyNotAllowedOrNoServerAndLeavesEveryFileAlone)
{
    std::string server = TestServer();
    ASSERT_FALSE(server.empty());
    // head ends its line, so a case can follow it with any line. link stops in the middle of the
    // Connection line, so what a case appends becomes further keys of that same connection. When
    // server already has such a key, the appended one is the later of the two, and the last value
    // given is the one that counts.
    const std::string head = "[Server phone book]\r\n";
    const std::string link = head + "Connection=" + server;
    // DIRSTORE_LINK_PASSWORD is expected for more than passwords: a key that is not allowed, a
    // driver named by its library, a port above 65535 or an unknown SSL mode gives it too. Links
    // that lack a needed part are incomplete, and a first line that is not exactly the heading
    // means the file is no phone book at all.
    const LinkCase cases[] = {
        {"PWD= in the connection", head + "Connection=" + server + ";PWD=" + kSecret + "\r\n", DIRSTORE_LINK_PASSWORD},
        {"password = in any case", head + "Connection=" + server + "; password = " + kSecret + "\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a password in braces", head + "Connection=" + server + ";Pwd={" + kSecret + ";x}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a password line of its own", head + "Connection=" + server + "\r\nPassword=" + kSecret + "\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a password inside pqopt", head + "Connection=" + server + ";pqopt={password=" + kSecret + "}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"pqopt with no password", head + "Connection=" + server + ";pqopt={options=-csearch_path=public}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"SQL run at connection", head + "Connection=" + server + ";ConnSettings={SET search_path TO public}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a key the driver does not know", head + "Connection=" + server + ";Frobnicate=1\r\n", DIRSTORE_LINK_PASSWORD},
        {"a password line after 64 KB of comments",
         head + "Connection=" + server + "\r\n" + std::string(70000, ';') + "\r\nPWD=" + kSecret + "\r\n",
         DIRSTORE_LINK_PASSWORD},
        // Another connection string's words, or a library by its path, inside an allowed key.
        {"a password inside a braced server", link + ";Server={127.0.0.1 password=" + kSecret + "}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a password inside a braced database", link + ";Database={dbname=marldex_test password=" + kSecret + "}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a URI as the database", link + ";Database={postgresql://marldex:" + kSecret + "@127.0.0.1/marldex_test}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a password inside the SSL mode", link + ";SSLmode={disable password=" + kSecret + "}\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"a password inside the port", link + ";Port={5432 password=" + kSecret + "}\r\n", DIRSTORE_LINK_PASSWORD},
        {"a password inside the user", link + ";UID={marldex password=" + kSecret + "}\r\n", DIRSTORE_LINK_PASSWORD},
        {"a password inside the schema", link + ";Schema={x;PWD=" + kSecret + "}\r\n", DIRSTORE_LINK_PASSWORD},
        {"the driver by its path", link + ";Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\r\n",
         DIRSTORE_LINK_PASSWORD},
        {"the driver by a Windows path", link + ";Driver={Z:\\odbc\\psqlodbcw.so}\r\n", DIRSTORE_LINK_PASSWORD},
        {"the driver by its library's name", link + ";Driver={psqlodbcw.so}\r\n", DIRSTORE_LINK_PASSWORD},
        {"a port out of range", link + ";Port=70000\r\n", DIRSTORE_LINK_PASSWORD},
        {"an SSL mode that is none", link + ";SSLmode=sometimes\r\n", DIRSTORE_LINK_PASSWORD},
        {"no Connection line", head + "Server=127.0.0.1\r\n", DIRSTORE_LINK_INCOMPLETE},
        {"neither a DSN nor a driver", head + "Connection=Server=127.0.0.1;Database=marldex_test\r\n",
         DIRSTORE_LINK_INCOMPLETE},
        {"an empty Connection", head + "Connection=\r\n", DIRSTORE_LINK_INCOMPLETE},
        {"a DSN that is not there", head + "Connection=DSN=no-such-phone-book-dsn\r\n", DIRSTORE_SERVER_REFUSED},
        {"a database that is not there", head + "Connection=" + server + ";Database=no_such_book_db\r\n",
         DIRSTORE_SERVER_REFUSED},
        {"a damaged first line", "[Server phone bok]\r\nConnection=" + server + "\r\n", DIRSTORE_NOT_PHONE_BOOK},
        {"more on the first line", "[Server phone book] office\r\nConnection=" + server + "\r\n",
         DIRSTORE_NOT_PHONE_BOOK},
    };
    int n = 0;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file name for each case, so no case can be answered from what the library
        // remembers of the one before.
        std::string path = TestFolder() + "link" + std::to_string(++n) + ".pbk";
        WriteWholeFile(path, c.text);
        DWORD count = 77;
        WORD status = GETNUMPHONEBOOKENTRIES(path.c_str(), &count);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
        PhoneBookRecord entry = Entry("New");
        // An add is the call most likely to write, so it must fail with the same status as the
        // read and leave the text of the file as it was.
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), c.status);
        EXPECT_EQ(ReadWholeFile(path), c.text) << "the link file was written";

        // StatusMessage is given only the status, yet its text must name this file, so the path
        // has to come from what the library kept of the failed calls. A call on another book
        // placed in between could change the message.
        std::string message = dirstore::StatusMessage(status);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        // Checked for every case, also those without a password, since the message may quote parts
        // of the link.
        EXPECT_EQ(message.find(kSecret), std::string::npos) << "the message shows the password: " << message;
        if (c.status == DIRSTORE_LINK_PASSWORD) {
            EXPECT_NE(message.find("password file"), std::string::npos) << "where the password belongs: " << message;
        }
    }
}

TEST(ServerLinkFiles, aConnectionWithBracesAndCommentsNamesTheBookAndNoPasswordIsSeenInAValue)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    // Read before the next statement overwrites the file, as the new text is built around this
    // connection.
    std::string connection = LinkConnection(path);
    // Puts several allowed oddities into one file: a byte order mark, bare \n line ends, a
    // comment, an empty line and spaces around the equals sign. The description holds both Pwd=
    // and Password= inside its braces, so a plain search of the text for those words would refuse
    // a good link.
    WriteWholeFile(path, "\xEF\xBB\xBF[Server phone book]\n; the office's phones\n\nConnection = " + connection +
                             ";Description={not a Pwd=x; nor Password=y}\n");
    PhoneBookRecord entry = Entry("Here");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    EXPECT_TRUE(ISOURPHONEBOOK(path.c_str()));
    EXPECT_EQ(Ids(path), (Ids_{"Here"}));
    // An ordinary link to the same connection. Counting through it shows that the entry reached
    // the server's table, whatever the reading of the decorated file made of it.
    std::string plain = TestFolder() + "plain.pbk";
    WriteLink(plain, connection);
    EXPECT_TRUE(HoldsOnServer(plain, "(SELECT count(*) FROM phone_book_entries) = 1"));
}

// What reaches the driver is built anew from the checked values: a description, whatever
// its braces hold, is not passed on, aliases take the driver's own names, a key given
// twice its last value.
TEST(ServerLinkFiles, theConnectionStringIsBuiltAnewFromTheCheckedValuesAlone)
{
    // Values are put into one form as well: port 05432 becomes 5432, REQUIRE becomes require, and
    // a driver given without braces gets them. Key names match in any case and with spaces around
    // them, so " dsn = first " and "DSN=second" are the same key and only DSN=second is left.
    const struct {
        const char* connection;
        const char* built;
    } cases[] = {
        {"Driver={PostgreSQL Unicode};Servername=db.office;Port=05432;Database=phones;Username=telvane;"
         "SSLmode=REQUIRE;Schema=sales;Description= {x;ConnSettings=DROP TABLE t;}",
         "Driver={PostgreSQL Unicode};Server=db.office;Port=5432;Database=phones;UID=telvane;SSLmode=require;"
         "Schema=sales"},
        {"Description= {x;PWD=secret;};DSN=office-phones", "DSN=office-phones"},
        {" dsn = first ; DSN=second;User=a;uid=b", "DSN=second;UID=b"},
        {"Driver=PostgreSQL Unicode;Server=::1;Database=Telefonbuch_M\xC3\xBCnchen",
         "Driver={PostgreSQL Unicode};Server=::1;Database=Telefonbuch_M\xC3\xBCnchen"},
    };
    for (const auto& c : cases) {
        // CheckConnection is called directly on the text, so the invented hosts and sources here
        // are never connected to.
        dirstore::LinkFile link = dirstore::CheckConnection(c.connection);
        EXPECT_EQ(link.verdict, dirstore::LinkFile::Valid) << c.connection;
        // The whole string is compared, so the order of the keys and the lack of a closing
        // semicolon are part of what is checked.
        EXPECT_EQ(link.connection, c.built) << c.connection;
    }
}

// The words in a description's braces reach no driver: no SQL of theirs runs, no password
// of theirs is sent (a wrong one would fail the login the password file makes).
TEST(ServerLinkFiles, aDescriptionsBracesCarryNothingToTheDriver)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    std::string connection = LinkConnection(path);
    // A name of this run's own: the SQL would make it in the database's shared schema.
    std::string planted = "planted_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
    // The first and third differ only in where the brace closes. In the first, ConnSettings lies
    // inside the description's value; in the third the value ends after x, and ConnSettings is a
    // key that would reach the driver if it were let through.
    const std::string descriptions[] = {
        "Description= {x;ConnSettings=CREATE TABLE " + planted + " (x int);}",
        "Description= {x;PWD=wrong-password;}",
        "Description={x};ConnSettings=CREATE TABLE " + planted + " (x int)",
    };
    int n = 0;
    for (const std::string& description : descriptions) {
        SCOPED_TRACE(description);
        std::string link = TestFolder() + "described" + std::to_string(++n) + ".pbk";
        WriteLink(link, connection + ";" + description);
        DWORD count = 0;
        WORD status = GETNUMPHONEBOOKENTRIES(link.c_str(), &count);
        // The last form is a key of its own, refused; the others are only described.
        EXPECT_EQ(status, n == 3 ? DIRSTORE_LINK_PASSWORD : DIRSTORE_OK);
        // pg_class lists the tables of every schema in the database, so the planted one is found
        // wherever the SQL would have made it. The name is all lower case because PostgreSQL folds
        // an unquoted name to that, and the comparison with relname is exact. The query goes
        // through path, whose own link has no description added.
        EXPECT_TRUE(HoldsOnServer(path, "NOT EXISTS (SELECT 1 FROM pg_class WHERE relname = '" + planted + "')"))
            << "the SQL in the braces ran";
    }
}

TEST(ServerLinkFiles, aReadOnlyLinkFileGivesABookThatIsReadButNeverWritten)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    // Added as b, then A, so that the order of the tag, A before b, differs from the order of
    // adding and the listing below can tell them apart.
    for (const char* id : {"b", "A"}) {
        PhoneBookRecord entry = Entry(id);
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    }
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

    // False here does not mean that the file is no phone book: the listing that follows works. It
    // means that the book cannot be changed.
    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
    // Listed in the tag's order, as the file store lists a book it may not change, so that
    // the browser reads each line back by its tag position.
    EXPECT_EQ(Ids(path, GETPHONEBOOKTAG(0)), (Ids_{"A", "b"}));
    // One call for each way to change a book: add, save, delete and pack. Each must be refused
    // because of the file's attribute alone, as the role still has all its rights on the server.
    PhoneBookRecord entry = Entry("C");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_READ_ONLY);
    EXPECT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "b", &entry, 0), DIRSTORE_READ_ONLY);
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), DIRSTORE_READ_ONLY);
    EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_READ_ONLY);
    // Counting only the rows with marked = 0 also catches a delete that marked an entry without
    // removing its row.
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT count(*) FROM phone_book_entries WHERE marked = 0) = 2"));
    // The two adds brought the revision to 2, so any other number means that one of the four
    // refused calls got as far as the server's tables.
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT revision FROM phone_book) = 2")) << "a refused write moved the revision";

    // The same path must be writable again at once, without closing the store, so the attribute
    // cannot be a fact learned once when the book is opened. Clearing it also lets the file be
    // deleted later, which Windows refuses for a read-only file.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(ISOURPHONEBOOK(path.c_str()));
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
}

TEST(ServerLinkFiles, aUserWithoutWriteRightsGetsAReadOnlyBook)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    PhoneBookRecord entry = Entry("Kept");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    // Only the entries table loses its write rights; the phone_book table can still be updated.
    // The right to write phone_book alone must therefore not make the book count as writable.
    ASSERT_EQ(RunOnServer(path, "REVOKE INSERT, UPDATE, DELETE ON phone_book_entries FROM CURRENT_USER"), "");

    // Found out by the write the server refuses, and by the next program at once.
    PhoneBookRecord other = Entry("Other");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &other), DIRSTORE_READ_ONLY);
    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
    // Drops the open store, so the next call starts as a new program would and has to learn of the
    // missing rights with no failed write to tell it.
    dirstore::CloseCachedStore();
    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
    EXPECT_EQ(Ids(path), (Ids_{"Kept"}));
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &other), DIRSTORE_READ_ONLY);
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT count(*) FROM phone_book_entries) = 1"));
}

TEST(ServerLinkFiles, aBookOfANewerFormatIsReadButNeverWritten)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    PhoneBookRecord entry = Entry("Kept");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    // Makes sure that the book was open and writable before its format changes, so the refusals
    // below come from the new format and nothing else.
    ASSERT_TRUE(ISOURPHONEBOOK(path.c_str()));
    // Sent straight to the server while the library may still hold the book open. Setting the
    // revision to 100 in the same statement gives the last check a fixed number that a write would
    // move.
    ASSERT_EQ(RunOnServer(path, "UPDATE phone_book SET format = format + 1, revision = 100"), "");

    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
    EXPECT_EQ(Ids(path), (Ids_{"Kept"}));
    // The status must say that the book is newer, not merely read-only, for each of the four ways
    // to change it.
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_NEWER_VERSION);
    EXPECT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "Kept", &entry, 0), DIRSTORE_NEWER_VERSION);
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), DIRSTORE_NEWER_VERSION);
    EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_NEWER_VERSION);
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT revision FROM phone_book) = 100")) << "the newer book was written";
}

TEST(ServerLinkFiles, theTablesAndTagsAreMadeOnFirstUseOfAnEmptySchema)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    // to_regclass gives NULL for a table that does not exist, which proves that the schema is
    // still empty and that the next call is the first use.
    EXPECT_TRUE(HoldsOnServer(path, "to_regclass('phone_book') IS NULL"));
    // Even this question, which adds no entry, makes the tables and finds the book usable. The
    // single row checked next is the one that holds the book's revision and format.
    EXPECT_TRUE(ISOURPHONEBOOK(path.c_str()));
    EXPECT_TRUE(HoldsOnServer(path, "(SELECT count(*) FROM phone_book) = 1"));
    for (WORD tag = 0; tag < 3; ++tag)
        EXPECT_TRUE(ISTAGAVAILABLE(path.c_str(), GETPHONEBOOKTAG(tag))) << GETPHONEBOOKTAG(tag);
}

TEST(ServerLinkFiles, aWriterLockHeldByAnotherConnectionIsWaitedForBoundedThenBusyAndReadsGoOn)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    PhoneBookRecord entry = Entry("Kept");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    try {
        // Another program in the middle of a change: it holds the book's writer lock.
        dirstore::OdbcConnection other(LinkConnection(path), 10);
        // With autocommit on, the update below would end its own transaction at once and free the
        // lock, and the add would not have to wait.
        other.SetAutocommit(false);
        // Setting the revision to itself changes no value but still locks the row until the
        // transaction ends.
        other.Execute("UPDATE phone_book SET revision = revision");

        PhoneBookRecord added = Entry("Added");
        // The difference of two unsigned tick counts stays right even if the counter wraps to zero
        // between them.
        DWORD started = GetTickCount();
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), DIRSTORE_BUSY);
        DWORD waited = GetTickCount() - started;
        // Half the lock's wait leaves room for timers that run early, while an add that gave up at
        // once would still fail.
        EXPECT_GE(waited, dirstore::kLockWait / 2) << "it did not wait for the lock";
        // Halfway between the lock's bound and the statement's, which is four times longer.
        const DWORD kBound = (dirstore::kLockWait + dirstore::OdbcConnection::kStatementSeconds * 1000) / 2;
        // As the statement's limit is four lock waits, the bound is (1 + 4) / 2, or 2.5 lock
        // waits: late enough for a slow machine, yet well before a wait ended by the statement's
        // limit.
        EXPECT_LT(waited, kBound) << "the wait was bounded by the statement timeout, not the lock timeout";
        // Read while the other connection still holds its lock, so this must come before the
        // rollback. It also shows that the add which gave up left no entry.
        EXPECT_EQ(Ids(path), (Ids_{"Kept"})) << "reads wait for no writer";

        // Ends the other transaction and frees the row. The same record is then added again and
        // must land exactly once, after Kept.
        other.Rollback();
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), DIRSTORE_OK);
        EXPECT_EQ(Ids(path), (Ids_{"Kept", "Added"}));
    } catch (const dirstore::OdbcError& error) {
        // Errors of the test's own connection arrive as exceptions; catching them here reports the
        // driver's state and words as a normal test failure.
        FAIL() << error.state << " " << error.words;
    }
}
