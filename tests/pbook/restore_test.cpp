// pbook restore: an entry brought back byte for byte as it was just before its last change
// or at a moment, under another record ID when its own is taken; the whole book brought
// back to a moment, and that restore undone in turn.
#include "pbook_fixture.h"

#include <cstring>

#include "dirstore.h"

namespace {

// Checks pbook restore against records read back through the store. Each test builds a book with
// the store's own calls, takes the moments of its changes from History, runs pbook with a moment
// worked out from them, and compares the unmarked entries byte for byte. A moment 1 ms before a
// change names the state ahead of it, which holds only if the changes lie at least 1 ms apart; the
// tests call WaitPastNewestChange between changes where that matters. Refusals are checked by
// status, exact text and an unchanged book.
class PbookRestore : public PbookTest {
protected:
    // The store deletes by position, so the record ID is looked up first. This only marks the
    // entry; PACKPHONEBOOK is the separate step that removes it.
    void Delete(const std::string& book, const char* recordId)
    {
        DWORD position = 0;
        ASSERT_EQ(FINDPHONEBOOKENTRYNAME(book.c_str(), recordId, &position), DIRSTORE_OK) << recordId;
        ASSERT_EQ(DELETEPHONEBOOKENTRY(book.c_str(), position, nullptr), DIRSTORE_OK) << recordId;
    }

    // Order counts as well: the same records in another order fail.
    void ExpectSame(const std::vector<PhoneBookRecord>& now, const std::vector<PhoneBookRecord>& then,
                    const std::string& context)
    {
        std::string difference;
        EXPECT_TRUE(SameRecords(now, then, &difference)) << context << ": " << difference;
    }
};

TEST_F(PbookRestore, anEntryComesBackByteForByteAsItWasJustBeforeItsLastChange)
{
    PhoneBookRecord original = MakeEntry("SMITH", "Smith", "John", "Acme", {{"555-0134", 3, "Home"}});
    // The word picks the kind of change, names the book and is also the verb expected in pbook's
    // message. A book for each kind keeps their histories apart.
    for (std::string what : {"changed", "deleted", "removed"}) {
        SCOPED_TRACE(what);
        std::string book = PathOf(what + ".pbk");
        AddEntries(book, {MakeEntry("JONES", "Jones", "Ann", ""), original, MakeEntry("BROWN", "Brown", "Bo", "")});
        std::vector<PhoneBookRecord> before = Unmarked(ReadAll(book));
        if (what == "changed") {
            PhoneBookRecord changed = original;
            // A text and a number both change, so the restore has to bring back more than the
            // names and company.
            std::strcpy(changed.company, "Other Co");
            changed.baudRate = 9600;
            ASSERT_EQ(SAVEPHONEBOOKENTRY(book.c_str(), "SMITH", &changed, 0), DIRSTORE_OK);
        } else {
            Delete(book, "SMITH");
            // Packing after the deletion takes the entry out of the book, so it can only come back
            // from the kept history.
            if (what == "removed") {
                ASSERT_EQ(PACKPHONEBOOK(book.c_str()), DIRSTORE_OK);
            }
        }
        // Read before pbook runs, so that front() is the change to be undone and not one that the
        // restore itself adds.
        StoredChange undone = History(book).front();

        PbookRun run = RunPbook({"restore", book, "SMITH"});
        EXPECT_EQ(run.status, 0u) << Described(run);
        EXPECT_EQ(run.out, book + ": restored SMITH as it was just before it was " + what + " at " + At(undone.when) +
                               " UTC by " + undone.who + "\n")
            << Described(run);
        // At its own place, the others as they were.
        ExpectSame(Unmarked(ReadAll(book)), before, "after the restore");
    }
}

TEST_F(PbookRestore, atAMomentTheEntryComesBackAsItWasThen)
{
    PhoneBookRecord first = MakeEntry("SMITH", "Smith", "John", "First Co");
    PhoneBookRecord second = MakeEntry("SMITH", "Smith", "John", "Second Co");
    PhoneBookRecord third = MakeEntry("SMITH", "Smith", "John", "Third Co");
    AddEntries(Book(), {first});
    // Without the waits two saves could share a millisecond, and no moment would lie between them.
    WaitPastNewestChange(Book());
    ASSERT_EQ(SAVEPHONEBOOKENTRY(Book().c_str(), "SMITH", &second, 0), DIRSTORE_OK);
    WaitPastNewestChange(Book());
    ASSERT_EQ(SAVEPHONEBOOKENTRY(Book().c_str(), "SMITH", &third, 0), DIRSTORE_OK);
    std::vector<StoredChange> stored = History(Book());  // third, second, first
    // An ASSERT, because the cases below index stored up to 2.
    ASSERT_EQ(stored.size(), 3u);

    // A change counts from its own millisecond on: 1 ms before the second save gives first, while
    // the very moment of that save gives second.
    const struct {
        LONGLONG at;
        const PhoneBookRecord* then;
    } cases[] = {
        {stored[0].when - 1, &second},
        {stored[1].when - 1, &first},
        {stored[1].when, &second},
    };
    // The cases run in turn on one book, which goes from third to second, to first and to second
    // again, so each restore has a difference to bring back. The moments in stored still hold, as
    // they lie before these restores.
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + At(c.at));
        PbookRun run = RunPbook({"restore", Book(), "SMITH", "--at", At(c.at)});
        EXPECT_EQ(run.status, 0u) << Described(run);
        EXPECT_EQ(run.out, Book() + ": restored SMITH as it was at " + At(c.at) + " UTC\n") << Described(run);
        ExpectSame(Unmarked(ReadAll(Book())), {*c.then}, "after the restore");
    }

    std::vector<ReadEntry> before = ReadAll(Book());
    // Read afresh, because stored was taken before the three restores above.
    LONGLONG newest = History(Book()).front().when;
    // Four ways to have nothing to restore: no change since the moment, a moment 1 ms before the
    // entry was first added, an ID the history does not know, and the right ID in the wrong case,
    // since record IDs are matched with their case.
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } refusals[] = {
        {{"SMITH", "--at", At(newest)}, "record ID SMITH is unchanged since " + At(newest) + " UTC; nothing restored"},
        {{"SMITH", "--at", At(stored[2].when - 1)},
         "record ID SMITH was not in the book at " + At(stored[2].when - 1) + " UTC (it was added at " +
             At(stored[2].when) + " UTC by " + stored[2].who + "); nothing restored"},
        {{"NOBODY"}, "no kept change of record ID NOBODY; nothing restored"},
        {{"smith"}, "no kept change of record ID smith; nothing restored"},
    };
    for (const auto& refusal : refusals) {
        std::vector<std::string> arguments{"restore", Book()};
        arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
        SCOPED_TRACE(refusal.said);
        PbookRun run = RunPbook(arguments);
        // Status 1 tells a refusal from the usage error's 2.
        EXPECT_EQ(run.status, 1u) << Described(run);
        EXPECT_EQ(run.err, "pbook: " + Book() + ": " + refusal.said + "\n") << Described(run);
        ExpectSame(Unmarked(ReadAll(Book())), Unmarked(before), "after the refusal");
    }
}

TEST_F(PbookRestore, anEntryWhoseRecordIdIsTakenComesBackOnlyUnderANewOne)
{
    PhoneBookRecord original = MakeEntry("SMITH", "Smith", "John", "Acme");
    // The same record ID for another person, so restoring the original over it would lose an
    // entry.
    PhoneBookRecord newcomer = MakeEntry("SMITH", "Smith", "Jane", "Other Co");
    AddEntries(Book(), {original});
    // Both waits matter: the deletion needs a moment after the add, and the newcomer one after the
    // deletion.
    WaitPastNewestChange(Book());
    Delete(Book(), "SMITH");
    WaitPastNewestChange(Book());
    AddEntries(Book(), {newcomer});
    std::vector<StoredChange> stored = History(Book());  // the newcomer added, the original deleted, added
    ASSERT_EQ(stored.size(), 3u);
    std::vector<ReadEntry> before = ReadAll(Book());

    // Just before its last change, the add of the newcomer, there was no such entry.
    PbookRun last = RunPbook({"restore", Book(), "SMITH"});
    EXPECT_EQ(last.status, 1u) << Described(last);
    EXPECT_EQ(last.err, "pbook: " + Book() + ": record ID SMITH was not in the book just before it was added at " +
                            At(stored[0].when) + " UTC by " + stored[0].who + "; nothing restored\n")
        << Described(last);

    // 1 ms before the deletion the original was still in the book: added at T1 and deleted at T2 >
    // T1, it is there at T2 - 1.
    std::string deletedAt = At(stored[1].when - 1);
    PbookRun taken = RunPbook({"restore", Book(), "SMITH", "--at", deletedAt});
    EXPECT_EQ(taken.status, 1u) << Described(taken);
    EXPECT_EQ(taken.err, "pbook: " + Book() +
                             ": record ID SMITH is held by another entry now; nothing restored; use --as NEW-ID\n")
        << Described(taken);
    ExpectSame(Unmarked(ReadAll(Book())), Unmarked(before), "after the refusal");

    // The same request as the one just refused, with only the new ID added.
    PbookRun as = RunPbook({"restore", Book(), "SMITH", "--at", deletedAt, "--as", "SMITH2"});
    EXPECT_EQ(as.status, 0u) << Described(as);
    EXPECT_EQ(as.out, Book() + ": restored SMITH under the record ID SMITH2 as it was at " + deletedAt + " UTC\n")
        << Described(as);
    PhoneBookRecord renamed = original;
    // Clears the whole field before the new ID goes in, so that no byte of the old one is left to
    // upset the byte comparison.
    std::memset(renamed.recordId, 0, sizeof renamed.recordId);
    std::strcpy(renamed.recordId, "SMITH2");
    // The restored entry is expected ahead of the newcomer, in the original's place and not at the
    // end of the book.
    ExpectSame(Unmarked(ReadAll(Book())), {renamed, newcomer}, "after the restore as SMITH2");
}

TEST_F(PbookRestore, theWholeBookComesBackAsItWasAtAMomentAndThatRestoreIsUndoneTheSameWay)
{
    std::vector<PhoneBookRecord> entries;
    for (int i = 1; i <= 30; ++i) {
        std::string id = "E" + std::to_string(i);
        entries.push_back(MakeEntry(id.c_str(), ("Last" + std::to_string(i)).c_str(), "First", "Co"));
    }
    ASSERT_EQ(SAVEPHONEBOOKENTRIES(Book().c_str(), entries.data(), static_cast<DWORD>(entries.size())), DIRSTORE_OK);
    std::vector<PhoneBookRecord> then = Unmarked(ReadAll(Book()));
    // Puts the first of the three changes later than the save of the 30, so the moment 1 ms before
    // it still has them all.
    WaitPastNewestChange(Book());

    // Three changes of a book of 30: as many as may change without --yes.
    PhoneBookRecord changed = entries[4];
    std::strcpy(changed.company, "Changed Co");
    ASSERT_EQ(SAVEPHONEBOOKENTRY(Book().c_str(), "E5", &changed, 0), DIRSTORE_OK);
    Delete(Book(), "E7");
    AddEntries(Book(), {MakeEntry("NEW", "New", "Person", "")});
    std::vector<StoredChange> stored = History(Book());
    // History is newest first: stored[0] is the add of NEW, stored[1] the deletion of E7 and
    // stored[2] the change of E5. 1 ms before the earliest of them undoes all three.
    std::string at = At(stored[2].when - 1);
    std::vector<PhoneBookRecord> changedBook = Unmarked(ReadAll(Book()));
    // Sets the restore's own moment after the three changes, so that 1 ms before it the book still
    // has them.
    WaitPastNewestChange(Book());

    PbookRun run = RunPbook({"restore", Book(), "--at", at});
    EXPECT_EQ(run.status, 0u) << Described(run);
    // 31 counts E1 to E30 and NEW; the 3 are E5, E7 and NEW.
    EXPECT_EQ(run.out, Book() + ": restored as it was at " + at + " UTC: 3 of its 31 entries changed\n")
        << Described(run);
    ExpectSame(Unmarked(ReadAll(Book())), then, "after the restore");

    StoredChange restore = History(Book()).front();
    EXPECT_EQ(restore.kind, PHONEBOOK_HISTORY_RESTORED);
    // Undoing needs no command of its own: a restore is kept as a change, and the moment before it
    // can be restored like another.
    PbookRun undo = RunPbook({"restore", Book(), "--at", At(restore.when - 1)});
    EXPECT_EQ(undo.status, 0u) << Described(undo);
    ExpectSame(Unmarked(ReadAll(Book())), changedBook, "after the restore was undone");
}

}  // namespace
