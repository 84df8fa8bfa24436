// pbook --help (the usage on standard output, status 0) and usage errors (status 2, on
// standard error, nothing touched).
#include "pbook_fixture.h"

#include <windows.h>

#include <cctype>

#include "test_paths.h"

namespace {

// Runs the console tools and checks exit status, standard output and standard error together, so
// that text sent to the wrong stream fails just as wrong text does. Requests for help or the
// version must answer on standard output with status 0 and leave standard error empty; usage
// errors must do the reverse with status 2. The usage errors are rows of a table whose BOOK
// arguments are swapped for a real path before the run, and afterwards no file may exist at that
// path.
class PbookUsage : public PbookTest {};

TEST_F(PbookUsage, helpPrintsTheUsageToStandardOutputWithStatus0)
{
    // The first element spells out its type because a nested brace list gives the compiler nothing
    // to deduce one from; the other two are converted to it.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"--help"}, {"list", "--help"}, {"-h"}}) {
        PbookRun run = RunPbook(arguments);
        EXPECT_EQ(run.status, 0u) << arguments[0] << "\n" << Described(run);
        EXPECT_EQ(run.out.find("usage: pbook"), 0u) << arguments[0] << "\n" << Described(run);
        for (const char* command : {"list", "show", "find", "import", "export", "check", "pack"})
            EXPECT_NE(run.out.find(std::string("pbook ") + command + " BOOK"), std::string::npos) << command;
        for (const char* status : {"0", "1", "2"})
            EXPECT_NE(run.out.find(std::string("\n  ") + status + "  "), std::string::npos) << "exit status " << status;
        EXPECT_EQ(run.err, "") << arguments[0];
    }
}

// "pbook 1.2.3": the tool's name, then the project's version.
bool IsVersionLine(const std::string& text, const std::string& tool)
{
    // The shortest text let through is the name, a space, one character and the newline: "pbook
    // 1\n" is 8 long, which is 5 + 3.
    if (text.rfind(tool + " ", 0) != 0 || text.size() < tool.size() + 3 || text.back() != '\n')
        return false;
    // The last character that is no line end closes the version, so both \n and \r\n work: in
    // "pbook 1.2.3\r\n" it is at 10, and 10 - 5 takes the 5 characters from position 6 on.
    std::string version = text.substr(tool.size() + 1, text.find_last_not_of("\r\n") - tool.size());
    // A line end left inside the version is neither digit nor dot, so output with a second line of
    // text fails here. An empty version, as in "pbook \r\n", passes the first test but fails the
    // second, since version[0] is then the terminating zero.
    return version.find_first_not_of("0123456789.") == std::string::npos && std::isdigit(version[0]);
}

TEST_F(PbookUsage, eachConsoleToolPrintsItsVersion)
{
    for (const char* tool : {"pbook", "copy_book"}) {
        ProcessResult run = RunProgram(InstalledBinDir() + "\\" + tool + ".exe", {"--version"});
        EXPECT_EQ(run.status, 0u) << tool << "\n" << Described(run);
        EXPECT_TRUE(IsVersionLine(run.out, tool)) << tool << "\n" << Described(run);
        EXPECT_EQ(run.err, "") << tool;
    }
}

struct UsageCase {
    std::vector<std::string> arguments;  // "BOOK" stands for a book path of the test's own
    const char* message;                 // on standard error, before the usage
};

TEST_F(PbookUsage, usageErrorsGoToStandardErrorWithStatus2AndTouchNothing)
{
    // Number limits are tried just outside the range, 0 and 36501 for 1 to 36500, and TOOLONGID
    // has 9 characters against a limit of 8. An option with its value missing and one with a wrong
    // value are separate rows, because the second message also names the value.
    const UsageCase cases[] = {
        {{}, "pbook: no command given"},
        {{"frobnicate", "BOOK"}, "pbook: unknown command 'frobnicate'"},
        {{"list"}, "pbook: wrong number of arguments for 'list'"},
        {{"list", "BOOK", "BOOK"}, "pbook: wrong number of arguments for 'list'"},
        {{"show", "BOOK"}, "pbook: wrong number of arguments for 'show'"},
        {{"find", "BOOK", "a", "b"}, "pbook: wrong number of arguments for 'find'"},
        {{"import", "BOOK"}, "pbook: wrong number of arguments for 'import'"},
        {{"export", "BOOK"}, "pbook: wrong number of arguments for 'export'"},
        {{"check"}, "pbook: wrong number of arguments for 'check'"},
        {{"pack", "BOOK", "x"}, "pbook: wrong number of arguments for 'pack'"},
        {{"list", "BOOK", "--by"}, "pbook: --by needs id, name or company"},
        {{"list", "BOOK", "--by", "date"}, "pbook: --by needs id, name or company, not 'date'"},
        {{"show", "BOOK", "X", "--csv"}, "pbook: 'show' has no option --csv"},
        {{"import", "BOOK", "f.csv", "--by", "id"}, "pbook: 'import' has no option --by"},
        {{"list", "BOOK", "--replace"}, "pbook: 'list' has no option --replace"},
        {{"import", "BOOK", "f.csv", "--verbose"}, "pbook: 'import' has no option --verbose"},
        {{"export", "BOOK", "out.txt"}, "pbook: out.txt: the file's extension is .csv or .vcf"},
        {{"history"}, "pbook: wrong number of arguments for 'history'"},
        {{"history", "BOOK", "A", "B"}, "pbook: wrong number of arguments for 'history'"},
        {{"history", "BOOK", "--since"},
         "pbook: --since needs a moment: YYYY-MM-DD[ HH:MM[:SS[.mmm]]] in UTC, or a span before now such as 30m, 2h "
         "or 7d"},
        {{"history", "BOOK", "--keep-days"}, "pbook: --keep-days needs a number of days, 1 to 36500"},
        {{"history", "BOOK", "--keep-days", "0"}, "pbook: --keep-days needs a number of days, 1 to 36500, not '0'"},
        {{"history", "BOOK", "--keep-days", "36501"},
         "pbook: --keep-days needs a number of days, 1 to 36500, not '36501'"},
        {{"history", "BOOK", "A", "--keep-days", "30"},
         "pbook: --keep-days is given alone, without a record ID or --since"},
        {{"history", "BOOK", "--at", "7d"}, "pbook: 'history' has no option --at"},
        {{"restore", "BOOK"}, "pbook: restore needs a record ID, or --at WHEN for the whole book"},
        {{"restore", "BOOK", "--at", "7d", "--as", "NEW"}, "pbook: --as needs the record ID of the entry to restore"},
        {{"restore", "BOOK", "A", "--as"}, "pbook: --as needs a record ID"},
        {{"restore", "BOOK", "A", "--as", ""}, "pbook: --as: '' cannot be a record ID: it is empty"},
        {{"restore", "BOOK", "A", "--as", "TOOLONGID"},
         "pbook: --as: 'TOOLONGID' cannot be a record ID: it is longer than 8 characters"},
        {{"restore", "BOOK", "A", "--as", "\xC5\x81"},
         "pbook: --as: '\xC5\x81' cannot be a record ID: it holds a character a record cannot"},
        {{"restore", "BOOK", "A", "--since", "7d"}, "pbook: 'restore' has no option --since"},
        {{"list", "BOOK", "--yes"}, "pbook: 'list' has no option --yes"},
    };
    for (const UsageCase& usage : cases) {
        std::vector<std::string> arguments = usage.arguments;
        std::string context = "case:";
        for (std::string& argument : arguments) {
            // Taken before the swap below, so a failure shows the row as it stands in the table,
            // with BOOK and not a long path.
            context += " " + argument;
            // The loop variable is a reference into the copied arguments, so the swap changes what
            // is run but leaves the table alone. A row with BOOK twice gets the path in both
            // places.
            if (argument == "BOOK")
                argument = Book();
        }
        PbookRun run = RunPbook(arguments);
        EXPECT_EQ(run.status, 2u) << context << "\n" << Described(run);
        EXPECT_EQ(run.out, "") << context;
        // The message must be the whole first line. Without the added newline, the row for --by
        // with no value would also accept the longer message that ends in ", not 'date'".
        EXPECT_EQ(run.err.find(std::string(usage.message) + "\n"), 0u) << context << "\n" << Described(run);
        EXPECT_NE(run.err.find("usage: pbook"), std::string::npos) << context << "\n" << Described(run);
        // Checked for rows without BOOK too. It relies on Book() giving the same path each time
        // and on the fixture making no file there.
        EXPECT_EQ(GetFileAttributesA(Book().c_str()), INVALID_FILE_ATTRIBUTES) << context << ": the book was made";
    }
}

}  // namespace
