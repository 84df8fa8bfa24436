// The record ID that the editor proposes for a new entry from its names or company.
#pragma once

#include "phonebook.h"

namespace records {

// Deletes every character of text that occurs in set, in place, keeping the others' order.
void RemoveChars(char* text, const char* set);

// The proposal from the names and company; empty when there is none.
void MakeRecordIdProposal(const char* lastName, const char* firstName, const char* company,
                          char (&proposal)[sizeof(PhoneBookRecord::recordId)]);

}  // namespace records
