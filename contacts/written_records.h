// What the writers share: a record's texts in UTF-8, the numbers a file can hold, and
// the notes on what a record loses in a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"
#include "phonebook.h"

namespace contacts {

// A record text up to its terminator, never past the field's size less one.
std::string_view FieldText(const char* field, size_t size);

template <size_t N>
std::string FieldUtf8(const char (&field)[N])
{
    return AnsiToUtf8(FieldText(field, N));
}

// The numbers of a record that a file holds: those in its count with a number.
std::vector<const PhoneEntry*> WrittenPhones(const PhoneBookRecord& record);
// The position among WrittenPhones of the current number; false when it is not one of them.
bool WrittenCurrent(const PhoneBookRecord& record, size_t* position);
// The type code as a file keeps it: data, a connection type, fax or voice.
uint16_t WrittenType(uint16_t typeCode);
// Nothing a file could hold: such a record is left out.
bool HoldsNothing(const PhoneBookRecord& record);

// The records a writer writes, and the notes on the ones it leaves out.
std::vector<const PhoneBookRecord*> RecordsToWrite(const std::vector<PhoneBookRecord>& records,
                                                   std::vector<std::string>* notes);

// Reads the file back and notes, per record written, what differs: what the format lost.
void NoteLosses(const std::vector<PhoneBookRecord>& records, const std::vector<const PhoneBookRecord*>& written,
                const std::string& file, const char* format, std::vector<std::string>* notes);

}  // namespace contacts
