// pbook.exe: lists, shows, finds, imports, exports, checks and packs phone books, and tells
// and undoes their changes, from a console, through dirstore.dll.
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>

#include "book.h"
#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "moment.h"
#include "record_check.h"

namespace pbook {
namespace {

// Turns the command line into an Invocation and hands it to the function that the command table
// gives for the command's name. wmain calls Parse, which looks up the command, sorts the remaining
// arguments into options and operands, and then checks how they combine. The command runs only
// when Parse returns kExitOk, so a usage error is reported before any command has started.
// Whatever the outcome, wmain flushes the output and gives the exit status.
const char kUsage[] =
    "usage: pbook COMMAND BOOK [ARGUMENTS]\n"
    "  pbook list BOOK [--by id|name|company] [--csv]  one line an entry, in that order\n"
    "  pbook show BOOK RECORD-ID                        every field, the numbers with types\n"
    "  pbook find BOOK TEXT                             entries whose ID, name, company or a\n"
    "                                                   number holds TEXT (case-blind)\n"
    "  pbook import BOOK FILE... [--replace] [--yes]    adds the entries of CSV or vCard files or\n"
    "                                                   phone books; --replace replaces entries\n"
    "                                                   that are already there\n"
    "  pbook export BOOK FILE.csv|FILE.vcf [--verbose]  writes the book as CSV or vCard; what the\n"
    "                                                   format loses, once, or each entry's\n"
    "  pbook check BOOK                                 the store's integrity check, every record\n"
    "  pbook pack BOOK                                  removes the entries marked deleted\n"
    "  pbook history BOOK [RECORD-ID] [--since WHEN]    the kept changes, newest first: when,\n"
    "                                                   who, what, record ID, last and first name\n"
    "  pbook history BOOK --keep-days N                 keeps changes N days (1 to 36500)\n"
    "  pbook restore BOOK RECORD-ID [--at WHEN] [--as NEW-ID]\n"
    "                                                   the entry as it was at WHEN (by default\n"
    "                                                   just before its last change)\n"
    "  pbook restore BOOK --at WHEN [--yes]             the whole book as it was at WHEN\n"
    "  pbook --help                                     this text\n"
    "  pbook --version                                  pbook's version\n"
    "An empty file is a book of no entries. Times are UTC. WHEN is YYYY-MM-DD, optionally\n"
    "with HH:MM, HH:MM:SS or HH:MM:SS.mmm after a blank or T, and Z; or a span before now:\n"
    "30s, 30m, 2h, 7d. A change of more entries than a tenth of the book or 100 (import\n"
    "--replace, restore --at) needs --yes; without it nothing is changed.\n"
    "Exit status:\n"
    "  0  done; check found nothing wrong; --help and --version\n"
    "  1  find or history found nothing, show has no such record ID, check found problems,\n"
    "     restore had nothing to bring back, a change needs --yes, or a change failed and\n"
    "     nothing was changed\n"
    "  2  a usage error, or a book or file that cannot be read";

// What Parse gives for --help and --version: the text is shown, and nothing runs.
constexpr int kHelpShown = -1;

// Operands are what remains once options and their values are taken out, so "find BOOK TEXT" has
// two.
struct CommandInfo {
    const char* name;
    size_t minOperands;  // BOOK included
    size_t maxOperands;  // 0: no limit
    int (*run)(const Invocation&);
};

// Names are matched exactly, case included. The command functions rely on the minimum here:
// RunFind reads operands[1] without testing the count. import needs a book and at least one file,
// and its 0 leaves the number of files open.
const CommandInfo kCommands[] = {
    {"list", 1, 1, RunList},       {"show", 2, 2, RunShow},       {"find", 2, 2, RunFind},
    {"import", 2, 0, RunImport},   {"export", 2, 2, RunExport},   {"check", 1, 1, RunCheck},
    {"pack", 1, 1, RunPack},       {"history", 1, 2, RunHistory}, {"restore", 1, 2, RunRestore},
};

const char kMomentForms[] = "YYYY-MM-DD[ HH:MM[:SS[.mmm]]] in UTC, or a span before now such as 30m, 2h or 7d";
// ReadDays accepts at most five digits, so a limit of six digits would need its length test
// widened too.
constexpr DWORD kMostKeptDays = 36500;

// Each UTF-16 unit outside ASCII becomes '?', so a character stored as a surrogate pair gives two.
// That is enough to compare with ASCII names, as no command name holds a '?', but it loses
// letters; messages that must show the user's text use ToUtf8 instead.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// Returns the status as well as printing, so that Parse can report and leave in one statement.
int UsageError(const std::string& what)
{
    Err("pbook: " + what);
    Err(kUsage);
    return kExitUsage;
}

// Now as the store's history counts time: milliseconds since 1970-01-01 00:00 UTC.
int64_t Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The halves are copied one by one because a FILETIME is aligned for 32-bit access only;
    // reading it through a 64-bit pointer could be misaligned.
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // A FILETIME counts 100 ns from 1601-01-01.
    return static_cast<int64_t>(ticks.QuadPart / 10000) - 11644473600000LL;
}

bool ReadDays(const std::wstring& text, uint32_t* days)
{
    // These tests come before std::stoul because it throws on text without digits or on overflow;
    // here it gets 99999 at most. Leading zeros count towards the length: "00030" gives 30, but
    // "000030" is refused.
    if (text.empty() || text.size() > 5 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    *days = static_cast<uint32_t>(std::stoul(text));
    // 0 and 36501 pass the digit test and are refused here, after *days has been written, so the
    // caller must not use the value on false.
    return *days >= 1 && *days <= kMostKeptDays;
}

bool IsHelp(const wchar_t* argument)
{
    return std::wcscmp(argument, L"--help") == 0 || std::wcscmp(argument, L"-h") == 0 ||
           std::wcscmp(argument, L"/?") == 0;
}

// Options may stand anywhere after the command; "--" makes the rest operands.
int Parse(int count, wchar_t** arguments, const CommandInfo** info, Invocation* invocation)
{
    // A separate pass ahead of the command lookup, so help and version are shown even when the
    // rest of the line would be a usage error. It does not know which options take a value: "--as
    // --help" shows the help too.
    for (int i = 1; i < count; ++i) {
        if (IsHelp(arguments[i])) {
            Out(kUsage);
            return kHelpShown;
        }
        if (std::wcscmp(arguments[i], L"--version") == 0) {
            Out("pbook " MARLDEX_VERSION);
            return kHelpShown;
        }
        // Beyond "--" even "--help" is an ordinary operand, as in the main loop below.
        if (std::wcscmp(arguments[i], L"--") == 0)
            break;
    }
    if (count < 2)
        return UsageError("no command given");
    invocation->command = Narrow(arguments[1]);
    *info = nullptr;
    for (const CommandInfo& command : kCommands) {
        if (invocation->command == command.name)
            *info = &command;
    }
    if (!*info)
        return UsageError("unknown command '" + invocation->command + "'");

    // Read once, so that every span on the line counts back from the same moment.
    int64_t now = Now();
    bool operandsOnly = false;
    for (int i = 2; i < count; ++i) {
        std::wstring argument = arguments[i];
        // A lone "-" is an operand because of the length test. After "--" everything is, including
        // a second "--".
        bool isOption = !operandsOnly && argument.size() > 1 && argument[0] == L'-';
        if (!isOption) {
            invocation->operands.push_back(argument);
        } else if (argument == L"--") {
            operandsOnly = true;
        } else if (invocation->command == "list" && argument == L"--csv") {
            invocation->csv = true;
        } else if (invocation->command == "list" && argument == L"--by") {
            // Steps onto the option's value and tests for the end before arguments[i] is read. The
            // value is taken as it stands, even with a leading dash, and the loop's own ++i then
            // moves past it. The other options that take a value do the same.
            if (++i == count)
                return UsageError("--by needs id, name or company");
            std::wstring key = arguments[i];
            if (key == L"id")
                invocation->sortKey = SortKey::RecordId;
            else if (key == L"name")
                invocation->sortKey = SortKey::Name;
            else if (key == L"company")
                invocation->sortKey = SortKey::Company;
            else
                return UsageError("--by needs id, name or company, not '" + Narrow(key.c_str()) + "'");
        } else if (invocation->command == "import" && argument == L"--replace") {
            invocation->replace = true;
        } else if ((invocation->command == "import" || invocation->command == "restore") && argument == L"--yes") {
            invocation->yes = true;
        } else if (invocation->command == "export" && argument == L"--verbose") {
            invocation->verbose = true;
        } else if ((invocation->command == "history" && argument == L"--since") ||
                   (invocation->command == "restore" && argument == L"--at")) {
            std::string option = Narrow(argument.c_str());
            if (++i == count)
                return UsageError(option + " needs a moment: " + kMomentForms);
            int64_t moment = 0;
            // Narrowing cannot turn a wrong moment into a right one, since no accepted form holds
            // a '?'. The message shows the argument as it was typed.
            if (!ParseMoment(Narrow(arguments[i]), now, &moment))
                return UsageError(option + ": '" + ToUtf8(arguments[i]) + "' is not a moment: " + kMomentForms);
            (argument == L"--since" ? invocation->since : invocation->at) = moment;
        } else if (invocation->command == "history" && argument == L"--keep-days") {
            std::string need = "--keep-days needs a number of days, 1 to " + std::to_string(kMostKeptDays);
            if (++i == count)
                return UsageError(need);
            uint32_t days = 0;
            if (!ReadDays(arguments[i], &days))
                return UsageError(need + ", not '" + ToUtf8(arguments[i]) + "'");
            invocation->keepDays = days;
        } else if (invocation->command == "restore" && argument == L"--as") {
            if (++i == count)
                return UsageError("--as needs a record ID");
            std::string recordId;
            // An empty problem means the ID is accepted. RecordIdProblem is asked only after the
            // conversion succeeded, because it judges the converted text.
            std::string problem = ToRecordText(arguments[i], &recordId) ? RecordIdProblem(recordId)
                                                                        : "it holds a character a record cannot";
            if (!problem.empty())
                return UsageError("--as: '" + ToUtf8(arguments[i]) + "' cannot be a record ID: " + problem);
            invocation->asRecordId = recordId;
        } else {
            // An option that belongs to another command ends here as well, since the branches
            // above test the command together with the option: "list BOOK --yes" is refused.
            return UsageError("'" + invocation->command + "' has no option " + Narrow(argument.c_str()));
        }
    }
    size_t operands = invocation->operands.size();
    // A maximum of 0 skips the upper test.
    if (operands < (*info)->minOperands || ((*info)->maxOperands && operands > (*info)->maxOperands))
        return UsageError("wrong number of arguments for '" + invocation->command + "'");
    // Combinations can be judged only after the loop, because an option may stand before or after
    // the operands it depends on.
    if (invocation->command == "history" && invocation->keepDays && (operands > 1 || invocation->since))
        return UsageError("--keep-days is given alone, without a record ID or --since");
    if (invocation->command == "restore" && operands == 1 && !invocation->at)
        return UsageError("restore needs a record ID, or --at WHEN for the whole book");
    if (invocation->command == "restore" && operands == 1 && invocation->asRecordId)
        return UsageError("--as needs the record ID of the entry to restore");
    // The operand count was checked above, so export has its operands[1] here.
    if (invocation->command == "export" && ExportFormatOf(invocation->operands[1]) == ExportFormat::None)
        return UsageError(MakeFileName(invocation->operands[1]).shown + ": the file's extension is .csv or .vcf");
    return kExitOk;
}

}  // namespace
}  // namespace pbook

int wmain(int count, wchar_t** arguments)
{
    using namespace pbook;
    const CommandInfo* command = nullptr;
    Invocation invocation;
    int status = Parse(count, arguments, &command, &invocation);
    try {
        // command is set whenever Parse returns kExitOk; after other results it may still be null.
        if (status == kExitOk)
            status = command->run(invocation);
    } catch (const std::bad_alloc&) {
        Err("pbook: not enough memory");
        status = kExitProblem;
    }
    // Reached after help, a usage error, a finished command and a memory failure alike, so new
    // paths should not return before it.
    FlushOut();
    // kHelpShown is internal to this program; showing help or the version counts as success.
    return status == kHelpShown ? kExitOk : status;
}
