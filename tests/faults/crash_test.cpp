// A worker that changes a phone book is killed at random moments; after each kill the book
// opens through the store, passes SQLite's integrity check and holds every change the
// worker logged as committed.
//
// The worker is this test program started again with --crash-worker; it works before main
// and never reaches the tests. Before each change it writes the change to its log, and once
// the call has returned 0 it ends that line with "ok"; both writes reach the disk before it
// goes on. So a last line without "ok" names the one change that may have been committed
// without being logged; no other difference from the log is allowed.
//
// MARLDEX_FAULT_KILLS sets the number of kills (30 by default; a few thousand for a long run
// by hand), MARLDEX_FAULT_SEED the seed, which every failure prints. The seed repeats the
// worker's choices and the delays before the kills, not the exact moments they land.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "fault_book.h"
#include "core/store.h"
#include "test_paths.h"
#include "worker_process.h"

namespace {

const char kCrashWorker[] = "--crash-worker";

// One committed call: "add C12 1" and "save C12 5" give entry C12 the comments "v1" and
// "v5", "mark C12" is DELETEPHONEBOOKENTRY at its position, "pack" is PACKPHONEBOOK.
struct Change {
    std::string kind;
    std::string id;
    int counter = 0;
};

std::string Describe(const Change& change)
{
    std::string text = change.kind;
    if (!change.id.empty())
        text += " " + change.id;
    if (change.kind == "add" || change.kind == "save")
        text += " " + std::to_string(change.counter);
    return text;
}

bool Parse(const std::string& text, Change* change)
{
    std::istringstream in(text);
    in >> change->kind;
    if (change->kind == "pack")
        return true;
    if (change->kind == "mark")
        return static_cast<bool>(in >> change->id);
    return (change->kind == "add" || change->kind == "save") && (in >> change->id >> change->counter);
}

BookEntry* FindLive(std::vector<BookEntry>& book, const std::string& id)
{
    for (BookEntry& entry : book) {
        if (entry.id == id && !entry.marked)
            return &entry;
    }
    return nullptr;
}

// What the store must do with the change; false when it names an entry that is not there.
bool Apply(const Change& change, std::vector<BookEntry>* book)
{
    std::string comments = "v" + std::to_string(change.counter);
    if (change.kind == "add") {
        book->push_back({change.id, comments, false});
        return true;
    }
    if (change.kind == "pack") {
        std::vector<BookEntry> kept;
        for (const BookEntry& entry : *book) {
            if (!entry.marked)
                kept.push_back(entry);
        }
        *book = kept;
        return true;
    }
    BookEntry* entry = FindLive(*book, change.id);
    if (!entry)
        return false;
    if (change.kind == "save")
        entry->comments = comments;
    else
        entry->marked = true;
    return true;
}

int Counter(const BookEntry& entry)
{
    return atoi(entry.comments.c_str() + 1);
}

// Mostly saves; adds while the book is small, deletes (each followed by a pack) while it
// is not, and now and then a pack on its own.
std::vector<Change> ChooseChanges(const std::vector<BookEntry>& book, int* nextSerial, std::mt19937& random)
{
    std::vector<const BookEntry*> live;
    for (const BookEntry& entry : book) {
        if (!entry.marked)
            live.push_back(&entry);
    }
    int roll = static_cast<int>(random() % 100);
    if (live.size() < 4 || (roll < 25 && live.size() < 20))
        return {{"add", "C" + std::to_string((*nextSerial)++), 1}};
    const BookEntry& some = *live[random() % live.size()];
    if (roll < 75)
        return {{"save", some.id, Counter(some) + 1}};
    if (roll < 92)
        return {{"mark", some.id, 0}, {"pack", "", 0}};
    return {{"pack", "", 0}};
}

WORD Make(const std::string& path, const Change& change, DWORD position)
{
    PhoneBookRecord record = FaultRecord(change.id, "v" + std::to_string(change.counter));
    if (change.kind == "add")
        return ADDPHONEBOOKENTRY(path.c_str(), &record);
    if (change.kind == "save")
        return SAVEPHONEBOOKENTRY(path.c_str(), change.id.c_str(), &record, 0);
    if (change.kind == "mark")
        return DELETEPHONEBOOKENTRY(path.c_str(), position, nullptr);
    return PACKPHONEBOOK(path.c_str());
}

// Arguments: the phone book, the log, the seed and the event that says the worker is ready.
// Works until it is killed, or until the test has ended.
int CrashWorker(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 4)
        return 20;
    const std::string& path = arguments[0];
    std::vector<BookEntry> book;
    std::string problem;
    if (ReadBook(path, &book, &problem) != DIRSTORE_OK || !problem.empty())
        return 21;
    int nextSerial = 1;
    for (const BookEntry& entry : book)
        nextSerial = std::max(nextSerial, atoi(entry.id.c_str() + 1) + 1);
    LogFile log(arguments[1], true);
    std::mt19937 random(strtoul(arguments[2].c_str(), nullptr, 10));
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, arguments[3].c_str());
    if (!log.IsOpen() || !ready)
        return 22;
    SetEvent(ready);
    while (!TestHasEnded()) {
        for (const Change& change : ChooseChanges(book, &nextSerial, random)) {
            DWORD position = 0;
            if (change.kind == "mark") {
                WORD found = FINDPHONEBOOKENTRYNAME(path.c_str(), change.id.c_str(), &position);
                if (found != DIRSTORE_OK) {
                    log.Append("find " + change.id + " failed " + std::to_string(found) + "\n");
                    return 3;
                }
            }
            if (!log.Append(Describe(change)))
                return 23;
            WORD status = Make(path, change, position);
            if (status != DIRSTORE_OK) {
                log.Append(" failed " + std::to_string(status) + "\n");
                return 3;
            }
            if (!log.Append(" ok\n"))
                return 23;
            Apply(change, &book);
        }
    }
    return 0;
}

const bool kIsCrashWorker = RunIfWorker(kCrashWorker, CrashWorker);

std::string LogText(const std::string& path)
{
    std::string text;
    for (const std::string& line : LogLines(path))
        text += "  " + line + "\n";
    return text.empty() ? "  (empty)\n" : text;
}

// After a kill: the book opens, is sound, and is what the log says, or that plus the one
// change in flight. expected becomes what the book holds.
void CheckAfterKill(FaultStore store, const std::string& path, const std::string& logPath,
                    std::vector<BookEntry>* expected, int* logged, int* unlogged)
{
    SCOPED_TRACE("the worker's log:\n" + LogText(logPath));
    // A fresh open, so that the store itself finds and rolls back what the kill left.
    dirstore::CloseCachedStore();
    std::vector<BookEntry> actual;
    std::string problem;
    ASSERT_EQ(ReadBook(path, &actual, &problem), DIRSTORE_OK) << "the book no longer opens through the store";
    ASSERT_EQ(problem, "");
    if (store == FaultStore::File) {
        ASSERT_EQ(IntegrityCheck(path), "ok");
    }
    ASSERT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_OK);

    std::vector<std::string> lines = LogLines(logPath);
    Change inFlight;
    bool hasInFlight = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        bool committed = line.size() > 3 && line.compare(line.size() - 3, 3, " ok") == 0;
        if (committed) {
            Change change;
            ASSERT_TRUE(Parse(line.substr(0, line.size() - 3), &change)) << line;
            ASSERT_TRUE(Apply(change, expected)) << "the log names an entry that is not there: " << line;
            ++*logged;
        } else {
            ASSERT_EQ(i, lines.size() - 1) << "a line without \"ok\" before the last one: " << line;
            // Its call was under way, or the kill cut the line short before the call began
            // (then it does not parse).
            hasInFlight = Parse(line, &inFlight);
        }
    }
    if (actual == *expected)
        return;
    std::vector<BookEntry> withInFlight = *expected;
    if (hasInFlight && Apply(inFlight, &withInFlight) && actual == withInFlight) {
        *expected = withInFlight;
        ++*unlogged;
        return;
    }
    FAIL() << "the book is not what the log says" << (hasInFlight ? " (with or without the change in flight)" : "")
           << "\n  expected: " << testing::PrintToString(*expected)
           << "\n  book:     " << testing::PrintToString(actual);
}

}  // namespace

class FaultsCrash : public testing::TestWithParam<FaultStore> {};

ON_EACH_FAULT_STORE(FaultsCrash);

TEST_P(FaultsCrash, aKilledWriterLeavesASoundBookWithEveryLoggedChange)
{
    unsigned long seed = FromEnvironment("MARLDEX_FAULT_SEED", GetTickCount() ^ GetCurrentProcessId());
    unsigned long kills = FromEnvironment("MARLDEX_FAULT_KILLS", 30);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (MARLDEX_FAULT_SEED=" + std::to_string(seed) + " repeats it)");
    std::mt19937 random(seed);
    std::string folder = TestFolder();
    std::string path = FaultBookPath(GetParam());
    ASSERT_FALSE(path.empty());
    std::vector<BookEntry> expected;
    int logged = 0, unlogged = 0;
    for (unsigned long kill = 1; kill <= kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        std::string logPath = folder + "log-" + std::to_string(kill) + ".txt";
        Event ready("ready-" + std::to_string(kill));
        Worker worker;
        ASSERT_TRUE(worker.Start(kCrashWorker, {path, logPath, std::to_string(random()), ready.Name()}));
        HANDLE waits[] = {ready.Handle(), worker.Handle()};
        ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0)
            << "the worker did not get ready (exit code " << worker.ExitCode() << ")";
        // Up to a few dozen changes, so that kills land before, in and after commits.
        Sleep(random() % 150);
        worker.Kill();
        ASSERT_EQ(worker.ExitCode(), kKilledExitCode) << "the worker stopped by itself; its log:\n" << LogText(logPath);
        ASSERT_NO_FATAL_FAILURE(CheckAfterKill(GetParam(), path, logPath, &expected, &logged, &unlogged));
    }
    // The workers did get to work.
    EXPECT_GT(logged, 0);
    printf("%lu kills: %d changes logged, %d more committed but not yet logged\n", kills, logged, unlogged);
}
