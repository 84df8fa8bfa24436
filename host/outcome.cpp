// Describing an outcome: the result's name, the entry and the chosen number.
#include "outcome.h"

#include <cstdio>
#include <cstring>

#include "marldex.h"

namespace {

constexpr WORD kNoNumberChosen = 999;

const char* ResultName(int result)
{
    switch (result) {
    case MARLDEX_RESULT_OK:
        return "OK";
    case MARLDEX_RESULT_DIAL:
        return "Dial";
    case MARLDEX_RESULT_CANCEL:
        return "Cancel";
    default:
        return "failed";
    }
}

// The code as the library's callers know it: Dial is 0x8001, the others are small.
std::string ResultCode(int result)
{
    char code[16];
    std::snprintf(code, sizeof code, result == MARLDEX_RESULT_DIAL ? "0x%X" : "%d", result);
    return code;
}

// A record's text field, read only up to its end even when it lacks its NUL.
template <size_t N>
std::string Field(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

// The chosen number's slot; null for 999 and for any index that names no slot.
const PhoneEntry* ChosenNumber(const PhoneBookRecord& record, WORD numberIndex)
{
    if (numberIndex >= PHONEBOOK_MAX_PHONES)
        return nullptr;
    return &record.phones[numberIndex];
}

std::string TypeName(uint16_t typeCode)
{
    switch (typeCode) {
    case 0:
        return "data";
    case 100:
        return "fax";
    case 200:
        return "voice";
    default:
        return "connection type " + std::to_string(typeCode);
    }
}

std::string Name(const PhoneBookRecord& record)
{
    std::string last = Field(record.lastName);
    std::string first = Field(record.firstName);
    return last + (!last.empty() && !first.empty() ? ", " : "") + first;
}

}  // namespace

std::string RefusalReason(const std::string& path, bool anotherCallOpen)
{
    if (anotherCallOpen)
        return "another Phone Book call is still open";
    if (path.size() >= MAX_PATH)
        return "the phone book path has " + std::to_string(path.size()) + " characters; Windows allows at most " +
               std::to_string(MAX_PATH - 1);
    return "the Phone Book dialog could not be shown";
}

std::string DialReason(int result, const PhoneBookRecord& record, WORD numberIndex)
{
    if (result != MARLDEX_RESULT_DIAL)
        return "";
    const PhoneEntry* phone = ChosenNumber(record, numberIndex);
    return phone && !Field(phone->number).empty() ? "" : "there is no number to dial";
}

std::string OutcomeText(const Outcome& outcome)
{
    const PhoneBookRecord& record = *outcome.record;
    std::string text = std::string("Result: ") + ResultName(outcome.result) + " (" +
                       ResultCode(outcome.result) + ")\r\n";
    if (!outcome.reason.empty())
        text += "Why: " + outcome.reason + "\r\n";
    text += "Record ID: " + Field(record.recordId) + "\r\n";
    text += "Name: " + Name(record) + "\r\n";
    text += "Company: " + Field(record.company) + "\r\n";
    text += "Number: ";
    if (const PhoneEntry* phone = ChosenNumber(*outcome.record, outcome.numberIndex)) {
        // Counted from 1, as a user counts the numbers of an entry.
        std::string location = Field(phone->location);
        text += "#" + std::to_string(outcome.numberIndex + 1) + " " + Field(phone->number) + " (" +
                (location.empty() ? std::string() : location + ", ") + TypeName(phone->typeCode) + ")";
    } else if (outcome.numberIndex == kNoNumberChosen) {
        text += "no number chosen";
    } else {
        text += "index " + std::to_string(outcome.numberIndex) + " names no number";
    }
    return text + "\r\n";
}

std::string OutcomeLines(const Outcome& outcome)
{
    const PhoneBookRecord& record = *outcome.record;
    const PhoneEntry* phone = ChosenNumber(*outcome.record, outcome.numberIndex);
    std::string lines = "result=" + std::to_string(outcome.result) + "\n";
    lines += std::string("resultName=") + ResultName(outcome.result) + "\n";
    lines += "reason=" + outcome.reason + "\n";
    lines += "recordId=" + Field(record.recordId) + "\n";
    lines += "lastName=" + Field(record.lastName) + "\n";
    lines += "firstName=" + Field(record.firstName) + "\n";
    lines += "company=" + Field(record.company) + "\n";
    lines += "numberIndex=" + std::to_string(outcome.numberIndex) + "\n";
    // Always every key, empty when no number was chosen, so that scripts need no cases.
    lines += "number=" + (phone ? Field(phone->number) : std::string()) + "\n";
    lines += "numberType=" + (phone ? std::to_string(phone->typeCode) : std::string()) + "\n";
    lines += "location=" + (phone ? Field(phone->location) : std::string()) + "\n";
    return lines;
}
