// pbook history: every kind of kept change, newest first, with when, who, what, record ID
// and name; a record ID and --since choose among them; --keep-days sets the kept days.
#include "pbook_fixture.h"

#include "dirstore.h"

namespace {

// These tests run pbook's history command against a book that has just been changed, partly
// through the dirstore functions and partly by pbook itself. History reads the kept changes back,
// and Line turns each one into the text pbook should print, so moments and users need no fixed
// values in the tests. Kinds, record IDs and last names are checked against a table of their own
// in the first test, because lines built from the stored changes alone would repeat any mistake in
// them. The changes must be made before History is read, and pbook runs after that.
class PbookHistory : public PbookTest {
protected:
    // The line pbook prints for a change, with the words the test expects for what it did.
    static std::string Line(const StoredChange& change, const char* what)
    {
        return At(change.when) + "\t" + change.who + "\t" + what + "\t" + change.recordId + "\t" + change.lastName +
               "\t" + change.firstName;
    }
};

const char* WhatOf(WORD kind)
{
    // Any kind beyond the five gives "?", so it shows up in the expected line instead of stopping
    // the test here.
    switch (kind) {
    case PHONEBOOK_HISTORY_ADDED: return "added";
    case PHONEBOOK_HISTORY_CHANGED: return "changed";
    case PHONEBOOK_HISTORY_DELETED: return "deleted";
    case PHONEBOOK_HISTORY_REMOVED: return "removed";
    case PHONEBOOK_HISTORY_RESTORED: return "restored";
    default: return "?";
    }
}

TEST_F(PbookHistory, listsEveryKindOfChangeNewestFirstWithWhenWhoWhatRecordIdAndName)
{
    AddEntries(Book(), {MakeEntry("SMITH", "Smith", "John", ""), MakeEntry("JONES", "Jones", "Ann", "")});
    PhoneBookRecord renamed = MakeEntry("SMITH", "Smythe", "John", "");
    ASSERT_EQ(SAVEPHONEBOOKENTRY(Book().c_str(), "SMITH", &renamed, 0), DIRSTORE_OK);
    DWORD position = 0;
    // DELETEPHONEBOOKENTRY takes a position, not a record ID, so JONES has to be looked up first.
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(Book().c_str(), "JONES", &position), DIRSTORE_OK);
    ASSERT_EQ(DELETEPHONEBOOKENTRY(Book().c_str(), position, nullptr), DIRSTORE_OK);
    // Packing after the delete gives JONES a second change: the delete is kept as "deleted" and
    // the pack as "removed".
    ASSERT_EQ(PACKPHONEBOOK(Book().c_str()), DIRSTORE_OK);
    PbookRun restore = RunPbook({"restore", Book(), "SMITH"});
    ASSERT_EQ(restore.status, 0u) << Described(restore);

    // The order is newest first even within one save: JONES was added after SMITH in the same call
    // and so comes before it. The restored entry is named Smith again, while the change before it
    // carries the new name Smythe.
    const struct {
        WORD kind;
        const char* what;
        const char* recordId;
        const char* lastName;
    } expected[] = {
        {PHONEBOOK_HISTORY_RESTORED, "restored", "SMITH", "Smith"}, {PHONEBOOK_HISTORY_REMOVED, "removed", "JONES", "Jones"},
        {PHONEBOOK_HISTORY_DELETED, "deleted", "JONES", "Jones"},   {PHONEBOOK_HISTORY_CHANGED, "changed", "SMITH", "Smythe"},
        {PHONEBOOK_HISTORY_ADDED, "added", "JONES", "Jones"},       {PHONEBOOK_HISTORY_ADDED, "added", "SMITH", "Smith"},
    };
    std::vector<StoredChange> stored = History(Book());
    // This must stop the test on a mismatch, since the loop below uses the index of stored for
    // expected too.
    ASSERT_EQ(stored.size(), std::size(expected));
    std::vector<std::string> lines;
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i + 1) + ", " + expected[i].what);
        EXPECT_EQ(stored[i].kind, expected[i].kind);
        EXPECT_EQ(stored[i].recordId, expected[i].recordId);
        EXPECT_EQ(stored[i].lastName, expected[i].lastName);
        EXPECT_NE(stored[i].who.find('@'), std::string::npos) << "who: " << stored[i].who;
        // Equal moments are allowed, as changes made in quick succession may carry the same one.
        if (i > 0) {
            EXPECT_LE(stored[i].when, stored[i - 1].when) << "not newest first";
        }
        lines.push_back(Line(stored[i], expected[i].what));
    }
    PbookRun run = RunPbook({"history", Book()});
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(Lines(run.out), lines) << Described(run);
    EXPECT_EQ(run.err, "");
}

TEST_F(PbookHistory, aRecordIdAndSinceChooseTheChanges)
{
    AddEntries(Book(), {MakeEntry("SMITH", "Smith", "John", ""), MakeEntry("JONES", "Jones", "Ann", "")});
    PhoneBookRecord changed = MakeEntry("SMITH", "Smith", "Jack", "");
    ASSERT_EQ(SAVEPHONEBOOKENTRY(Book().c_str(), "SMITH", &changed, 0), DIRSTORE_OK);
    std::vector<StoredChange> stored = History(Book());
    ASSERT_EQ(stored.size(), 3u);
    // Index 0 is the newest change, Jack's; index 2 is the oldest, the adding of SMITH.
    LONGLONG changeWhen = stored[0].when;

    // A null recordId and a since of 0 mean that the filter leaves that part out. "smith" and
    // "SMITHSON1" match no entry: record IDs compare exactly, letter case included, and not by
    // their beginning.
    const struct {
        std::vector<std::string> filter;
        const char* recordId;  // the changes expected: of this record ID only, or every one
        LONGLONG since;        // and at or after this moment
    } cases[] = {
        {{"SMITH"}, "SMITH", 0},
        {{"JONES"}, "JONES", 0},
        {{"smith"}, "smith", 0},
        {{"SMITHSON1"}, "SMITHSON1", 0},
        {{"--since", At(changeWhen)}, nullptr, changeWhen},
        {{"--since", At(changeWhen + 1)}, nullptr, changeWhen + 1},
        {{"JONES", "--since", At(changeWhen)}, "JONES", changeWhen},
        {{"SMITH", "--since", At(stored[2].when)}, "SMITH", stored[2].when},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"history", Book()};
        arguments.insert(arguments.end(), c.filter.begin(), c.filter.end());
        std::string context = "case:";
        for (const std::string& argument : c.filter)
            context += " " + argument;
        std::vector<std::string> expected;
        // The expected lines come from the stored moments, not from a fixed list. JONES since
        // changeWhen, for one, is empty unless the adding and the change fell on the same moment.
        // A change at exactly the given moment counts, and one unit later, at changeWhen + 1, none
        // is left.
        for (const StoredChange& change : stored) {
            if ((!c.recordId || change.recordId == c.recordId) && change.when >= c.since)
                expected.push_back(Line(change, WhatOf(change.kind)));
        }
        PbookRun run = RunPbook(arguments);
        EXPECT_EQ(Lines(run.out), expected) << context << "\n" << Described(run);
        if (expected.empty()) {
            EXPECT_EQ(run.status, 1u) << context << "\n" << Described(run);
            // The message names just the filters that were given. For "smith" it ends in "no kept
            // change of record ID smith", and for --since alone in "no kept change since", the
            // moment and "UTC".
            std::string said = "pbook: " + Book() + ": no kept change" +
                               (c.recordId ? std::string(" of record ID ") + c.recordId : "") +
                               (c.since ? " since " + At(c.since) + " UTC" : "") + "\n";
            EXPECT_EQ(run.err, said) << context;
        } else {
            EXPECT_EQ(run.status, 0u) << context << "\n" << Described(run);
        }
    }
}

TEST_F(PbookHistory, keepDaysSetsTheBooksKeptDaysAndSaysThem)
{
    AddEntries(Book(), {MakeEntry("SMITH", "Smith", "John", "")});
    PbookRun run = RunPbook({"history", Book(), "--keep-days", "30"});
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(run.out, Book() + ": kept days: 30; every change kept since the book was made\n") << Described(run);
    // The setting is read back from the book itself, so printing the number without storing it
    // would fail.
    DWORD keptDays = 0;
    ASSERT_EQ(GETPHONEBOOKHISTORY(Book().c_str(), &keptDays, nullptr), DIRSTORE_OK);
    EXPECT_EQ(keptDays, 30u);
}

}  // namespace
