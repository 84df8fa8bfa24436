// The built-in defaults of a new phone book entry.
#pragma once

#include "phonebook.h"

namespace records {

// The texts of a new entry; marldex loads them from its string table.
struct DefaultTexts {
    const char* recordId;
    const char* lastName;
    const char* firstName;
    const char* company;
    const char* comments;
    const char* number;    // of the first phone
    const char* location;  // of the first phone
    const char* protocol;
};

// The texts of default_texts.h, for code without marldex's string table.
extern const DefaultTexts kDefaultTexts;

// Fills the fields of a new entry, each text cut as the string table's loads cut it;
// protocolSettings, functionKeyFile and the host's areas keep what they held.
void FillDefaultRecord(PhoneBookRecord* record, const DefaultTexts& texts);

}  // namespace records
