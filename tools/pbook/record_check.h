// The sanity of one record as the library relies on it: terminated texts, the phone count
// and current phone in range, known type codes, value-table values. No Win32.
#pragma once

#include <string>
#include <vector>

#include "phonebook.h"

namespace pbook {

// One plain sentence per problem, in field order; empty for a sound record.
std::vector<std::string> RecordProblems(const PhoneBookRecord& record);

// Why a text (code page 1252) cannot be a record ID as import saves one, or "" when it
// can: it is empty, longer than the field less its terminator, or holds a line break.
std::string RecordIdProblem(const std::string& recordId);

// How many phone slots of the record hold numbers: its count, at most 8.
size_t UsedPhones(const PhoneBookRecord& record);

}  // namespace pbook
