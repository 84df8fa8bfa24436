// telvane.exe from a console: its usage, its exit statuses, and what --print says of a
// refused call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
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
    // --help wins even after another option and ends with 0. An unknown option and a second phone
    // book are both usage errors with status 2.
    const struct {
        std::vector<std::string> arguments;
        DWORD exitCode;
        bool onStandardOutput;
    } cases[] = {{{"--help"}, 0, true}, {{"--open", "--help"}, 0, true}, {{"--bogus"}, 2, false},
                 {{"a.pbk", "b.pbk"}, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        ProcessResult run = RunProgram(Host(), c.arguments);
        EXPECT_EQ(run.status, c.exitCode);
        const std::string& usage = c.onStandardOutput ? run.out : run.err;
        // Searching backwards from position 0 matches only at the very start, so nothing may be
        // printed before the usage.
        EXPECT_EQ(usage.rfind("usage: telvane.exe", 0), 0u) << "out: " << run.out << "\nerr: " << run.err;
        EXPECT_EQ((c.onStandardOutput ? run.err : run.out), "");
    }
}

TEST(HostConsole, aRefusedCallSaysWhyWithEveryFieldPrinted)
{
    // The 300 letters alone pass the limit of 259, however short the test's folder is.
    std::string longPath = TestFolder() + std::string(300, 'p') + ".pbk";
    ProcessResult run = RunProgram(Host(), {"--open", "--once", "--print", longPath});
    // A refused call is still an exit status of 0: the refusal is told by the printed result, not
    // by the process. The reason is looked for in two pieces because the length between them
    // depends on the folder.
    EXPECT_EQ(run.status, 0u) << run.err;
    for (const char* line : {"result=-1\r\n", "resultName=failed\r\n",
                             "reason=the phone book path has ", "Windows allows at most 259\r\n", "recordId=",
                             "numberIndex=", "number=", "numberType=", "location="})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
}
