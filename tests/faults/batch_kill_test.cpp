// A writer killed in the middle of one save of many entries, big enough that SQLite writes
// pages of the book before its commit, so that the journal the store's own VFS holds back
// must be on disk by then: the book opens sound, with the save whole or not at all.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fault_book.h"
#include "core/store.h"
#include "worker_process.h"

namespace {

const char kBatchWorker[] = "--batch-worker";
// About 14 MB of rows: more than the 8 MB the store's connection caches.
constexpr int kEntries = 12000;

std::vector<PhoneBookRecord> Batch(const std::string& version)
{
    std::vector<PhoneBookRecord> records;
    for (int i = 0; i < kEntries; ++i)
        records.push_back(FaultRecord("B" + std::to_string(i), version));
    return records;
}

// Arguments: the phone book, the comments every entry gets, the event that says it is ready.
int BatchWorker(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 3)
        return 20;
    std::vector<PhoneBookRecord> records = Batch(arguments[1]);
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, arguments[2].c_str());
    if (!ready)
        return 22;
    SetEvent(ready);
    return SAVEPHONEBOOKENTRIES(arguments[0].c_str(), records.data(), kEntries);
}

const bool kIsBatchWorker = RunIfWorker(kBatchWorker, BatchWorker);

WORD WINAPI CollectComments(void* context, DWORD, WORD, WORD status, const char*, const PhoneBookRecord* record)
{
    auto* comments = static_cast<std::vector<std::string>*>(context);
    comments->push_back(status == DIRSTORE_OK ? record->comments : "(damaged)");
    return 0;
}

}  // namespace

TEST(FaultsBatchKill, aWriterKilledInTheMiddleOfABigSaveLeavesTheBookWholeOrUnchanged)
{
    std::string path = FaultBookPath(FaultStore::File);
    std::vector<PhoneBookRecord> first = Batch("v0");
    ASSERT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), first.data(), kEntries), DIRSTORE_OK);
    std::string before = "v0";
    const DWORD delays[] = {300, 1200};
    for (size_t kill = 0; kill < sizeof delays / sizeof delays[0]; ++kill) {
        SCOPED_TRACE("killed after " + std::to_string(delays[kill]) + " ms");
        dirstore::CloseCachedStore();
        std::string after = "v" + std::to_string(kill + 1);
        Event ready("batch-ready-" + std::to_string(kill));
        Worker worker;
        ASSERT_TRUE(worker.Start(kBatchWorker, {path, after, ready.Name()}));
        HANDLE waits[] = {ready.Handle(), worker.Handle()};
        ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0);
        Sleep(delays[kill]);
        worker.Kill();

        // The store rolls back what the kill left; then SQLite's own check.
        ASSERT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_OK);
        dirstore::CloseCachedStore();
        ASSERT_EQ(IntegrityCheck(path), "ok");
        std::vector<std::string> comments;
        ASSERT_EQ(READPHONEBOOKENTRIES(path.c_str(), CollectComments, &comments), DIRSTORE_OK);
        ASSERT_EQ(comments.size(), static_cast<size_t>(kEntries));
        // Every entry as the save left it, or every one as it was.
        const std::string& now = comments.front();
        EXPECT_TRUE(now == before || now == after) << now;
        for (const std::string& one : comments)
            ASSERT_EQ(one, now);
        before = now;
    }
}
