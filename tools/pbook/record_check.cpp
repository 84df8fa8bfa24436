// What check finds wrong in a record.
#include "record_check.h"

#include "field_values.h"
#include "text.h"

namespace pbook {
namespace {

// Taking the field by reference to its array makes N its declared size, so the search for a
// terminator stops at the field's end. A plain char pointer would not compile here.
template <size_t N>
void RequireTerminator(const char (&field)[N], const std::string& name, std::vector<std::string>& problems)
{
    // The message gives only the field's name, not its text, which may have no end.
    if (!IsTerminated(field))
        problems.push_back(name + " has no terminator");
}

// The label comes from the table itself, so a message cannot name one field while the value was
// looked up in another's table.
void RequireTableValue(const ValueTable& table, uint16_t value, std::vector<std::string>& problems)
{
    if (!ValueName(table, value))
        problems.push_back(std::string(table.field) + " " + std::to_string(value) + " is not a value of its table");
}

}  // namespace

// Gives the first reason that applies, unlike RecordProblems, which gathers them all.
std::string RecordIdProblem(const std::string& recordId)
{
    constexpr size_t kLongest = sizeof(PhoneBookRecord::recordId) - 1;
    if (recordId.empty())
        return "it is empty";
    // Code page 1252 has one byte per character, so size() counts characters, as the message says.
    if (recordId.size() > kLongest)
        return "it is longer than " + std::to_string(kLongest) + " characters";
    // Import makes blanks of line breaks; the editor's field holds none either.
    if (recordId.find_first_of("\r\n") != std::string::npos)
        return "it holds a line break";
    return "";
}

size_t UsedPhones(const PhoneBookRecord& record)
{
    // A damaged count must not lead past the last slot: with 8 slots, a count of 200 gives 8 and a
    // count of 3 stays 3.
    return record.phoneCount < PHONEBOOK_MAX_PHONES ? record.phoneCount : PHONEBOOK_MAX_PHONES;
}

// No check ends the run early, so one pass reports everything; the order of the calls is the order
// of the sentences.
std::vector<std::string> RecordProblems(const PhoneBookRecord& record)
{
    std::vector<std::string> problems;
    RequireTerminator(record.recordId, "record ID", problems);
    RequireTerminator(record.lastName, "last name", problems);
    RequireTerminator(record.firstName, "first name", problems);
    RequireTerminator(record.company, "company", problems);
    RequireTerminator(record.comments, "comments", problems);

    if (record.phoneCount > PHONEBOOK_MAX_PHONES)
        problems.push_back("phone count " + std::to_string(record.phoneCount) + " is more than " +
                           std::to_string(PHONEBOOK_MAX_PHONES));
    // With no phones the current phone stays at the first slot.
    size_t limit = UsedPhones(record) ? UsedPhones(record) : 1;
    // currentPhone counts from 0 and the message from 1: with 3 phones, a value of 3 is reported
    // as "current phone 4 is not one of its 3 phones". With no phones, 0 passes and 1 is reported.
    if (record.currentPhone >= limit)
        problems.push_back("current phone " + std::to_string(record.currentPhone + 1) + " is not one of its " +
                           std::to_string(UsedPhones(record)) + " phones");
    // Slots past the count carry no meaning: only the used ones are checked.
    for (size_t i = 0; i < UsedPhones(record); ++i) {
        const PhoneEntry& phone = record.phones[i];
        // Numbered from 1, to match the current phone's message.
        std::string name = "phone " + std::to_string(i + 1);
        RequireTerminator(phone.number, name + " number", problems);
        RequireTerminator(phone.location, name + " location", problems);
        if (!PhoneTypeName(phone.typeCode))
            problems.push_back(name + " has the unknown type code " + std::to_string(phone.typeCode));
    }

    // Each value must be checked against its own table, since that table decides both what is
    // valid and what the message calls it.
    RequireTableValue(kBaudRates, record.baudRate, problems);
    RequireTableValue(kDataBits, record.dataBits, problems);
    RequireTableValue(kParities, record.parity, problems);
    RequireTableValue(kStopBits, record.stopBits, problems);
    RequireTableValue(kFlowControls, record.flowControl, problems);

    RequireTerminator(record.emulationFile, "emulation file", problems);
    RequireTerminator(record.protocolName, "protocol name", problems);
    RequireTerminator(record.protocolSettings, "protocol settings", problems);
    RequireTerminator(record.functionKeyFile, "function key file", problems);
    RequireTerminator(record.startupScript, "startup script", problems);
    return problems;
}

}  // namespace pbook
