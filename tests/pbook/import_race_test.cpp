// pbook import decides on one reading of the book and saves only if it is still that
// book: another program's entry added between the reading and the save is never
// overwritten. pbook runs under this test as its debugger, stopped at its save.
#include "pbook_fixture.h"

#include <windows.h>

#include "other_program.h"
#include "test_paths.h"

namespace {

class PbookImportRace : public PbookTest {};

TEST_F(PbookImportRace, anEntryAddedUnderTheSameRecordIdBeforeTheSaveIsReadAgainAndKept)
{
    AddEntries(Book(), {MakeEntry("SMITH", "Smith", "John", "")});
    std::string csv = PathOf("new.csv");
    WriteWholeFile(csv, "Record ID,Last Name,First Name,Mobile Phone\r\nNEWONE,Mustermann,Erika,555-0101\r\n"
                        "NEWTWO,Musterfrau,Eva,555-0102\r\n");
    bool stopped = false;
    PbookRun run = RunProgramStoppedAt(
        InstalledBinDir() + "\\pbook.exe", {"import", Book(), csv}, "dirstore.dll", "SAVEPHONEBOOKENTRIESIFUNCHANGED",
        [&] { EXPECT_EQ(RunOtherProgram("add", Book(), "NEWONE"), 0u); }, &stopped);
    ASSERT_TRUE(stopped) << "pbook never reached its save";
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "skipped\tNEWONE\t" + csv + " line 2\tthe record ID is taken",
                                  "added\tNEWTWO\t" + csv + " line 3",
                                  Book() + ": 1 added, 0 replaced, 1 skipped, 0 changed, 0 dropped",
                              }))
        << Described(run);
    std::vector<PhoneBookRecord> entries = Entries(Book());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[1].recordId, "NEWONE");
    EXPECT_STREQ(entries[1].lastName, "");  // the other program's entry, as it made it
    EXPECT_STREQ(entries[2].recordId, "NEWTWO");
}

}  // namespace
