// What one Phone Book call gave back, as the host shows it and prints it for scripts.
#pragma once

#include <windows.h>

#include <string>

#include "phonebook.h"

struct Outcome {
    int result;                    // SELECTPHONEBOOKENTRY's result
    const PhoneBookRecord* record; // the host's current record after the call
    WORD numberIndex;              // GETDLLNUMBER after the call
    std::string reason;            // why a result of -1 came, or why a Dial cannot dial; else empty
};

// Why SELECTPHONEBOOKENTRY refused a call with this path: the host knows its own calls.
std::string RefusalReason(const std::string& path, bool anotherCallOpen);

// Why a Dial gave the host nothing to dial ("there is no number to dial"), empty otherwise.
std::string DialReason(int result, const PhoneBookRecord& record, WORD numberIndex);

// Lines for the main window: "Result: OK (1)", "Record ID: ...".
std::string OutcomeText(const Outcome& outcome);
// Lines for standard output, one key=value per field: "result=1", "recordId=...".
std::string OutcomeLines(const Outcome& outcome);
