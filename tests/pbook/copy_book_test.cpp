// build/bin/copy_book.exe as a user runs it from a console: every failure is told on
// standard error with the store's own words and a nonzero status, never in a message box
// that would keep the run from ending.
#include "pbook_fixture.h"

#include <windows.h>

#include "dirstore.h"
#include "installed_module.h"
#include "test_paths.h"

namespace {

// The tests run the installed copy_book program as a separate process and judge it by its exit
// status, its two output streams and the target it leaves. The successful copies are read back
// entry by entry, to check which entries arrive and in what order. The others check that status 2
// goes with a wrong command line and status 1 with a copy that could not be made, each with its
// message on standard error alone.
class CopyBook : public PbookTest {
protected:
    ProcessResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(InstalledBinDir() + "\\copy_book.exe", arguments);
    }
    bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

}  // namespace

TEST_F(CopyBook, copiesEveryEntryNotMarkedDeletedIntoANewBook)
{
    AddEntries(Book(), {MakeEntry("A", "Adams", "", ""), MakeEntry("B", "Baker", "", ""), MakeEntry("C", "Clark", "", "")});
    // Entries are numbered from 1 here, so 2 marks B; A and C are left for the copy.
    ASSERT_EQ(DELETEPHONEBOOKENTRY(Book().c_str(), 2, nullptr), 0);
    ProcessResult run = Run({Book(), PathOf("copy.pbk")});
    EXPECT_EQ(run.status, 0u) << Described(run);
    std::vector<PhoneBookRecord> copied = Entries(PathOf("copy.pbk"));
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_STREQ(copied[0].recordId, "A");
    EXPECT_STREQ(copied[1].recordId, "C");
}

TEST_F(CopyBook, twoEntriesUnderOneRecordIdBothArriveInTheirOrder)
{
    // Three entries share the ID A, with others between them. A copy that looked entries up by ID
    // would merge or reorder them, and the differing last names make that visible.
    AddEntries(Book(), {MakeEntry("A", "Adams", "", ""), MakeEntry("B", "Baker", "", ""), MakeEntry("A", "Abbot", "", ""),
                        MakeEntry("C", "Clark", "", ""), MakeEntry("A", "Avery", "", "")});
    ProcessResult run = Run({Book(), PathOf("copy.pbk")});
    EXPECT_EQ(run.status, 0u) << Described(run);
    std::vector<PhoneBookRecord> copied = Entries(PathOf("copy.pbk"));
    std::vector<std::string> names;
    for (const PhoneBookRecord& record : copied)
        names.push_back(record.lastName);
    EXPECT_EQ(names, (std::vector<std::string>{"Adams", "Baker", "Abbot", "Clark", "Avery"}));
}

TEST_F(CopyBook, helpGoesToStandardOutputAndAUsageErrorToStandardErrorWithStatus2)
{
    // The last two cases have the right number of arguments, so it is the option check that must
    // refuse them, and it names the option before the usage. A wrong count gets the usage alone.
    const struct {
        std::vector<std::string> arguments;
        unsigned long status;
        std::string before;  // what comes before the usage
    } cases[] = {{{"--help"}, 0, ""},
                 {{}, 2, ""},
                 {{"one.pbk"}, 2, ""},
                 {{"a.pbk", "b.pbk", "c.pbk"}, 2, ""},
                 {{"--bogus", "b.pbk"}, 2, "copy_book: unknown option --bogus\r\n"},
                 {{"a.pbk", "-x"}, 2, "copy_book: unknown option -x\r\n"}};
    for (const auto& c : cases) {
        ProcessResult run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << Described(run);
        // Help that was asked for is output and a usage error is not, so the status picks the
        // stream; the other one must stay empty.
        const std::string& usage = c.status == 0 ? run.out : run.err;
        EXPECT_EQ(usage.rfind(c.before + "usage: copy_book FROM TO", 0), 0u) << Described(run);
        EXPECT_EQ(c.status == 0 ? run.err : run.out, "") << Described(run);
    }
}

TEST_F(CopyBook, aFailureSaysWhyOnStandardErrorAndMakesNoTarget)
{
    WriteWholeFile(PathOf("notes.pbk"), "These are my notes, not a phone book.\r\n");
    AddEntries(PathOf("full.pbk"), {MakeEntry("X", "Xu", "", "")});
    AddEntries(Book(), {MakeEntry("A", "Adams", "", "")});
    CreateDirectoryA(PathOf("folder").c_str(), nullptr);
    // targetMade tells whether the target exists after the run. It is true only for the folder and
    // for full.pbk, which the test made itself beforehand; a target that was not there must not
    // appear.
    const struct {
        std::string from;
        std::string to;
        const char* says;
        bool targetMade;
    } cases[] = {
        {PathOf("missing.pbk"), PathOf("copy1.pbk"), "missing.pbk: no such phone book", false},
        {PathOf("notes.pbk"), PathOf("copy2.pbk"), "notes.pbk: Invalid Phone Book\r\n", false},
        {Book(), PathOf("folder"), "folder: is a folder, not a file\r\n", true},
        {PathOf("folder"), PathOf("copy3.pbk"), "folder: is a folder, not a file\r\n", false},
        {Book(), PathOf("full.pbk"), "full.pbk is not empty (1 entries)", true},
        {Book(), PathOf("out.csv"), "out.csv: a copy is a phone book, not a CSV or vCard file", false},
        {Book(), PathOf("out.VCF"), "out.VCF: a copy is a phone book, not a CSV or vCard file", false},
    };
    for (const auto& c : cases) {
        ProcessResult run = Run({c.from, c.to});
        EXPECT_EQ(run.status, 1u) << Described(run);
        // Looks for a part of the message, since the full text also carries the folder of the
        // test.
        EXPECT_NE(run.err.find(c.says), std::string::npos) << Described(run);
        // A console says what failed; what to click in a dialog is not for it.
        EXPECT_EQ(Lines(run.err).size(), 1u) << Described(run);
        EXPECT_EQ(run.out, "") << Described(run);
        EXPECT_EQ(Exists(c.to), c.targetMade) << c.to;
    }
}
