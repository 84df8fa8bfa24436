// Following another program's changes: the cheap check, and the changes since this
// program's listing told as edits of it, after which its positions are current.
#include <gtest/gtest.h>

#include "core/store.h"
#include "other_program.h"
#include "store_fixtures.h"

using Texts = std::vector<std::string>;

namespace {

// One call of the callback, copied into strings of its own so that it can be read after the
// enumeration has returned. A null text is kept as "", so null and empty look alike here.
struct Edit {
    WORD change;
    DWORD position;
    std::string first;
    std::string recordId;
};
// Note appends to this list, and Applied and the tests read it. The callback does not empty it, so
// it is cleared before an enumeration; edits left from an earlier one would be applied again.
std::vector<Edit> edits;

WORD WINAPI Note(WORD change, DWORD position, char* first, char*, const char* recordId, WORD)
{
    edits.push_back({change, position, first ? first : "", recordId ? recordId : ""});
    return 0;
}

bool Changed(const std::string& path)
{
    // 2 is neither TRUE nor FALSE, so a call that succeeds without setting the result does not
    // count as a change.
    BOOL changed = 2;
    EXPECT_EQ(HASPHONEBOOKCHANGED(path.c_str(), &changed), DIRSTORE_OK);
    return changed == TRUE;
}

// The lines a caller holds after applying the edits to what it listed: their texts, or the
// record IDs the edits name.
Texts Applied(Texts lines, bool recordIds)
{
    // A position counts in the lines as the edits before it left them, so the order matters:
    // removing 1 and then 1 again from A, B, C leaves C. A relist matches neither test below and
    // changes nothing.
    for (const Edit& edit : edits) {
        // Positions start at 1. An insert one past the last line gives end(), where vector::insert
        // appends.
        auto at = lines.begin() + (edit.position - 1);
        // erase returns the place of the line that followed, so a replace puts its new text at the
        // position the old one had.
        if (edit.change == PHONEBOOK_CHANGE_REMOVE || edit.change == PHONEBOOK_CHANGE_REPLACE)
            at = lines.erase(at);
        if (edit.change == PHONEBOOK_CHANGE_INSERT || edit.change == PHONEBOOK_CHANGE_REPLACE)
            lines.insert(at, recordIds ? edit.recordId : edit.first);
    }
    return lines;
}

Texts Firsts(const std::vector<Line>& lines)
{
    Texts texts;
    for (const Line& line : lines)
        texts.push_back(line.first);
    return texts;
}

struct OtherWork {
    const char* action;
    const char* arg;
};

struct ChangeCase {
    const char* name;
    WORD field;  // the listing's first field, by GETPHONEBOOKFIELD; in the tag of the same order
    std::vector<OtherWork> work;
    bool shown = true;  // whether the listing shows any of the work
    bool physical = false;  // listed in physical order rather than the field's tag
};

// Each case starts from the four entries CheckCase adds: A Adams, B Brown, C Clark and D Young.
// Renaming D in a listing that shows record IDs alone alters no line, and adding X and deleting it
// again leaves the lines as they were, so both expect no edit.
const ChangeCase kCases[] = {
    {"anAddInNameOrder", 1, {{"add", "N=Baker"}}},
    {"aRenameThatMovesAnEntry", 1, {{"rename-entry", "A=Zeta"}}},
    {"aRenameOntoAnotherEntrysNameGoesAfterItsEarlierRow", 1, {{"rename-entry", "D=Adams"}, {"add", "E=adams"}}},
    {"aDeleteAndPack", 1, {{"delete-entry", "B"}}},
    {"aDeleteNotYetPackedShowsTheEntryFlagged", 1, {{"mark-entry", "C"}}},
    {"severalChangesInRecordIdOrder", 0, {{"add", "AA"}, {"delete-entry", "C"}, {"rename-entry", "B=Other"}, {"add", "ZZ"}}},
    {"aChangeTheListingDoesNotShowGivesNoEdit", 0, {{"rename-entry", "D=Same"}}, false},
    {"changesInPhysicalOrder", 1, {{"delete-entry", "A"}, {"rename-entry", "C=Zeta"}, {"add", "F=Ford"}}, true, true},
    {"anAddRemovedAgainBeforeTheLookGivesNoEdit", 0, {{"add", "X"}, {"delete-entry", "X"}}, false},
};

// An ASSERT_ that fails here ends this case only; the loop that calls it goes on with the next.
void CheckCase(const ChangeCase& c)
{
    std::string path = BookPath((std::string(c.name) + ".pbk").c_str());
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Brown"), Entry("C", "Clark"), Entry("D", "Young")});
    const char* tag = c.physical ? nullptr : GETPHONEBOOKTAG(c.field == 1 ? 1 : 0);
    const char* first = GETPHONEBOOKFIELD(c.field);
    const char* second = c.field == 1 ? GETPHONEBOOKFIELD(2) : nullptr;
    // Taken before the List below, not after it: changes are told against the listing made with
    // the same fields and tag, and asking with others gives a relist.
    Texts listedIds = Ids(path, tag);
    Texts listed = Firsts(List(path, first, second, tag));
    EXPECT_FALSE(Changed(path));
    for (const OtherWork& work : c.work)
        ASSERT_EQ(RunOtherProgram(work.action, path, work.arg), 0u) << work.action << " " << work.arg;
    // Expected even where shown is false: the cheap check tells that the book changed, not whether
    // the listing would look different.
    EXPECT_TRUE(Changed(path));

    edits.clear();
    ASSERT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), Note, first, second, tag), DIRSTORE_OK);
    EXPECT_EQ(edits.empty(), !c.shown);
    // A relist would say nothing about the lines, so Applied could not bring the old listing up to
    // date.
    for (const Edit& edit : edits)
        EXPECT_NE(edit.change, PHONEBOOK_CHANGE_RELIST);
    EXPECT_FALSE(Changed(path));
    // Positions are current without a listing: each reads the entry the order has there.
    Texts ids;
    // This loop has to run before the Ids call below. That call lists the book, which would make
    // the positions current whether or not the enumeration had done so.
    for (DWORD position = 1;; ++position) {
        PhoneBookRecord record;
        WORD status = GETPHONEBOOKENTRY(path.c_str(), position, &record, tag);
        if (status == DIRSTORE_NOT_FOUND)
            break;
        ASSERT_EQ(status, DIRSTORE_OK) << "position " << position;
        ids.push_back(record.recordId);
    }
    EXPECT_EQ(ids, Ids(path, tag));
    // An entry that comes in is named by its record ID.
    EXPECT_EQ(Applied(listedIds, true), ids);
    // The same edits are checked a second time by their texts. For the case that deletes B, a
    // remove at 2 turns Adams, Brown, Clark, Young into Adams, Clark, Young.
    EXPECT_EQ(Applied(listed, false), Firsts(List(path, first, second, tag)));
}

class DirstoreChanges : public OnEachStore {};

}  // namespace

ON_EACH_STORE(DirstoreChanges);

TEST_P(DirstoreChanges, noChangeElsewhereIsSilentAndWritesNothing)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Brown")});
    List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), GETPHONEBOOKTAG(1));
    WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
    // Read after the book is filled and listed, so that only the looks below lie between the two
    // write times.
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &before);
    edits.clear();
    // Looking again must give the same answer, so a look may not leave a trace that the next one
    // takes for a change.
    for (int look = 0; look < 3; ++look) {
        EXPECT_FALSE(Changed(path));
        EXPECT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), Note, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2),
                                       GETPHONEBOOKTAG(1)),
                  DIRSTORE_OK);
    }
    EXPECT_TRUE(edits.empty());
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &after);
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    // This program's own change is no other program's.
    PhoneBookRecord own = Entry("C", "Clark");
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &own), DIRSTORE_OK);
    EXPECT_FALSE(Changed(path));
}

TEST_P(DirstoreChanges, anotherTagOrFieldsThanTheListingsIsARelist)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Brown")});
    List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), GETPHONEBOOKTAG(1));
    ASSERT_EQ(RunOtherProgram("add", path, "C=Clark"), 0u);
    EXPECT_TRUE(Changed(path));
    edits.clear();
    // The listing was made with fields 1 and 2 in the order of tag 1. This asks for field 0 by tag
    // 0, so there are no earlier lines that edits could refer to.
    EXPECT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), Note, GETPHONEBOOKFIELD(0), nullptr, GETPHONEBOOKTAG(0)),
              DIRSTORE_OK);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].change, PHONEBOOK_CHANGE_RELIST);
    // A relist leaves the positions stale until the book is listed again.
    PhoneBookRecord record;
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &record, GETPHONEBOOKTAG(0)), DIRSTORE_CHANGED_ELSEWHERE);
}

TEST_P(DirstoreChanges, anotherProgramsChangesAreToldAsEditsAfterWhichPositionsAreCurrent)
{
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CheckCase(c);
    }
}

// The store's own orders follow another program's changes without a listing: after a count,
// every position of every order reads what a program that lists the book anew reads there.
TEST_P(DirstoreChanges, theStoresOwnOrdersFollowAnotherProgramsChangesAsANewListingWouldGiveThem)
{
    const char* orders[] = {nullptr, GETPHONEBOOKTAG(0), GETPHONEBOOKTAG(1), GETPHONEBOOKTAG(2)};
    int n = 0;
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string path = BookPath(("followed" + std::to_string(++n) + ".pbk").c_str());
        AddAll(path, {Entry("A", "Adams", "", "Zulu"), Entry("B", "Brown", "", "Acme"), Entry("C", "Clark", "", "Acme"),
                      Entry("D", "Young")});
        for (const char* order : orders)
            IdsByPosition(path, order);
        for (const OtherWork& work : c.work)
            ASSERT_EQ(RunOtherProgram(work.action, path, work.arg), 0u) << work.action << " " << work.arg;
        std::vector<Texts> followed;
        for (const char* order : orders)
            followed.push_back(IdsByPosition(path, order));
        dirstore::CloseCachedStore();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(followed[i], IdsByPosition(path, orders[i])) << (orders[i] ? orders[i] : "physical");
    }
}

TEST_P(DirstoreChanges, moreChangesThanAreWorthEditsAreARelistAfterWhichChangesAreEditsAgain)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Brown")});
    const char* tag = GETPHONEBOOKTAG(0);
    List(path, GETPHONEBOOKFIELD(0), nullptr, tag);
    ASSERT_EQ(RunOtherProgram("add-many", path, "501"), 0u);
    edits.clear();
    ASSERT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), Note, GETPHONEBOOKFIELD(0), nullptr, tag), DIRSTORE_OK);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].change, PHONEBOOK_CHANGE_RELIST);

    // Listing again answers the relist and gives later changes something to be told against. The
    // 503 lines are the 2 entries added first and the 501 added by the other program.
    Texts listed = Firsts(List(path, GETPHONEBOOKFIELD(0), nullptr, tag));
    ASSERT_EQ(listed.size(), 503u);
    ASSERT_EQ(RunOtherProgram("add", path, "C"), 0u);
    edits.clear();
    ASSERT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), Note, GETPHONEBOOKFIELD(0), nullptr, tag), DIRSTORE_OK);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].change, PHONEBOOK_CHANGE_INSERT);
    EXPECT_EQ(Applied(listed, false), Firsts(List(path, GETPHONEBOOKFIELD(0), nullptr, tag)));
}

// This program's own commit right after another program's change does not hide that change:
// positions taken before it are still refused.
TEST_P(DirstoreChanges, anOwnSaveAfterAnotherProgramsChangeLeavesOldPositionsRefused)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A"), Entry("B"), Entry("C")});
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "C", &position), DIRSTORE_OK);
    ASSERT_EQ(RunOtherProgram("delete-entry", path, "A"), 0u);
    PhoneBookRecord saved = Entry("B", "Saved");
    ASSERT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), "B", &saved, 0), DIRSTORE_OK);
    PhoneBookRecord other = Entry("X");
    EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), position, &other, -1, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), position, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(IdsByPosition(path, nullptr), (Texts{"B", "C"}));
}

// A find renews the physical positions it gives, not those of lines listed in a tag's order
// before another program's change: a read for such a line is refused until they are current.
TEST_P(DirstoreChanges, aFindAfterAnotherProgramsChangeLeavesATagsListedLinesStale)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Brown"), Entry("C", "Clark")});
    const char* nameTag = GETPHONEBOOKTAG(1);
    ASSERT_EQ(Firsts(List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), nameTag)), (Texts{"Adams", "Brown", "Clark"}));
    ASSERT_EQ(RunOtherProgram("rename-entry", path, "A=Zeta"), 0u);
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "B", &position), DIRSTORE_OK);
    PhoneBookRecord read;
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), position, &read, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(read.recordId, "B");
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nameTag), DIRSTORE_CHANGED_ELSEWHERE);
    // The list followed, its lines are current again.
    edits.clear();
    ASSERT_EQ(ENUMPHONEBOOKCHANGES(path.c_str(), Note, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), nameTag), DIRSTORE_OK);
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nameTag), DIRSTORE_OK);
    EXPECT_STREQ(read.recordId, "B");
}

// A change made outside this store (a plain SQL statement) tells no rows: every program
// reads the book anew rather than follow a record that lacks it.
TEST_P(DirstoreChanges, aChangeMadeOutsideTheStoreIsReadAnewNotFollowed)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A", "Adams"), Entry("B", "Brown"), Entry("C", "Clark")});
    const char* orders[] = {nullptr, GETPHONEBOOKTAG(0), GETPHONEBOOKTAG(1)};
    for (const char* order : orders)
        IdsByPosition(path, order);
    ChangeDirectly(path, "DELETE FROM entries WHERE record_id = 'A'",
                   "DELETE FROM phone_book_entries WHERE record_id = 'A'::bytea");
    PhoneBookRecord read;
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 1, &read, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    for (const char* order : orders)
        EXPECT_EQ(IdsByPosition(path, order), (Texts{"B", "C"})) << (order ? order : "physical");
    // This store's next write starts the record again: its changes are followed.
    ASSERT_EQ(RunOtherProgram("add", path, "D=Dunn"), 0u);
    for (const char* order : orders)
        EXPECT_EQ(IdsByPosition(path, order), (Texts{"B", "C", "D"})) << (order ? order : "physical");
}
