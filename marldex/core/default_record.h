// The built-in defaults of a new phone book entry.
#pragma once

#include "phonebook.h"

// Fills the fields of a new entry; protocolSettings and functionKeyFile keep what they held.
void InitDefaultRecord(PhoneBookRecord* record);
