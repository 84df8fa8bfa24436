// Several programs on one phone book at once: four writers adding and saving, one lister,
// writes by position that must meet "changed by another program" when their position went
// stale, and writers queued behind another program's lock. What each call returned, how
// long it waited, and what the book holds at the end.
//
// The workers are this test program started again (--mix-writer, --mix-lister,
// --queued-adder); they work before main and log one line per call: the call, the entry, a
// number (the sequence its content carries, a position or a count), the status, and the
// QueryPerformanceCounter ticks at its start and end, which every process shares.
#include <windows.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "fault_book.h"
#include "test_paths.h"
#include "worker_process.h"

namespace {

const char kMixWriter[] = "--mix-writer";
const char kMixLister[] = "--mix-lister";
const char kQueuedAdder[] = "--queued-adder";

// The store waits about this long for its turn and the lock before it says "busy".
const double kBoundSeconds = 2.0;
// A call longer than this hangs, even on a slow machine.
const double kHangSeconds = kBoundSeconds + 4.0;
// A "busy" sooner than this came before the store had waited its bound.
const double kEarliestBusySeconds = 1.5;

const char* const kSharedIds[] = {"SHARED1", "SHARED2", "SHARED3"};
const int kWriters = 4;
const int kWriterCalls = 60;
// A writer finds its entry again this often before it gives up a write by position.
const int kAttempts = 20;

int64_t Ticks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Seconds(int64_t ticks)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

struct Call {
    std::string process;
    std::string name;  // add, save, find, set, get, delete, pack, list; fault for a wrong result
    std::string id;
    long number = 0;
    WORD status = 0;
    int64_t start = 0;
    int64_t end = 0;
    std::string text;  // the whole line
};

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << call.process << ": " << call.text;
}

// A worker's calls, each logged when it returns.
class CallLog {
public:
    explicit CallLog(const std::string& path) : log_(path, false) {}
    bool IsOpen() const { return log_.IsOpen(); }

    template <typename Work>
    WORD Timed(const char* name, const std::string& id, const long& number, Work work)
    {
        int64_t start = Ticks();
        WORD status = work();
        int64_t end = Ticks();
        log_.Append(std::string(name) + " " + id + " " + std::to_string(number) + " " + std::to_string(status) + " " +
                    std::to_string(start) + " " + std::to_string(end) + "\n");
        return status;
    }
    void Fault(const std::string& what) { log_.Append("fault " + what + "\n"); }

private:
    LogFile log_;
};

std::vector<Call> ReadCalls(const std::string& process, const std::string& path)
{
    std::vector<Call> calls;
    for (const std::string& line : LogLines(path)) {
        Call call;
        call.process = process;
        call.text = line;
        std::istringstream in(line);
        in >> call.name;
        if (call.name != "fault")
            in >> call.id >> call.number >> call.status >> call.start >> call.end;
        calls.push_back(call);
    }
    return calls;
}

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
            WORD result = TELVANEENUMENTRIES(path.c_str(), CollectListed, GETPHONEBOOKFIELD(0), GETPHONEBOOKFIELD(1), tag);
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

const bool kIsWorker = RunIfWorker(kMixWriter, MixWriter) || RunIfWorker(kMixLister, MixLister) ||
                       RunIfWorker(kQueuedAdder, QueuedAdder);

unsigned long Seed()
{
    char value[32];
    DWORD length = GetEnvironmentVariableA("MARLDEX_FAULT_SEED", value, sizeof value);
    return length > 0 && length < sizeof value ? strtoul(value, nullptr, 10) : GetTickCount() ^ GetCurrentProcessId();
}

class Event {
public:
    explicit Event(const std::string& what) : name_(ObjectName(what)), handle_(CreateEventA(nullptr, TRUE, FALSE, name_.c_str())) {}
    ~Event() { CloseHandle(handle_); }
    const std::string& Name() const { return name_; }
    HANDLE Handle() const { return handle_; }

private:
    std::string name_;
    HANDLE handle_;
};

double Duration(const Call& call)
{
    return Seconds(call.end - call.start);
}

// Every call of every worker: no hang, no "busy" before the bound, only the statuses its
// kind may give, no wrong result the worker saw. Each kind of fault is reported once, with
// its first few calls.
void CheckCalls(const std::vector<Call>& calls, bool busyAllowed)
{
    const std::map<std::string, std::set<WORD>> allowed = {
        {"add", {DIRSTORE_OK}},
        {"save", {DIRSTORE_OK}},
        {"find", {DIRSTORE_OK}},
        {"pack", {DIRSTORE_OK}},
        {"list", {DIRSTORE_OK}},
        {"set", {DIRSTORE_OK, DIRSTORE_CHANGED_ELSEWHERE}},
        {"get", {DIRSTORE_OK, DIRSTORE_CHANGED_ELSEWHERE}},
        {"delete", {DIRSTORE_OK, DIRSTORE_CHANGED_ELSEWHERE}},
    };
    std::map<std::string, std::vector<const Call*>> faults;
    for (const Call& call : calls) {
        if (call.name == "fault") {
            faults["a wrong result the worker saw"].push_back(&call);
            continue;
        }
        if (Duration(call) > kHangSeconds)
            faults["a call that hung"].push_back(&call);
        auto kind = allowed.find(call.name);
        if (call.status == DIRSTORE_BUSY) {
            if (Duration(call) < kEarliestBusySeconds)
                faults["\"busy\" before the store waited its bound"].push_back(&call);
            if (!busyAllowed)
                faults["\"busy\" while only writers of this machine, each with a short call, held the book: others "
                       "cut in ahead of it"]
                    .push_back(&call);
        } else if (kind == allowed.end() || kind->second.count(call.status) == 0) {
            faults["an unexpected status (the fourth number)"].push_back(&call);
        }
    }
    for (const auto& fault : faults) {
        std::ostringstream examples;
        for (size_t i = 0; i < fault.second.size() && i < 5; ++i) {
            const Call& call = *fault.second[i];
            examples << "\n  " << call;
            if (call.name != "fault")
                examples << " (" << Duration(call) << " s)";
        }
        ADD_FAILURE() << fault.first << ": " << fault.second.size() << " calls, such as" << examples.str();
    }
}

struct SharedWrite {
    std::string comments;
    int64_t start;
    int64_t end;
};

}  // namespace

// Four writers and a lister at once. At the end every entry is there exactly once with the
// content of its last successful write; for a shared entry that is a write that no other
// successful write of it began after.
TEST(FaultsConcurrency, writersAndAListerAtOnceKeepEveryEntryOnceWithItsLastWrite)
{
    unsigned long seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (MARLDEX_FAULT_SEED=" + std::to_string(seed) + " repeats it)");
    std::string folder = TestFolder();
    std::string path = folder + "book.pbk";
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
        SCOPED_TRACE(id);
        std::string found = actual[id];
        actual.erase(id);
        const std::vector<SharedWrite>& writes = sharedWrites[id];
        auto last = std::find_if(writes.begin(), writes.end(), [&](const SharedWrite& w) { return w.comments == found; });
        if (writes.empty()) {
            EXPECT_EQ(found, "T 0");
            continue;
        }
        if (last == writes.end()) {
            ADD_FAILURE() << "\"" << found << "\" is not what a successful write gave it";
            continue;
        }
        for (const SharedWrite& other : writes)
            EXPECT_LE(other.start, last->end) << "\"" << other.comments << "\" was written after \"" << found << "\"";
    }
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
    EXPECT_TRUE(wrong.str().empty()) << "the book is not what the writers' successful calls made it:" << wrong.str();
}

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

        // Another program's write transaction, as SQLite itself would hold it.
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                  SQLITE_OK);

        Worker adders[kAdders];
        HANDLE handles[kAdders];
        std::vector<std::unique_ptr<Event>> goes, callings;
        for (int i = 0; i < kAdders; ++i) {
            std::string tag = std::string(c.holdPastBound ? "held-" : "released-") + std::to_string(i);
            goes.push_back(std::make_unique<Event>("go-" + tag));
            callings.push_back(std::make_unique<Event>("calling-" + tag));
            ASSERT_TRUE(adders[i].Start(kQueuedAdder, {path, folder + tag + ".txt", "Q" + std::to_string(i),
                                                       goes[i]->Name(), callings[i]->Name()}));
            handles[i] = adders[i].Handle();
        }
        // One after the other, so that their order of arrival is known.
        for (int i = 0; i < kAdders; ++i) {
            SetEvent(goes[i]->Handle());
            HANDLE waits[] = {callings[i]->Handle(), adders[i].Handle()};
            ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0) << "adder " << i << " did not start";
            Sleep(200);
        }
        std::vector<BookEntry> book;
        std::string problem;
        EXPECT_EQ(ReadBook(path, &book, &problem), DIRSTORE_OK);
        EXPECT_EQ(WaitForMultipleObjects(kAdders, handles, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the listing waited for the queued writers";
        if (c.holdPastBound) {
            EXPECT_EQ(WaitForMultipleObjects(kAdders, handles, TRUE, 30000), WAIT_OBJECT_0);
        }
        EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(holder);
        ASSERT_EQ(WaitForMultipleObjects(kAdders, handles, TRUE, 30000), WAIT_OBJECT_0) << "the adders did not finish";

        std::vector<Call> calls;
        for (int i = 0; i < kAdders; ++i) {
            EXPECT_EQ(adders[i].ExitCode(), 0u) << "adder " << i;
            std::string tag = std::string(c.holdPastBound ? "held-" : "released-") + std::to_string(i);
            for (const Call& call : ReadCalls("adder " + std::to_string(i), folder + tag + ".txt"))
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
        EXPECT_EQ(ids, c.holdPastBound ? (std::vector<std::string>{"BEFORE"})
                                       : (std::vector<std::string>{"BEFORE", "Q0", "Q1", "Q2"}));
    }
}
