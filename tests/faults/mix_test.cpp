// Four writers and a lister on one phone book at once. The writers add their own entries,
// save them and the shared ones by record ID, and write, read and delete their own by the
// position a find gave; when another program committed in between, the store must say so
// and do nothing, and the writer finds again. The lister lists and reads positions of its
// listing. Every call is timed, and the book is checked at the end.
//
// The workers are this test program started again (--mix-writer, --mix-lister); they work
// before main and never reach the tests. MARLDEX_FAULT_SEED sets the seed, which every
// failure prints; it repeats each worker's choices, not how their calls interleave.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "call_log.h"
#include "fault_book.h"
#include "test_paths.h"
#include "worker_process.h"

namespace {

const char kMixWriter[] = "--mix-writer";
const char kMixLister[] = "--mix-lister";

const char* const kSharedIds[] = {"SHARED1", "SHARED2", "SHARED3"};
const int kWriters = 4;
const int kWriterCalls = 60;
// A writer finds its entry again this often before it gives up a write by position.
const int kAttempts = 20;

std::string Comments(const std::string& writer, int sequence)
{
    return writer + " " + std::to_string(sequence);
}

// Finds the entry, waits a moment as a user would before saving, and makes the call at the
// position found; finds again while the store says the position went stale.
template <typename AtPosition>
WORD AtFoundPosition(CallLog& calls, const std::string& path, const std::string& id, const char* name, long number,
                     std::mt19937& random, AtPosition atPosition)
{
    WORD status = DIRSTORE_CHANGED_ELSEWHERE;
    for (int attempt = 0; attempt < kAttempts && status == DIRSTORE_CHANGED_ELSEWHERE; ++attempt) {
        long found = 0;
        DWORD position = 0;
        WORD find = calls.Timed("find", id, found, [&] {
            WORD result = FINDPHONEBOOKENTRYNAME(path.c_str(), id.c_str(), &position);
            found = static_cast<long>(position);
            return result;
        });
        if (find != DIRSTORE_OK)
            return find;
        Sleep(random() % 4);
        status = calls.Timed(name, id, number, [&] { return atPosition(position); });
    }
    return status;
}

// Arguments: the phone book, the log, the seed, the writer's number, the start event.
// Adds its own entries W<n>-<k>, saves them by record ID, writes, reads and deletes them by
// position, and saves the shared entries; every content says which call wrote it.
int MixWriter(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 5)
        return 20;
    const std::string& path = arguments[0];
    CallLog calls(arguments[1]);
    std::mt19937 random(strtoul(arguments[2].c_str(), nullptr, 10));
    std::string writer = "W" + arguments[3];
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, arguments[4].c_str());
    DWORD count = 0;
    if (!calls.IsOpen() || !go || GETNUMPHONEBOOKENTRIES(path.c_str(), &count) != DIRSTORE_OK)
        return 21;
    if (WaitForSingleObject(go, 30000) != WAIT_OBJECT_0)
        return 22;
    std::map<std::string, int> own;  // live entries, and the sequence their content carries
    int serial = 0;
    for (int sequence = 1; sequence <= kWriterCalls && !TestHasEnded(); ++sequence) {
        long number = sequence;
        int roll = static_cast<int>(random() % 100);
        auto some = own.begin();
        std::advance(some, own.empty() ? 0 : random() % own.size());
        if (own.size() < 2 || roll < 20) {
            std::string id = writer + "-" + std::to_string(++serial);
            PhoneBookRecord record = FaultRecord(id, Comments(writer, sequence));
            if (calls.Timed("add", id, number, [&] { return ADDPHONEBOOKENTRY(path.c_str(), &record); }) == DIRSTORE_OK)
                own[id] = sequence;
        } else if (roll < 40) {
            PhoneBookRecord record = FaultRecord(some->first, Comments(writer, sequence));
            if (calls.Timed("save", some->first, number, [&] {
                    return SAVEPHONEBOOKENTRY(path.c_str(), some->first.c_str(), &record, 0);
                }) == DIRSTORE_OK)
                some->second = sequence;
        } else if (roll < 55) {
            std::string id = kSharedIds[random() % 3];
            PhoneBookRecord record = FaultRecord(id, Comments(writer, sequence));
            calls.Timed("save", id, number, [&] { return SAVEPHONEBOOKENTRY(path.c_str(), id.c_str(), &record, 0); });
        } else if (roll < 72) {
            PhoneBookRecord record = FaultRecord(some->first, Comments(writer, sequence));
            if (AtFoundPosition(calls, path, some->first, "set", number, random, [&](DWORD position) {
                    return SETPHONEBOOKENTRY(path.c_str(), position, &record, -1, nullptr);
                }) == DIRSTORE_OK)
                some->second = sequence;
        } else if (roll < 85) {
            PhoneBookRecord record;
            if (AtFoundPosition(calls, path, some->first, "get", number, random, [&](DWORD position) {
                    return GETPHONEBOOKENTRY(path.c_str(), position, &record, nullptr);
                }) == DIRSTORE_OK) {
                PhoneBookRecord expected = FaultRecord(some->first, Comments(writer, some->second));
                if (memcmp(&record, &expected, sizeof record) != 0)
                    calls.Fault("get of " + some->first + " read " + record.recordId + " \"" + record.comments + "\"");
            }
        } else {
            std::string id = some->first;
            if (AtFoundPosition(calls, path, id, "delete", number, random, [&](DWORD position) {
                    return DELETEPHONEBOOKENTRY(path.c_str(), position, nullptr);
                }) == DIRSTORE_OK) {
                own.erase(id);
                calls.Timed("pack", "-", number, [&] { return PACKPHONEBOOK(path.c_str()); });
            }
        }
        Sleep(random() % 6);
    }
    return 0;
}

struct ListedEntry {
    std::string id;
    std::string lastName;
    bool marked;
};
std::vector<ListedEntry>* listedEntries = nullptr;

WORD WINAPI CollectListed(char* first, char* second, WORD flag)
{
    listedEntries->push_back({first, second, flag != 0});
    return 0;
}

// Arguments: the phone book, the log, the seed, the start and stop events. Lists the book
// in record ID order, then reads a few positions of that listing, until told to stop.
int MixLister(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 5)
        return 20;
    const std::string& path = arguments[0];
    CallLog calls(arguments[1]);
    std::mt19937 random(strtoul(arguments[2].c_str(), nullptr, 10));
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, arguments[3].c_str());
    HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, arguments[4].c_str());
    DWORD count = 0;
    if (!calls.IsOpen() || !go || !stop || GETNUMPHONEBOOKENTRIES(path.c_str(), &count) != DIRSTORE_OK)
        return 21;
    if (WaitForSingleObject(go, 30000) != WAIT_OBJECT_0)
        return 22;
    const char* tag = GETPHONEBOOKTAG(0);
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT && !TestHasEnded()) {
        std::vector<ListedEntry> entries;
        long listed = 0;
        WORD status = calls.Timed("list", "-", listed, [&] {
            listedEntries = &entries;
            WORD result =
                TELVANEENUMENTRIES(path.c_str(), CollectListed, GETPHONEBOOKFIELD(0), GETPHONEBOOKFIELD(1), tag);
            listedEntries = nullptr;
            listed = static_cast<long>(entries.size());
            return result;
        });
        if (status != DIRSTORE_OK || entries.empty())
            continue;
        std::set<std::string> live;
        for (const ListedEntry& entry : entries) {
            if (entry.id != entry.lastName)
                calls.Fault("listed " + entry.id + " with last name " + entry.lastName);
            if (!entry.marked && !live.insert(entry.id).second)
                calls.Fault("listed " + entry.id + " twice");
        }
        // Positions of this listing, until the store says they went stale.
        for (int read = 0; read < 3; ++read) {
            long position = static_cast<long>(random() % entries.size()) + 1;
            const std::string& id = entries[position - 1].id;
            PhoneBookRecord record;
            status = calls.Timed("get", id, position, [&] {
                return GETPHONEBOOKENTRY(path.c_str(), static_cast<DWORD>(position), &record, tag);
            });
            if (status != DIRSTORE_OK)
                break;
            if (id != record.recordId)
                calls.Fault("position " + std::to_string(position) + " was listed as " + id + " but read as " +
                            record.recordId);
        }
    }
    return 0;
}

const bool kIsWorker = RunIfWorker(kMixWriter, MixWriter) || RunIfWorker(kMixLister, MixLister);

struct SharedWrite {
    std::string comments;
    int64_t start;
    int64_t end;
};

// A shared entry holds what a successful write gave it, and no other successful write of it
// began after that one ended.
void CheckSharedEntry(const std::string& id, const std::string& found, const std::vector<SharedWrite>& writes)
{
    SCOPED_TRACE(id);
    if (writes.empty()) {
        EXPECT_EQ(found, "T 0");
        return;
    }
    auto last = std::find_if(writes.begin(), writes.end(), [&](const SharedWrite& w) { return w.comments == found; });
    if (last == writes.end()) {
        ADD_FAILURE() << "\"" << found << "\" is not what a successful write gave it";
        return;
    }
    for (const SharedWrite& other : writes)
        EXPECT_LE(other.start, last->end) << "\"" << other.comments << "\" was written after \"" << found << "\"";
}

// One line for each entry whose content or presence is not what expected says.
std::string Differences(const std::map<std::string, std::string>& expected,
                        const std::map<std::string, std::string>& actual)
{
    std::ostringstream wrong;
    for (const auto& entry : expected) {
        auto found = actual.find(entry.first);
        if (found == actual.end())
            wrong << "\n  " << entry.first << " is missing; its last write gave it \"" << entry.second << "\"";
        else if (found->second != entry.second)
            wrong << "\n  " << entry.first << " has \"" << found->second << "\"; its last write gave it \""
                  << entry.second << "\"";
    }
    for (const auto& entry : actual) {
        if (!expected.count(entry.first))
            wrong << "\n  " << entry.first << " (\"" << entry.second << "\") was deleted or never added";
    }
    return wrong.str();
}

}  // namespace

// Four writers and a lister at once. At the end every entry is there exactly once with the
// content of its last successful write; for a shared entry that is a write that no other
// successful write of it began after.
class FaultsConcurrency : public testing::TestWithParam<FaultStore> {};

ON_EACH_FAULT_STORE(FaultsConcurrency);

TEST_P(FaultsConcurrency, writersAndAListerAtOnceKeepEveryEntryOnceWithItsLastWrite)
{
    unsigned long seed = FromEnvironment("MARLDEX_FAULT_SEED", GetTickCount() ^ GetCurrentProcessId());
    SCOPED_TRACE("seed " + std::to_string(seed) + " (MARLDEX_FAULT_SEED=" + std::to_string(seed) + " repeats it)");
    std::string folder = TestFolder();
    std::string path = FaultBookPath(GetParam());
    ASSERT_FALSE(path.empty());
    for (const char* id : kSharedIds) {
        PhoneBookRecord record = FaultRecord(id, "T 0");
        ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), id, &record, 0), DIRSTORE_OK);
    }
    Event go("go"), stop("stop");
    Worker lister;
    ASSERT_TRUE(lister.Start(kMixLister, {path, folder + "lister.txt", std::to_string(seed), go.Name(), stop.Name()}));
    Worker writers[kWriters];
    HANDLE handles[kWriters];
    for (int i = 0; i < kWriters; ++i) {
        ASSERT_TRUE(writers[i].Start(kMixWriter, {path, folder + "writer" + std::to_string(i) + ".txt",
                                                  std::to_string(seed + 1 + i), std::to_string(i), go.Name()}));
        handles[i] = writers[i].Handle();
    }
    SetEvent(go.Handle());
    ASSERT_EQ(WaitForMultipleObjects(kWriters, handles, TRUE, 120000), WAIT_OBJECT_0) << "the writers did not finish";
    SetEvent(stop.Handle());
    ASSERT_TRUE(lister.Wait(30000)) << "the lister did not stop";
    EXPECT_EQ(lister.ExitCode(), 0u);

    std::vector<Call> calls = ReadCalls("lister", folder + "lister.txt");
    std::map<std::string, std::string> expected;  // the writers' own entries
    std::map<std::string, std::vector<SharedWrite>> sharedWrites;
    std::map<std::string, int> done;  // successful calls of each kind
    for (int i = 0; i < kWriters; ++i) {
        EXPECT_EQ(writers[i].ExitCode(), 0u) << "writer " << i;
        std::string writer = "W" + std::to_string(i);
        for (const Call& call : ReadCalls(writer, folder + "writer" + std::to_string(i) + ".txt")) {
            calls.push_back(call);
            if (call.status != DIRSTORE_OK || call.name == "fault")
                continue;
            ++done[call.name];
            std::string comments = Comments(writer, static_cast<int>(call.number));
            if (call.id.compare(0, 6, "SHARED") == 0)
                sharedWrites[call.id].push_back({comments, call.start, call.end});
            else if (call.name == "add" || call.name == "save" || call.name == "set")
                expected[call.id] = comments;
            else if (call.name == "delete")
                expected.erase(call.id);
        }
    }
    for (const Call& call : calls) {
        if (call.name == "list" && call.status == DIRSTORE_OK)
            ++done["lister's list"];
    }
    CheckCalls(calls, false);
    int byPosition = 0, stale = 0;
    for (const Call& call : calls) {
        if (call.name == "set" || call.name == "get" || call.name == "delete") {
            ++byPosition;
            stale += call.status == DIRSTORE_CHANGED_ELSEWHERE;
        }
    }
    printf("%zu calls; %d by position, %d of them on a position another program had made stale\n", calls.size(),
           byPosition, stale);
    // Each kind of call did happen, writes by position included.
    for (const char* kind : {"add", "save", "set", "get", "delete", "lister's list"})
        EXPECT_GT(done[kind], 0) << kind;

    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    std::vector<BookEntry> book;
    std::string problem;
    ASSERT_EQ(ReadBook(path, &book, &problem), DIRSTORE_OK);
    EXPECT_EQ(problem, "");
    std::map<std::string, std::string> actual;
    for (const BookEntry& entry : book)
        EXPECT_TRUE(actual.emplace(entry.id, entry.comments).second) << entry.id << " is in the book twice";
    for (const char* id : kSharedIds) {
        CheckSharedEntry(id, actual[id], sharedWrites[id]);
        actual.erase(id);
    }
    std::string wrong = Differences(expected, actual);
    EXPECT_TRUE(wrong.empty()) << "the book is not what the writers' successful calls made it:" << wrong;
}
