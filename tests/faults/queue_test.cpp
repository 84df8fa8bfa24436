// Writers of this machine queued behind another program's lock: the order they commit in,
// when each says "busy", and whether a reader gets through while they wait.
//
// The writers are this test program started again with --queued-adder; they work before
// main and never reach the tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

#include "call_log.h"
#include "fault_book.h"
#include "test_paths.h"
#include "worker_process.h"

namespace {

const char kQueuedAdder[] = "--queued-adder";

// Arguments: the phone book, the log, the record ID, the event to wait for, the event it
// sets just before it adds the entry.
int QueuedAdder(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 5)
        return 20;
    const std::string& path = arguments[0];
    CallLog calls(arguments[1]);
    const std::string& id = arguments[2];
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, arguments[3].c_str());
    HANDLE calling = OpenEventA(EVENT_MODIFY_STATE, FALSE, arguments[4].c_str());
    DWORD count = 0;
    if (!calls.IsOpen() || !go || !calling || GETNUMPHONEBOOKENTRIES(path.c_str(), &count) != DIRSTORE_OK)
        return 21;
    if (WaitForSingleObject(go, 30000) != WAIT_OBJECT_0)
        return 22;
    PhoneBookRecord record = FaultRecord(id, "Q 1");
    SetEvent(calling);
    calls.Timed("add", id, 1, [&] { return ADDPHONEBOOKENTRY(path.c_str(), &record); });
    return 0;
}

const bool kIsQueuedAdder = RunIfWorker(kQueuedAdder, QueuedAdder);

// Another program's write transaction on the file, as SQLite itself holds it; rolled back
// unless committed.
class HeldLock {
public:
    explicit HeldLock(const std::string& path)
    {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~HeldLock() { sqlite3_close_v2(db_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    // The commit needs the file to itself: a queued writer that is just trying for the lock
    // holds a read lock for a moment, so it waits for that (new ones are kept off meanwhile).
    void Commit()
    {
        sqlite3_busy_timeout(db_, 30000);
        EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

// Writers of this machine queued behind another program's lock: released before the bound,
// they go in the order they came; held past it, each says "busy" only once it has waited
// its own bound. Meanwhile readers pass them.
TEST(FaultsConcurrency, writersQueuedBehindALockKeepArrivalOrderAndTheBoundAndLetReadersPass)
{
    struct Case {
        const char* name;
        bool holdPastBound;
    } cases[] = {{"released before the bound", false}, {"held past the bound", true}};
    const int kAdders = 3;
    std::string folder = TestFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + (c.holdPastBound ? "held.pbk" : "released.pbk");
        PhoneBookRecord before = FaultRecord("BEFORE", "T 0");
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &before), DIRSTORE_OK);

        HeldLock held(path);
        Worker adders[kAdders];
        HANDLE handles[kAdders];
        std::vector<std::string> tags;
        std::vector<std::unique_ptr<Event>> goes, callings;
        for (int i = 0; i < kAdders; ++i) {
            tags.push_back(std::string(c.holdPastBound ? "held-" : "released-") + std::to_string(i));
            goes.push_back(std::make_unique<Event>("go-" + tags[i]));
            callings.push_back(std::make_unique<Event>("calling-" + tags[i]));
            ASSERT_TRUE(adders[i].Start(kQueuedAdder, {path, folder + tags[i] + ".txt", "Q" + std::to_string(i),
                                                       goes[i]->Name(), callings[i]->Name()}));
            handles[i] = adders[i].Handle();
        }
        // One after the other, so that their order of arrival is known.
        for (int i = 0; i < kAdders; ++i) {
            SetEvent(goes[i]->Handle());
            HANDLE waits[] = {callings[i]->Handle(), adders[i].Handle()};
            ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0)
                << "adder " << i << " did not start";
            Sleep(200);
        }
        std::vector<BookEntry> book;
        std::string problem;
        EXPECT_EQ(ReadBook(path, &book, &problem), DIRSTORE_OK);
        EXPECT_EQ(WaitForMultipleObjects(kAdders, handles, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the listing waited for the queued writers";
        if (c.holdPastBound) {
            EXPECT_EQ(WaitForMultipleObjects(kAdders, handles, TRUE, 30000), WAIT_OBJECT_0)
                << "the queued writers did not give up";
        }
        held.Commit();
        ASSERT_EQ(WaitForMultipleObjects(kAdders, handles, TRUE, 30000), WAIT_OBJECT_0) << "the adders did not finish";

        std::vector<Call> calls;
        for (int i = 0; i < kAdders; ++i) {
            EXPECT_EQ(adders[i].ExitCode(), 0u) << "adder " << i;
            for (const Call& call : ReadCalls("adder " + std::to_string(i), folder + tags[i] + ".txt"))
                calls.push_back(call);
        }
        ASSERT_EQ(calls.size(), static_cast<size_t>(kAdders));
        CheckCalls(calls, c.holdPastBound);
        for (const Call& call : calls)
            EXPECT_EQ(call.status, c.holdPastBound ? DIRSTORE_BUSY : DIRSTORE_OK) << call;

        ASSERT_EQ(ReadBook(path, &book, &problem), DIRSTORE_OK);
        std::vector<std::string> ids;
        for (const BookEntry& entry : book)
            ids.push_back(entry.id);
        if (c.holdPastBound) {
            EXPECT_EQ(ids, (std::vector<std::string>{"BEFORE"})) << "a writer that was told \"busy\" changed the book";
        } else {
            EXPECT_EQ(ids, (std::vector<std::string>{"BEFORE", "Q0", "Q1", "Q2"}))
                << "the queued writers did not commit in the order they came (Q0 first)";
        }
    }
}
