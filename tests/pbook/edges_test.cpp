// What pbook says at the edges of its commands: an empty file is an empty book, with no
// history, for every command, a folder is told the same way by each, finding nothing says so.
#include "pbook_fixture.h"

#include <windows.h>

#include "test_paths.h"

namespace {

class PbookEdges : public PbookTest {};

struct EdgeCase {
    std::vector<std::string> arguments;  // names of the test's folder: see Run below
    unsigned long status;
    std::string out;  // the last line of standard output, "" for none
    std::string err;  // the first line of standard error, "" for none
};

TEST_F(PbookEdges, eachCommandAtItsEdgesSaysOneClearThing)
{
    WriteWholeFile(PathOf("empty.vcf"), "");
    WriteWholeFile(PathOf("empty.csv"), "");
    WriteWholeFile(PathOf("header.csv"), "Last Name,First Name,Phone\r\n");
    CreateDirectoryA(PathOf("folder").c_str(), nullptr);
    CreateDirectoryA(PathOf("folder.csv").c_str(), nullptr);
    AddEntries(Book(), {MakeEntry("SMITH", "Smith", "John", "")});
    std::string book = Book();
    const EdgeCase cases[] = {
        {{"list", "empty.vcf"}, 0, "", ""},
        {{"list", "empty.csv", "--csv"}, 0, "Record ID,Last Name,First Name,Company,Phone", ""},
        {{"list", "header.csv"}, 0, "", ""},
        {{"show", "empty.vcf", "SMITH"}, 1, "", "pbook: " + PathOf("empty.vcf") + ": no entry has the record ID SMITH"},
        {{"find", "empty.csv", "Smith"}, 1, "", "pbook: " + PathOf("empty.csv") + ": no entry holds 'Smith'"},
        {{"check", "empty.vcf"}, 0, PathOf("empty.vcf") + ": 0 entries, no problems", ""},
        {{"export", "empty.csv", "out.vcf"}, 0, PathOf("out.vcf") + ": 0 entries written as vCard", ""},
        {{"pack", "empty.vcf"}, 0, PathOf("empty.vcf") + ": 0 deleted entries removed, 0 left", ""},
        {{"history", "empty.vcf"}, 1, "", "pbook: " + PathOf("empty.vcf") + ": no kept change"},
        {{"restore", "empty.vcf", "SMITH"}, 1, "",
         "pbook: " + PathOf("empty.vcf") + ": no kept change of record ID SMITH; nothing restored"},
        {{"restore", "empty.vcf", "--at", "7d"}, 1, "",
         "pbook: " + PathOf("empty.vcf") + ": no change is kept; nothing restored"},
        {{"find", "phones.pbk", "nobody"}, 1, "", "pbook: " + book + ": no entry holds 'nobody'"},
        {{"find", "phones.pbk", "\xC5\x81"}, 1, "", "pbook: " + book + ": no entry holds '\xC5\x81'"},
        {{"list", "folder"}, 2, "", "pbook: " + PathOf("folder") + ": is a folder, not a file"},
        {{"import", "folder", "header.csv"}, 2, "", "pbook: " + PathOf("folder") + ": is a folder, not a file"},
        {{"export", "phones.pbk", "folder.csv"}, 1, "", "pbook: " + PathOf("folder.csv") + ": is a folder, not a file"},
    };
    for (const EdgeCase& edge : cases) {
        std::vector<std::string> arguments = edge.arguments;
        std::string context = "case:";
        // Every name but the command, the search text, the record ID and a moment is a
        // file of the test's folder.
        for (size_t i = 1; i < arguments.size(); ++i) {
            context += " " + arguments[i];
            bool text = (i == 2 && (arguments[0] == "find" || arguments[0] == "show" || arguments[0] == "restore")) ||
                        arguments[i - 1] == "--at";
            if (!text && arguments[i].rfind("--", 0) != 0)
                arguments[i] = PathOf(arguments[i]);
        }
        context += " (" + arguments[0] + ")";
        PbookRun run = RunPbook(arguments);
        EXPECT_EQ(run.status, edge.status) << context << "\n" << Described(run);
        std::vector<std::string> out = Lines(run.out);
        EXPECT_EQ(out.empty() ? "" : out.back(), edge.out) << context << "\n" << Described(run);
        std::vector<std::string> err = Lines(run.err);
        EXPECT_EQ(err.empty() ? "" : err.front(), edge.err) << context << "\n" << Described(run);
    }
    EXPECT_EQ(ReadWholeFile(PathOf("empty.vcf")), "") << "a command wrote to the empty file";
}

}  // namespace
