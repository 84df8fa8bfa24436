// Another process holding the phone book locked: a bounded wait, a "busy" status, then
// success once it lets go, with nothing lost on either side.
//
// The other process is this test program started again with --hold-phone-book-lock; it
// does its work before main and never reaches the tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "file/file_store.h"
#include "child_process.h"
#include "other_program.h"
#include "store_fixtures.h"

namespace {

// Shared by the command line that LockHolder builds and the check that recognizes it in the new
// process, so the two cannot drift apart.
const char kHoldLock[] = "--hold-phone-book-lock";

// Takes the lock ("IMMEDIATE": writers wait; "EXCLUSIVE": readers too), adds the entry id
// in that transaction, tells the test, and commits when the test says so. "READ" holds a
// reading transaction instead, adding nothing; "WAL" puts the book in WAL mode and keeps
// it open without a transaction.
int HoldLock(const char* kind, const char* path, const char* readyName, const char* releaseName, const char* id)
{
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, readyName);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, releaseName);
    sqlite3* db = nullptr;
    if (!ready || !release || sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 10;
    const char* holding = strcmp(kind, "READ") == 0 ? "BEGIN; SELECT count(*) FROM entries"
                          : strcmp(kind, "WAL") == 0 ? "PRAGMA journal_mode = WAL"
                                                     : nullptr;
    if (holding) {
        if (sqlite3_exec(db, holding, nullptr, nullptr, nullptr) != SQLITE_OK)
            return 11;
        SetEvent(ready);
        if (WaitForSingleObject(release, 60000) != WAIT_OBJECT_0)
            return 13;
        sqlite3_close(db);
        return 0;
    }
    std::string begin = std::string("BEGIN ") + kind;
    if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return 11;
    PhoneBookRecord held = Entry(id);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO entries(record_id, last_name, first_name, company, record) VALUES(?1, '', '', '', ?2)",
                       -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, held.recordId, -1, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, &held, sizeof held, SQLITE_STATIC);
    int inserted = sqlite3_step(insert);
    sqlite3_finalize(insert);
    if (inserted != SQLITE_DONE)
        return 12;
    SetEvent(ready);
    if (WaitForSingleObject(release, 60000) != WAIT_OBJECT_0)
        return 13;
    int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return committed == SQLITE_OK ? 0 : 14;
}

// Set while globals are initialized, which is how the work gets done before main. Seven arguments
// are the program, the option and the five values for HoldLock. ExitProcess does not return, so a
// holder never goes further; in a normal run this is just false.
const bool kIsLockHolder = [] {
    if (__argc == 7 && strcmp(__argv[1], kHoldLock) == 0)
        ExitProcess(HoldLock(__argv[2], __argv[3], __argv[4], __argv[5], __argv[6]));
    return false;
}();

class LockHolder {
public:
    LockHolder(const char* kind, const std::string& path, const std::string& id)
    {
        std::string tag = std::to_string(GetCurrentProcessId()) + "-" + kind;
        std::string readyName = "dirstore-test-ready-" + tag, releaseName = "dirstore-test-release-" + tag;
        ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
        release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string command = std::string("\"") + self + "\" " + kHoldLock + " " + kind + " \"" + path + "\" " +
                              readyName + " " + releaseName + " " + id;
        DWORD error = 0;
        if (!StartProcess(command, &process_, &error)) {
            ADD_FAILURE() << "cannot start " << command << " (error " << error << ")";
            return;
        }
        HANDLE waits[] = {ready_, process_.hProcess};
        if (WaitForMultipleObjects(2, waits, FALSE, 30000) != WAIT_OBJECT_0)
            ADD_FAILURE() << "the lock holder did not take the lock (exit code " << ExitCode() << ")";
    }

    // Commits the holder's entry; its exit code, 0 on success.
    DWORD Release()
    {
        // Waits for the process to end, not just for the signal, so a 0 means the entry is
        // committed and the lock gone.
        SetEvent(release_);
        WaitForSingleObject(process_.hProcess, 30000);
        return ExitCode();
    }

    // Signals again for tests that an ASSERT ends before Release; otherwise the holder would sit
    // out its own minute. The handle is null if the process never started.
    ~LockHolder()
    {
        SetEvent(release_);
        if (process_.hProcess) {
            WaitForSingleObject(process_.hProcess, 30000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(ready_);
        CloseHandle(release_);
    }

private:
    DWORD ExitCode() const
    {
        // Stays 99 if there is no process, a code that HoldLock does not return.
        DWORD code = 99;
        if (process_.hProcess)
            GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_ = {};
};

}  // namespace

// Each round tries to write against a held lock, then again after its release. IMMEDIATE still
// lets the count be read, while EXCLUSIVE makes that busy too.
TEST(DirstoreBusy, waitsABoundedTimeForAnotherProgramsLockThenSaysBusy)
{
    std::string path = BookPath();
    AddAll(path, {Entry("Ours1")});
    // Lists cached before the other program's change must not be believed after it.
    ASSERT_EQ(IdsByPosition(path, GETPHONEBOOKTAG(0)), (std::vector<std::string>{"Ours1"}));

    struct Case {
        const char* kind;
        bool readsWait;
    } cases[] = {{"IMMEDIATE", false}, {"EXCLUSIVE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string number = c.readsWait ? "3" : "2";
        std::string ours = "Ours" + number;
        // Taken before the holder starts, since in the second round the count could not be read
        // under the lock.
        DWORD countBefore = 0;
        ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &countBefore), DIRSTORE_OK);
        LockHolder holder(c.kind, path, "Held" + number);

        PhoneBookRecord entry = Entry(ours.c_str());
        DWORD started = GetTickCount();
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_BUSY);
        // Unsigned subtraction stays right even if the tick counter wraps between the two
        // readings.
        DWORD waited = GetTickCount() - started;
        // It waited for the lock, and not without end.
        EXPECT_GE(waited, 1000u);
        EXPECT_LE(waited, 10000u);
        DWORD count = 0;
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), c.readsWait ? DIRSTORE_BUSY : DIRSTORE_OK);

        ASSERT_EQ(holder.Release(), 0u);
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
        // One entry from the holder and one from the retry: 1 becomes 3, then 3 becomes 5. More
        // would mean that the add reported as busy had been stored after all.
        EXPECT_EQ(count, countBefore + 2);
    }
    EXPECT_EQ(IdsByPosition(path, GETPHONEBOOKTAG(0)),
              (std::vector<std::string>{"Held2", "Held3", "Ours1", "Ours2", "Ours3"}));
    // Without a tag the entries come in the order they were added: each Held entry precedes the
    // Ours of its round, because ours got in only after the commit.
    EXPECT_EQ(IdsByPosition(path, nullptr), (std::vector<std::string>{"Ours1", "Held2", "Ours2", "Held3", "Ours3"}));
}

TEST(DirstoreBusy, aBookLockedWhenFirstOpenedIsStillOursAndItsWritesSayBusy)
{
    std::string path = BookPath();
    AddAll(path, {Entry("Ours1")});
    std::string readOnly = BookPath("read-only.pbk");
    AddAll(readOnly, {Entry("Ours1")});
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    // Drops the store that AddAll may have left open, so that the next call has to open the book
    // while it is locked, which is the case under test.
    dirstore::CloseCachedStore();

    struct Case {
        const std::string& path;
        BOOL ours;
    } cases[] = {{path, TRUE}, {readOnly, FALSE}};
    // The answer of ISOURPHONEBOOK has to be the same during the lock and after it: TRUE for the
    // plain book, FALSE for the read-only one. Only the write reports the lock, and for both books
    // as busy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Readers wait too: this program cannot even read the book while it is held.
        LockHolder holder("EXCLUSIVE", c.path, "Held");
        EXPECT_EQ(ISOURPHONEBOOK(c.path.c_str()), c.ours);
        PhoneBookRecord entry = Entry("Ours2");
        EXPECT_EQ(ADDPHONEBOOKENTRY(c.path.c_str(), &entry), DIRSTORE_BUSY);
        ASSERT_EQ(holder.Release(), 0u);
        EXPECT_EQ(ISOURPHONEBOOK(c.path.c_str()), c.ours);
        // Closes this book again, so the next round also starts with nothing cached.
        dirstore::CloseCachedStore();
    }
}

// The commit itself waits for a reader of another program, then fails: nothing is stored.
TEST(DirstoreBusy, aCommitThatAnotherProgramsReaderHoldsOffSaysBusyAndStoresNothing)
{
    std::string path = BookPath();
    AddAll(path, {Entry("Ours1")});
    {
        LockHolder reader("READ", path, "-");
        PhoneBookRecord entry = Entry("Ours2");
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_BUSY);
        ASSERT_EQ(reader.Release(), 0u);
    }
    EXPECT_EQ(IdsByPosition(path, nullptr), (std::vector<std::string>{"Ours1"}));
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "Ours2", &position), DIRSTORE_NOT_FOUND);
}

// While another program keeps the book in WAL mode, this program's own changes are its own:
// its positions stay current after them, and another program's change is still seen.
TEST(DirstoreBusy, aBookAnotherProgramHoldsInWalModeKeepsThisProgramsOwnChangesItsOwn)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A"), Entry("B")});
    LockHolder holder("WAL", path, "-");
    List(path, GETPHONEBOOKFIELD(0), nullptr, nullptr);
    PhoneBookRecord added = Entry("C");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), DIRSTORE_OK);
    BOOL changed = 2;
    ASSERT_EQ(HASPHONEBOOKCHANGED(path.c_str(), &changed), DIRSTORE_OK);
    EXPECT_FALSE(changed);
    PhoneBookRecord read;
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 3, &read, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(read.recordId, "C");
    EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), 1, &read, -1, nullptr), DIRSTORE_OK);

    ASSERT_EQ(RunOtherProgram("add", path, "D"), 0u);
    ASSERT_EQ(HASPHONEBOOKCHANGED(path.c_str(), &changed), DIRSTORE_OK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(IdsByPosition(path, nullptr), (std::vector<std::string>{"C", "B", "C", "D"}));
    EXPECT_EQ(holder.Release(), 0u);
}
