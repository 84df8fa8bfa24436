// pbook with contacts files as people have them: the same person only is skipped, every
// dropped card is told, and a damaged or read-only contacts file gets the same words from
// every command.
#include "pbook_fixture.h"

#include <windows.h>

#include "dirstore.h"
#include "test_paths.h"

namespace {

class PbookContactsFiles : public PbookTest {};

TEST_F(PbookContactsFiles, aProposedRecordIdIsMadeUniqueAgainstTheBookAndOnlyTheSamePersonIsSkipped)
{
    // The entry has the ID that the import proposes for Erika Mustermann, so each of the three
    // people below collides with it.
    AddEntries(Book(), {MakeEntry("EMstrmnn", "Mustermann", "Erika", "", {{"555-0101", 200, "Work"}})});
    std::string first = PathOf("first.csv"), second = PathOf("second.vcf");
    WriteWholeFile(first, "First Name,Last Name,Business Phone\r\nErika,Mustermann,555-0101\r\n"
                          "Erika,Mustermann,555-0202\r\n");
    WriteWholeFile(second, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Mustermann;Erika;;;\r\nTEL;TYPE=CELL:555-0303\r\n"
                           "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:\r\nEND:VCARD\r\n");
    PbookRun run = RunPbook({"import", Book(), first, second});
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "skipped\tEMstrmnn\t" + first + " line 2\tsame name and first number as EMstrmnn",
                  "added\tEMstrmn1\t" + first + " line 3",
                  "changed\tEMstrmn1\t" + first + " line 3\trecord ID 'EMstrmnn' was taken, so it became 'EMstrmn1'",
                  "added\tEMstrmn2\t" + second + " line 1",
                  "changed\tEMstrmn2\t" + second + " line 1\trecord ID 'EMstrmnn' is another entry's, so it became 'EMstrmn2'",
                  "dropped\t\t" + second + " line 6\tno name, company, comments or number",
                  Book() + ": 2 added, 0 replaced, 1 skipped, 2 changed, 1 dropped",
              }))
        << Described(run);
    // The entry from the start and the two added ones.
    EXPECT_EQ(Entries(Book()).size(), 3u);
}

TEST_F(PbookContactsFiles, aDamagedContactsFileIsToldWithItsLineByEveryCommand)
{
    std::string file = PathOf("damaged.csv");
    WriteWholeFile(file, "First Name,Last Name,Phone\r\nAda,Lovelace,555-0101\r\nGrace,\"Hopper,555-0103\r\n");
    std::string expected = "pbook: " + file + ": line 3: unterminated quote";
    // The damaged file is the source in every command, also in the import, where the phone book is
    // only the target.
    const std::vector<std::vector<std::string>> commands = {
        {"list", file}, {"find", file, "Ada"}, {"show", file, "ALovelac"}, {"check", file},
        {"export", file, PathOf("out.csv")}, {"import", Book(), file},
    };
    for (const std::vector<std::string>& command : commands) {
        PbookRun run = RunPbook(command);
        // One bad line fails the whole file with status 2, though Ada's row before it is sound.
        // The words must not depend on the command, so a single expected text serves all six.
        EXPECT_EQ(run.status, 2u) << command[0] << "\n" << Described(run);
        EXPECT_EQ(Lines(run.err).at(0), expected) << command[0] << "\n" << Described(run);
    }
}

TEST_F(PbookContactsFiles, aCommandThatWouldChangeAContactsFileSaysItOpensReadOnly)
{
    std::string file = PathOf("people.csv");
    std::string contents = "First Name,Last Name,Phone\r\nAda,Lovelace,555-0101\r\n";
    WriteWholeFile(file, contents);
    std::string other = PathOf("other.csv");
    WriteWholeFile(other, "First Name,Last Name,Phone\r\nAlan,Turing,555-0102\r\n");
    // In both commands the contacts file is the one to be changed. The import has a sound source,
    // so its refusal can only be about the target.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"pack", file}, {"import", file, other}}) {
        PbookRun run = RunPbook(command);
        // Status 1 and not 2: the file can be read, it just cannot be changed.
        EXPECT_EQ(run.status, 1u) << command[0] << "\n" << Described(run);
        EXPECT_EQ(Lines(run.err).at(0),
                  "pbook: " + file + ": a CSV or vCard file of contacts opens read-only: import it into a phone book "
                                     "to change it")
            << command[0] << "\n" << Described(run);
    }
    EXPECT_EQ(ReadWholeFile(file), contents);
}

TEST_F(PbookContactsFiles, aFileWithoutAHeaderRowSaysSoAndAnEmptyOneHoldsNoEntries)
{
    std::string noHeader = PathOf("rows.csv");
    // The first row is already a person. The error quotes its values, so that the user can see
    // which row was taken for the header.
    WriteWholeFile(noHeader, "John,Smith,555-0100\r\nAnn,Lee,555-0200\r\n");
    for (const std::vector<std::string>& command : {std::vector<std::string>{"import", Book(), noHeader}, {"list", noHeader}}) {
        PbookRun run = RunPbook(command);
        EXPECT_EQ(run.status, 2u) << command[0] << "\n" << Described(run);
        EXPECT_EQ(Lines(run.err).at(0),
                  "pbook: " + noHeader + ": line 1: no header row: a CSV file of contacts begins with the names of "
                                         "its columns, and this one begins with 'John', 'Smith', '555-0100'")
            << command[0] << "\n" << Described(run);
    }
    // An empty book exports as a vCard file of no cards, which imports as nothing.
    std::string empty = PathOf("empty.pbk"), vcf = PathOf("empty.vcf");
    DWORD count = 1;
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(empty.c_str(), &count), DIRSTORE_OK);  // makes the empty book
    PbookRun exported = RunPbook({"export", empty, vcf});
    ASSERT_EQ(exported.status, 0u) << Described(exported);
    PbookRun imported = RunPbook({"import", Book(), vcf});
    EXPECT_EQ(imported.status, 0u) << Described(imported);
    // An import that finds no cards is not an error: the status is 0 and the summary is still
    // printed, all zeros.
    EXPECT_EQ(Lines(imported.out).back(), Book() + ": 0 added, 0 replaced, 0 skipped, 0 changed, 0 dropped")
        << Described(imported);
}

TEST_F(PbookContactsFiles, showLabelsTheHostsOpaqueFieldsAsSuch)
{
    AddEntries(Book(), {MakeEntry("ONE", "One", "", "")});
    PbookRun run = RunPbook({"show", Book(), "ONE"});
    EXPECT_EQ(run.status, 0u) << Described(run);
    // The tab that ends the label is part of the search, so the label must match up to its end.
    EXPECT_NE(run.out.find("Host's opaque word 1\t"), std::string::npos) << Described(run);
    EXPECT_NE(run.out.find("Host's opaque bytes 2\t"), std::string::npos) << Described(run);
    // Looks through the whole output, so the shorter label may not appear beside the full one
    // either.
    EXPECT_EQ(run.out.find("Host word"), std::string::npos) << Described(run);
}

}  // namespace
