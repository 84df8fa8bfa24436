// pbook.exe: lists, shows, finds, imports, exports, checks and packs phone books from a
// console, through dirstore.dll.
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>

#include "book.h"
#include "commands.h"
#include "console.h"

namespace pbook {
namespace {

const char kUsage[] =
    "usage: pbook COMMAND BOOK [ARGUMENTS]\n"
    "  pbook list BOOK [--by id|name|company] [--csv]  one line an entry, in that order\n"
    "  pbook show BOOK RECORD-ID                        every field, the numbers with types\n"
    "  pbook find BOOK TEXT                             entries whose ID, name, company or a\n"
    "                                                   number holds TEXT (case-blind)\n"
    "  pbook import BOOK FILE... [--replace]            adds the entries of CSV or vCard files or\n"
    "                                                   phone books; --replace replaces entries\n"
    "                                                   that are already there\n"
    "  pbook export BOOK FILE.csv|FILE.vcf [--verbose]  writes the book as CSV or vCard; what the\n"
    "                                                   format loses, once, or each entry's\n"
    "  pbook check BOOK                                 the store's integrity check, every record\n"
    "  pbook pack BOOK                                  removes the entries marked deleted\n"
    "  pbook --help                                     this text\n"
    "  pbook --version                                  pbook's version\n"
    "An empty file is a book of no entries.\n"
    "Exit status:\n"
    "  0  done; check found nothing wrong; --help and --version\n"
    "  1  find found nothing, show has no such record ID, check found problems, or a\n"
    "     change failed and nothing was changed\n"
    "  2  a usage error, or a book or file that cannot be read";

// What Parse gives for --help and --version: the text is shown, and nothing runs.
constexpr int kHelpShown = -1;

struct CommandInfo {
    const char* name;
    size_t minOperands;  // BOOK included
    size_t maxOperands;  // 0: no limit
    int (*run)(const Invocation&);
};

const CommandInfo kCommands[] = {
    {"list", 1, 1, RunList},     {"show", 2, 2, RunShow},     {"find", 2, 2, RunFind},
    {"import", 2, 0, RunImport}, {"export", 2, 2, RunExport}, {"check", 1, 1, RunCheck},
    {"pack", 1, 1, RunPack},
};

std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

int UsageError(const std::string& what)
{
    Err("pbook: " + what);
    Err(kUsage);
    return kExitUsage;
}

bool IsHelp(const wchar_t* argument)
{
    return std::wcscmp(argument, L"--help") == 0 || std::wcscmp(argument, L"-h") == 0 ||
           std::wcscmp(argument, L"/?") == 0;
}

// Options may stand anywhere after the command; "--" makes the rest operands.
int Parse(int count, wchar_t** arguments, const CommandInfo** info, Invocation* invocation)
{
    for (int i = 1; i < count; ++i) {
        if (IsHelp(arguments[i])) {
            Out(kUsage);
            return kHelpShown;
        }
        if (std::wcscmp(arguments[i], L"--version") == 0) {
            Out("pbook " MARLDEX_VERSION);
            return kHelpShown;
        }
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

    bool operandsOnly = false;
    for (int i = 2; i < count; ++i) {
        std::wstring argument = arguments[i];
        bool isOption = !operandsOnly && argument.size() > 1 && argument[0] == L'-';
        if (!isOption) {
            invocation->operands.push_back(argument);
        } else if (argument == L"--") {
            operandsOnly = true;
        } else if (invocation->command == "list" && argument == L"--csv") {
            invocation->csv = true;
        } else if (invocation->command == "list" && argument == L"--by") {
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
        } else if (invocation->command == "export" && argument == L"--verbose") {
            invocation->verbose = true;
        } else {
            return UsageError("'" + invocation->command + "' has no option " + Narrow(argument.c_str()));
        }
    }
    size_t operands = invocation->operands.size();
    if (operands < (*info)->minOperands || ((*info)->maxOperands && operands > (*info)->maxOperands))
        return UsageError("wrong number of arguments for '" + invocation->command + "'");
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
        if (status == kExitOk)
            status = command->run(invocation);
    } catch (const std::bad_alloc&) {
        Err("pbook: not enough memory");
        status = kExitProblem;
    }
    FlushOut();
    return status == kHelpShown ? kExitOk : status;
}
