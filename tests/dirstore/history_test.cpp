// Every change the store makes is kept with the entry before it, who and when, for the kept
// days and at least the last 1,000 changes; an entry or the whole book is brought back from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/store.h"
#include "store_fixtures.h"

namespace {

struct Change {
    LONGLONG number, when;
    WORD kind, current;
    std::string who, recordId, lastName;
    bool hadBefore;
    PhoneBookRecord before;
    WORD beforeFlag;
};

WORD WINAPI CollectChange(void* context, const PhoneBookChange* change)
{
    Change copy{change->number, change->when, change->kind, change->current, change->who, change->recordId,
                change->lastName, change->before != nullptr, {}, change->beforeFlag};
    if (change->before)
        copy.before = *change->before;
    static_cast<std::vector<Change>*>(context)->push_back(copy);
    return 0;
}

std::vector<Change> History(const std::string& path, const char* recordId = nullptr, DWORD kinds = 0)
{
    std::vector<Change> changes;
    EXPECT_EQ(ENUMPHONEBOOKHISTORY(path.c_str(), recordId, 0, kinds, CollectChange, &changes), DIRSTORE_OK);
    return changes;
}

struct Held {
    WORD flag;
    PhoneBookRecord record;
};

WORD WINAPI CollectEntry(void* context, DWORD, WORD flag, WORD status, const char*, const PhoneBookRecord* record)
{
    EXPECT_EQ(status, DIRSTORE_OK);
    static_cast<std::vector<Held>*>(context)->push_back({flag, *record});
    return 0;
}

// Every entry in physical order, with its mark.
std::vector<Held> Entries(const std::string& path)
{
    std::vector<Held> entries;
    EXPECT_EQ(READPHONEBOOKENTRIES(path.c_str(), CollectEntry, &entries), DIRSTORE_OK);
    return entries;
}

bool Same(const std::vector<Held>& a, const std::vector<Held>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].flag != b[i].flag || memcmp(&a[i].record, &b[i].record, sizeof a[i].record) != 0)
            return false;
    }
    return true;
}

PhoneBookRecord Numbered(const char* id, const char* comments)
{
    PhoneBookRecord record = Entry(id, "Last", "First");
    snprintf(record.comments, sizeof record.comments, "%s", comments);
    return record;
}

LONGLONG NowMilliseconds()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<LONGLONG>((uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime) / 10000) - 11644473600000;
}

// Waits until the clock is past the book's newest change, so that what comes next is later.
void AfterNewestChange(const std::string& path)
{
    LONGLONG newest = History(path)[0].when;
    while (NowMilliseconds() <= newest + 2)
        Sleep(1);
}

std::string Who()
{
    if (CurrentBackend() == Backend::Server)
        return "";
    char user[257], computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD userLength = sizeof user, computerLength = sizeof computer;
    EXPECT_TRUE(GetUserNameA(user, &userLength) && GetComputerNameA(computer, &computerLength));
    return std::string(user) + "@" + computer;
}

class DirstoreHistory : public OnEachStore {};

}  // namespace

ON_EACH_STORE(DirstoreHistory);

TEST_P(DirstoreHistory, keepsEachKindOfChangeWithTheEntryBeforeItWhoAndWhen)
{
    std::string path = BookPath();
    LONGLONG started = NowMilliseconds();
    PhoneBookRecord first = Numbered("A", "first"), second = Numbered("A", "second");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &first), DIRSTORE_OK);
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "A", &second, 0), DIRSTORE_OK);
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), DIRSTORE_OK);
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    LONGLONG ended = NowMilliseconds();

    std::vector<Change> changes = History(path);
    ASSERT_EQ(changes.size(), 4u);
    const WORD kinds[] = {PHONEBOOK_HISTORY_REMOVED, PHONEBOOK_HISTORY_DELETED, PHONEBOOK_HISTORY_CHANGED,
                          PHONEBOOK_HISTORY_ADDED};
    // Newest first; the delete still stands, as only the pack of what it deleted came after.
    const WORD current[] = {1, 1, 0, 0};
    const PhoneBookRecord* before[] = {&second, &second, &first, nullptr};
    const WORD beforeFlag[] = {1, 0, 0, 0};
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const Change& change = changes[i];
        EXPECT_EQ(change.kind, kinds[i]);
        EXPECT_EQ(change.current, current[i]);
        EXPECT_EQ(change.recordId, "A");
        EXPECT_EQ(change.lastName, "Last");
        if (i > 0) {
            EXPECT_LT(change.number, changes[i - 1].number);
        }
        // The server's clock is this machine's.
        EXPECT_GE(change.when, started - 1000);
        EXPECT_LE(change.when, ended + 1000);
        if (CurrentBackend() == Backend::File) {
            EXPECT_EQ(change.who, Who());
        } else {
            EXPECT_NE(change.who.find('@'), std::string::npos) << change.who;
        }
        ASSERT_EQ(change.hadBefore, before[i] != nullptr);
        if (before[i]) {
            EXPECT_EQ(memcmp(&change.before, before[i], sizeof change.before), 0);
        }
        EXPECT_EQ(change.beforeFlag, beforeFlag[i]);
    }
    // Filtered by record ID and by kind.
    EXPECT_EQ(History(path, "A").size(), 4u);
    EXPECT_TRUE(History(path, "B").empty());
    std::vector<Change> deleted = History(path, nullptr, PHONEBOOK_HISTORY_KIND(PHONEBOOK_HISTORY_DELETED));
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].kind, PHONEBOOK_HISTORY_DELETED);
}

TEST_P(DirstoreHistory, anEntryComesBackByteForByteInItsOwnPlaceUnlessItsIdIsTaken)
{
    std::string path = BookPath();
    AddAll(path, {Numbered("A", "a"), Numbered("B", "b"), Numbered("C", "c")});
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_OK);
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    std::vector<Change> deleted = History(path, "B", PHONEBOOK_HISTORY_KIND(PHONEBOOK_HISTORY_DELETED));
    ASSERT_EQ(deleted.size(), 1u);

    // An add has nothing before it; an unknown change is not kept.
    std::vector<Change> added = History(path, "A", PHONEBOOK_HISTORY_KIND(PHONEBOOK_HISTORY_ADDED));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(RESTOREPHONEBOOKENTRY(path.c_str(), added[0].number, nullptr), DIRSTORE_NOT_FOUND);
    EXPECT_EQ(RESTOREPHONEBOOKENTRY(path.c_str(), 999999, nullptr), DIRSTORE_NOT_FOUND);

    // Another entry took the ID meanwhile: nothing is restored unless under another ID.
    PhoneBookRecord other = Numbered("B", "another B");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &other), DIRSTORE_OK);
    EXPECT_EQ(RESTOREPHONEBOOKENTRY(path.c_str(), deleted[0].number, nullptr), DIRSTORE_ID_TAKEN);
    EXPECT_EQ(Entries(path).size(), 3u);
    EXPECT_EQ(RESTOREPHONEBOOKENTRY(path.c_str(), deleted[0].number, "TOOLONGID"), DIRSTORE_BAD_ARGUMENT);
    ASSERT_EQ(RESTOREPHONEBOOKENTRY(path.c_str(), deleted[0].number, "B2"), DIRSTORE_OK);

    // Back where it was, between A and C, the record as it was but for its ID.
    std::vector<Held> entries = Entries(path);
    ASSERT_EQ(entries.size(), 4u);
    PhoneBookRecord expected = Numbered("B", "b");
    memset(expected.recordId, 0, sizeof expected.recordId);
    strcpy(expected.recordId, "B2");
    EXPECT_EQ(memcmp(&entries[1].record, &expected, sizeof expected), 0);
    EXPECT_EQ(entries[1].flag, 0);
    EXPECT_STREQ(entries[3].record.comments, "another B");
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "B2", &position), DIRSTORE_OK);
    EXPECT_EQ(position, 2u);

    // The restore is kept, and the delete it undid no longer stands.
    std::vector<Change> changes = History(path);
    EXPECT_EQ(changes[0].kind, PHONEBOOK_HISTORY_RESTORED);
    EXPECT_EQ(changes[0].recordId, "B2");
    EXPECT_FALSE(changes[0].hadBefore);
    EXPECT_TRUE(History(path, "B", PHONEBOOK_HISTORY_KIND(PHONEBOOK_HISTORY_DELETED))[0].current == 0);

    // A change undone in place, byte for byte.
    PhoneBookRecord changed = Numbered("A", "changed");
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "A", &changed, 0), DIRSTORE_OK);
    ASSERT_EQ(RESTOREPHONEBOOKENTRY(path.c_str(), History(path, "A")[0].number, nullptr), DIRSTORE_OK);
    PhoneBookRecord original = Numbered("A", "a");
    EXPECT_EQ(memcmp(&Entries(path)[0].record, &original, sizeof original), 0);
}

TEST_P(DirstoreHistory, theWholeBookComesBackAsItWasAtAMomentAsOneChangeThatCanBeUndone)
{
    std::string path = BookPath();
    AddAll(path, {Numbered("A", "a"), Numbered("B", "b"), Numbered("C", "c"), Numbered("D", "d"), Numbered("F", "f")});
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 4, nullptr), DIRSTORE_OK);
    std::vector<Held> then = Entries(path);
    LONGLONG moment = History(path)[0].when;

    // Changed (F under another name too), deleted and packed, added, and one changed back to
    // what it was.
    PhoneBookRecord changed = Numbered("A", "changed"), added = Numbered("E", "e"), back = Numbered("C", "c");
    PhoneBookRecord other = Numbered("C", "other"), renamed = Numbered("F", "f");
    strcpy(renamed.lastName, "Renamed");
    AfterNewestChange(path);
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "A", &changed, 0), DIRSTORE_OK);
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "F", &renamed, 0), DIRSTORE_OK);
    ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_OK);
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), DIRSTORE_OK);
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "C", &other, 0), DIRSTORE_OK);
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "C", &back, 0), DIRSTORE_OK);
    std::vector<Held> later = Entries(path);
    AfterNewestChange(path);

    // A, B, E and F differ, and D (marked then, packed since); C is as it was.
    DWORD entries = 0;
    EXPECT_EQ(RESTOREPHONEBOOK(path.c_str(), moment, 4, &entries), DIRSTORE_TOO_MANY_CHANGES);
    EXPECT_EQ(entries, 5u);
    EXPECT_TRUE(Same(Entries(path), later));
    ASSERT_EQ(RESTOREPHONEBOOK(path.c_str(), moment, 5, &entries), DIRSTORE_OK);
    EXPECT_EQ(entries, 5u);
    EXPECT_TRUE(Same(Entries(path), then));
    // Its tags and their checks follow the keys put back.
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, GETPHONEBOOKTAG(1)), (std::vector<std::string>{"A", "B", "C", "D", "F"}));
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "B", &position), DIRSTORE_OK);
    EXPECT_EQ(position, 2u);

    // The restore is one moment's change: going back to just before it undoes it.
    std::vector<Change> restore = History(path, nullptr, PHONEBOOK_HISTORY_KIND(PHONEBOOK_HISTORY_RESTORED));
    ASSERT_EQ(restore.size(), 5u);
    EXPECT_EQ(restore.front().when, restore.back().when);
    ASSERT_EQ(RESTOREPHONEBOOK(path.c_str(), restore.front().when - 1, MAXDWORD, &entries), DIRSTORE_OK);
    EXPECT_EQ(entries, 5u);
    EXPECT_TRUE(Same(Entries(path), later));
}

// The oldest changes go once they are older than the kept days and not among the last 1,000.
TEST_P(DirstoreHistory, keepsTheKeptDaysAndAtLeastTheLastThousandChanges)
{
    struct Case {
        const char* name;
        DWORD keptDays;
        size_t kept;  // of 1,013 changes, all but the last 3 made two days ago
    };
    const Case cases[] = {{"kept for 90 days", 90, 1013}, {"kept for 1 day", 1, 1000}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string path = BookPath(test.name);
        std::vector<PhoneBookRecord> many;
        for (int i = 0; i < 1010; ++i)
            many.push_back(Numbered(("N" + std::to_string(i)).c_str(), "many"));
        ASSERT_EQ(SAVEPHONEBOOKENTRIES(path.c_str(), many.data(), static_cast<DWORD>(many.size())), DIRSTORE_OK);
        ASSERT_EQ(SETPHONEBOOKHISTORYDAYS(path.c_str(), test.keptDays), DIRSTORE_OK);
        DWORD days = 0;
        LONGLONG since = -1;
        ASSERT_EQ(GETPHONEBOOKHISTORY(path.c_str(), &days, &since), DIRSTORE_OK);
        EXPECT_EQ(days, test.keptDays);
        EXPECT_EQ(since, 0);
        dirstore::CloseCachedStore();
        ChangeDirectly(path, "UPDATE history SET at = at - 172800000",
                       "UPDATE phone_book_history SET at = at - 172800000");
        LONGLONG aged = History(path).front().when;
        for (const char* id : {"X", "Y", "Z"}) {
            PhoneBookRecord record = Numbered(id, "new");
            ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK);
        }
        // A file lets go of what it need not keep after a change, a server before it: one more.
        std::vector<Change> changes = History(path);
        EXPECT_GE(changes.size(), test.kept);
        EXPECT_LE(changes.size(), test.kept + (CurrentBackend() == Backend::Server ? 1 : 0));
        ASSERT_EQ(GETPHONEBOOKHISTORY(path.c_str(), &days, &since), DIRSTORE_OK);
        // A moment whose later changes are not all kept cannot be gone back to.
        DWORD entries = 0;
        if (test.kept < 1013) {
            EXPECT_EQ(since, aged);
            EXPECT_EQ(RESTOREPHONEBOOK(path.c_str(), aged - 1, MAXDWORD, &entries), DIRSTORE_HISTORY_TOO_SHORT);
        } else {
            EXPECT_EQ(since, 0);
        }
        EXPECT_EQ(RESTOREPHONEBOOK(path.c_str(), aged, MAXDWORD, &entries), DIRSTORE_OK);
        EXPECT_EQ(entries, 3u);
    }
    EXPECT_EQ(SETPHONEBOOKHISTORYDAYS(BookPath().c_str(), 0), DIRSTORE_BAD_ARGUMENT);
}
