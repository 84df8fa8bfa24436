// pbook's commands, each run on its parsed command line; each returns the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record_format.h"

namespace pbook {

// 0 done (check: nothing wrong), or --help; 1 done with a negative answer, or failed with
// nothing changed; 2 a usage error, or a book or file that cannot be read.
enum ExitStatus { kExitOk = 0, kExitProblem = 1, kExitCannotRead = 2, kExitUsage = 2 };

struct Invocation {
    std::string command;
    std::vector<std::wstring> operands;  // BOOK first
    SortKey sortKey = SortKey::RecordId;
    bool csv = false;
    bool replace = false;
    bool verbose = false;  // export: each entry's loss, not only each kind's count
    std::optional<int64_t> since;           // history: only the changes at or after it
    std::optional<uint32_t> keepDays;       // history: the kept days to set
    std::optional<int64_t> at;              // restore: the moment to go back to
    std::optional<std::string> asRecordId;  // restore: the record ID to be (code page 1252)
    bool yes = false;                       // import --replace, restore --at: a mass change goes ahead
};

enum class ExportFormat { None, Csv, Vcard };
// By the file's extension, letter case ignored.
ExportFormat ExportFormatOf(const std::wstring& file);

int RunList(const Invocation& invocation);
int RunShow(const Invocation& invocation);
int RunFind(const Invocation& invocation);
int RunImport(const Invocation& invocation);
int RunExport(const Invocation& invocation);
int RunCheck(const Invocation& invocation);
int RunPack(const Invocation& invocation);
int RunHistory(const Invocation& invocation);
int RunRestore(const Invocation& invocation);

}  // namespace pbook
