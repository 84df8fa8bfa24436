// The values a record's coded fields may hold and their names: the value tables of the
// serial line, the phone type codes and the default connection.
#pragma once

#include <cstdint>
#include <string>

namespace pbook {

struct NamedValue {
    uint16_t value;
    const char* name;
};

struct ValueTable {
    const char* field;  // as check and show name it
    const NamedValue* values;
    size_t count;
};

extern const ValueTable kBaudRates;
extern const ValueTable kParities;
extern const ValueTable kDataBits;
extern const ValueTable kStopBits;
extern const ValueTable kFlowControls;

// The value's name, or nullptr when the table does not hold it.
const char* ValueName(const ValueTable& table, uint16_t value);
// The value's name, or the number itself when the table does not hold it.
std::string ValueText(const ValueTable& table, uint16_t value);

// "data", "user1".."user10" (the host's connection types), "fax", "voice"; nullptr for
// any other code.
const char* PhoneTypeName(uint16_t typeCode);
std::string PhoneTypeText(uint16_t typeCode);

}  // namespace pbook
