// The value tables as the record editor offers them, and the phone type codes.
#include "field_values.h"

#include <iterator>

namespace pbook {
namespace {

// 115,200 does not fit the record's word: its low word, 49,664, stands for it.
const NamedValue kBaudValues[] = {
    {75, "75"}, {110, "110"}, {150, "150"}, {300, "300"}, {600, "600"}, {1200, "1200"},
    {2400, "2400"}, {4800, "4800"}, {9600, "9600"}, {14400, "14400"}, {19200, "19200"},
    {38400, "38400"}, {57600, "57600"}, {49664, "115200"}};
const NamedValue kParityValues[] = {{0, "none"}, {1, "odd"}, {2, "even"}, {3, "mark"}, {4, "space"}};
const NamedValue kDataBitValues[] = {{7, "7"}, {8, "8"}};
// These are codes, not counts: 0 stands for one stop bit and 2 for two. Code 1 is not in the
// table, so ValueName gives nullptr for it.
const NamedValue kStopBitValues[] = {{0, "1"}, {2, "2"}};
const NamedValue kFlowValues[] = {{0, "none"}, {1, "xon/xoff"}, {2, "hardware"}};

// The order is the meaning: the name at index i belongs to type code i + 1, so an entry moved or
// inserted renames codes.
const char* const kConnectionTypes[] = {"user1", "user2", "user3", "user4", "user5",
                                        "user6", "user7", "user8", "user9", "user10"};

}  // namespace

// The count is taken from the array itself, here and in the tables below, so a value added above
// is searched without another change.
const ValueTable kBaudRates = {"baud rate", kBaudValues, std::size(kBaudValues)};
const ValueTable kParities = {"parity", kParityValues, std::size(kParityValues)};
const ValueTable kDataBits = {"data bits", kDataBitValues, std::size(kDataBitValues)};
const ValueTable kStopBits = {"stop bits", kStopBitValues, std::size(kStopBitValues)};
const ValueTable kFlowControls = {"flow control", kFlowValues, std::size(kFlowValues)};

const char* ValueName(const ValueTable& table, uint16_t value)
{
    for (size_t i = 0; i < table.count; ++i) {
        if (table.values[i].value == value)
            return table.values[i].name;
    }
    return nullptr;
}

// For baud rates, 49664 gives "115200", while 49665, which the table lacks, gives "49665".
std::string ValueText(const ValueTable& table, uint16_t value)
{
    const char* name = ValueName(table, value);
    return name ? name : std::to_string(value);
}

const char* PhoneTypeName(uint16_t typeCode)
{
    if (typeCode == 0)
        return "data";
    // Zero has returned already, so the subtraction cannot wrap: 1 reads index 0 and 10 reads
    // index 9, the last. Code 11 goes on to the tests below and ends as nullptr.
    if (typeCode <= std::size(kConnectionTypes))
        return kConnectionTypes[typeCode - 1];
    if (typeCode == 100)
        return "fax";
    if (typeCode == 200)
        return "voice";
    return nullptr;
}

std::string PhoneTypeText(uint16_t typeCode)
{
    const char* name = PhoneTypeName(typeCode);
    return name ? name : std::to_string(typeCode);
}

}  // namespace pbook
