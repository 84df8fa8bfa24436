// telvane.exe from a console: its usage, its exit statuses, and what --print says of a
// refused call.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "child_process.h"
#include "dirstore.h"
#include "installed_module.h"
#include "test_paths.h"

namespace {

// The tests run the installed program, so a build that has not been installed is not what they
// see.
std::string Host()
{
    return InstalledBinDir() + "\\telvane.exe";
}

}  // namespace

TEST(HostConsole, helpPrintsTheUsageAndEndsAtOnceUnknownOptionsSayItOnStandardError)
{
    const struct {
        std::vector<std::string> arguments;
        DWORD exitCode;
        bool onStandardOutput;
        std::string before;  // what comes before the usage
    } cases[] = {{{"--help"}, 0, true, ""},
                 {{"--open", "--help"}, 0, true, ""},
                 {{"--bogus"}, 2, false, "telvane: unknown option --bogus\r\n"},
                 {{"a.pbk", "b.pbk"}, 2, false, "telvane: one PHONEBOOK only\r\n"},
                 {{"a.pbk", "--screenshot"}, 2, false, "telvane: --screenshot needs a FILE\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        ProcessResult run = RunProgram(Host(), c.arguments);
        EXPECT_EQ(run.status, c.exitCode);
        const std::string& usage = c.onStandardOutput ? run.out : run.err;
        EXPECT_EQ(usage.rfind(c.before + "usage: telvane.exe", 0), 0u) << "out: " << run.out << "\nerr: " << run.err;
        EXPECT_EQ((c.onStandardOutput ? run.err : run.out), "");
    }
}

TEST(HostConsole, aRefusedCallSaysWhyWithEveryFieldPrintedAndStatus1)
{
    std::string longPath = TestFolder() + std::string(300, 'p') + ".pbk";
    ProcessResult run = RunProgram(Host(), {"--open", "--once", "--print", longPath});
    EXPECT_EQ(run.status, 1u) << run.err;
    for (const char* line : {"result=-1\r\n", "resultName=failed\r\n",
                             "reason=the phone book path has ", "Windows allows at most 259\r\n", "recordId=",
                             "numberIndex=", "number=", "numberType=", "location="})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
}

TEST(HostConsole, versionPrintsTheProjectsVersion)
{
    ProcessResult run = RunProgram(Host(), {"--version"});
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.out.rfind("telvane ", 0), 0u) << run.out;
    EXPECT_TRUE(run.out.size() > 8 && std::isdigit(static_cast<unsigned char>(run.out[8]))) << run.out;
}

// Started with no book, as a double-click starts it: the phones.pbk beside the .exe, when
// there is one (the copy of the host loads the installed DLLs through the runner's path).
TEST(HostConsole, withNoBookItOpensThePhoneBookBesideItOrSaysThereIsNone)
{
    const struct {
        bool bookBeside;
        DWORD exitCode;
        const char* says;  // the start of standard output, or of standard error
    } cases[] = {{true, 0, "result=2\r\n"},
                 {false, 2, "telvane: no PHONEBOOK given, and no phones.pbk beside telvane.exe\r\n"}};
    for (const auto& c : cases) {
        std::string folder = TestFolder() + (c.bookBeside ? "beside\\" : "alone\\");
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(Host().c_str(), (folder + "telvane.exe").c_str(), FALSE));
        DWORD count = 0;
        if (c.bookBeside)
            ASSERT_EQ(GETNUMPHONEBOOKENTRIES((folder + "phones.pbk").c_str(), &count), DIRSTORE_OK);  // makes it
        ProcessResult run = RunProgram(folder + "telvane.exe", {"--screenshot", folder + "shot.bmp", "--print"});
        EXPECT_EQ(run.status, c.exitCode) << run.out << run.err;
        EXPECT_EQ((c.bookBeside ? run.out : run.err).rfind(c.says, 0), 0u) << run.out << run.err;
    }
}
