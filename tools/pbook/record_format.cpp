// List lines, show's fields and list's orders.
#include "record_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "field_values.h"
#include "record_check.h"
#include "text.h"

namespace pbook {
namespace {

// Turns records into text and puts them in order. List and CSV lines share ListFields and differ
// only in how they guard and join the fields, while ShowLines labels the fields one by one.
// Printed text is cut at its terminator, converted to UTF-8 and then escaped or quoted. Sorting
// and searching instead look at the record's own bytes through View, without a copy for each
// comparison.
template <size_t N>
std::string Shown(const char (&field)[N])
{
    return Escaped(Cp1252ToUtf8(FieldText(field)));
}

// A current phone outside the used slots falls back to the first: with 2 phones and currentPhone
// 5, slot 0 is shown. Without phones the text is empty. The result is still in code page 1252, so
// callers convert it.
std::string CurrentNumber(const PhoneBookRecord& record)
{
    size_t used = UsedPhones(record);
    if (used == 0)
        return "";
    return FieldText(record.phones[record.currentPhone < used ? record.currentPhone : 0].number);
}

// A value other than 0 or 1 is shown as its number, so that an odd record can be seen as it is.
std::string Flag(uint16_t value)
{
    return value == 0 ? "no" : value == 1 ? "yes" : std::to_string(value);
}

std::string Connect(uint16_t value)
{
    const char* const names[] = {"direct", "call", "answer"};
    return value < 3 ? names[value] : std::to_string(value);
}

// Bytes the library carries for its host, in hex, without the zeros that end them.
template <size_t N>
std::string Hex(const uint8_t (&bytes)[N])
{
    // Only zeros at the end are dropped, those between other bytes stay: 0a 00 ff 00 gives
    // "0a00ff". Bytes that are all zero give an empty text.
    size_t used = N;
    while (used > 0 && bytes[used - 1] == 0)
        --used;
    std::string out;
    for (size_t i = 0; i < used; ++i) {
        // Two hex digits and the terminator.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

std::string Line(const char* label, const std::string& value)
{
    return std::string(label) + "\t" + value;
}

std::string Joined(const std::vector<std::string>& fields, const char* separator)
{
    std::string line;
    // The separator goes before each field but the first, so an empty field still keeps its
    // column.
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? separator : "") + fields[i];
    return line;
}

// A field's text in place, for comparisons that run n log n times.
template <size_t N>
std::string_view View(const char (&field)[N])
{
    // The view points into the record and must not outlive it. A field without a terminator is
    // taken at its full N bytes, so nothing past it is read.
    const void* end = std::memchr(field, 0, N);
    return {field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : N};
}

int CompareKeys(const PhoneBookRecord& a, const PhoneBookRecord& b, SortKey key)
{
    switch (key) {
    case SortKey::RecordId:
        return CompareCaseBlind(View(a.recordId), View(b.recordId));
    case SortKey::Name: {
        // The first name decides only between equal last names.
        int last = CompareCaseBlind(View(a.lastName), View(b.lastName));
        return last ? last : CompareCaseBlind(View(a.firstName), View(b.firstName));
    }
    case SortKey::Company:
        return CompareCaseBlind(View(a.company), View(b.company));
    }
    return 0;
}

}  // namespace

// Gives plain UTF-8, neither escaped nor quoted; ListLine and CsvLine each add their own guard.
// The order has to match the columns of CsvHeader.
std::vector<std::string> ListFields(const PhoneBookRecord& record)
{
    return {Cp1252ToUtf8(FieldText(record.recordId)), Cp1252ToUtf8(FieldText(record.lastName)),
            Cp1252ToUtf8(FieldText(record.firstName)), Cp1252ToUtf8(FieldText(record.company)),
            Cp1252ToUtf8(CurrentNumber(record))};
}

std::string ListLine(const PhoneBookRecord& record)
{
    // Escaping comes before joining: a tab inside a field becomes \t, so the tabs left in the line
    // are the separators alone.
    std::vector<std::string> fields = ListFields(record);
    for (std::string& field : fields)
        field = Escaped(field);
    return Joined(fields, "\t");
}

std::string CsvHeader()
{
    return "Record ID,Last Name,First Name,Company,Phone";
}

std::string CsvLine(const PhoneBookRecord& record)
{
    // Nothing is escaped here. A line break in a field stays inside its quotes, so one entry may
    // span several lines of output.
    std::vector<std::string> fields = ListFields(record);
    for (std::string& field : fields)
        field = CsvField(field);
    return Joined(fields, ",");
}

std::vector<std::string> ShowLines(const PhoneBookRecord& record)
{
    // The current phone is shown counting from 1, to match the "Phone 1", "Phone 2" labels below.
    std::vector<std::string> lines = {
        Line("Record ID", Shown(record.recordId)),
        Line("Last name", Shown(record.lastName)),
        Line("First name", Shown(record.firstName)),
        Line("Company", Shown(record.company)),
        Line("Comments", Shown(record.comments)),
        Line("Phone count", std::to_string(record.phoneCount)),
        Line("Current phone", std::to_string(record.currentPhone + 1)),
    };
    // A phone line has four columns (label, number, type and location) where the other lines have
    // two.
    for (size_t i = 0; i < UsedPhones(record); ++i) {
        const PhoneEntry& phone = record.phones[i];
        lines.push_back("Phone " + std::to_string(i + 1) + "\t" + Shown(phone.number) + "\t" +
                        PhoneTypeText(phone.typeCode) + "\t" + Shown(phone.location));
    }
    // noParityCheck is stored the other way round from its label, so 0 prints "yes" and 1 prints
    // "no".
    const std::vector<std::string> settings = {
        Line("Baud rate", ValueText(kBaudRates, record.baudRate)),
        Line("Data bits", ValueText(kDataBits, record.dataBits)),
        Line("Parity", ValueText(kParities, record.parity)),
        Line("Stop bits", ValueText(kStopBits, record.stopBits)),
        Line("Flow control", ValueText(kFlowControls, record.flowControl)),
        Line("Check parity", record.noParityCheck == 0 ? "yes" : record.noParityCheck == 1 ? "no"
                                                                  : std::to_string(record.noParityCheck)),
        Line("Default connect", Connect(record.defaultConnect)),
        Line("Emulation file", Shown(record.emulationFile)),
        Line("Convert to upper case", Flag(record.convertUpperCase)),
        Line("Local echo", Flag(record.localEcho)),
        Line("Auto linefeed", Flag(record.autoLinefeed)),
        Line("Break time", std::to_string(record.breakTime)),
        Line("Input filter", Flag(record.inputFilter)),
        Line("Protocol", Shown(record.protocolName)),
        Line("Protocol settings", Shown(record.protocolSettings)),
        Line("Auto Zmodem download", Flag(record.autoZmodemDownload)),
        Line("ASCII character delay mode", std::to_string(record.asciiCharDelayMode)),
        Line("ASCII character delay", std::to_string(record.asciiCharDelay)),
        Line("ASCII line delay mode", std::to_string(record.asciiLineDelayMode)),
        Line("ASCII line delay", std::to_string(record.asciiLineDelay)),
        Line("ASCII wait character", std::to_string(record.asciiWaitChar)),
        Line("ASCII expand tabs", Flag(record.asciiExpandTabs)),
        Line("ASCII tab width", std::to_string(record.asciiTabWidth)),
        Line("ASCII blank lines", std::to_string(record.asciiBlankLines)),
        Line("ASCII output filter", Flag(record.asciiOutputFilter)),
        Line("Function key file", Shown(record.functionKeyFile)),
        Line("Startup script", Shown(record.startupScript)),
        // The host's own data: kept as it is, never read by the phone book.
        Line("Host's opaque word 1", std::to_string(record.hostWord883)),
        Line("Host's opaque word 2", std::to_string(record.hostWord885)),
        Line("Host's opaque bytes 1", Hex(record.hostArea1)),
        Line("Host's opaque bytes 2", Hex(record.hostArea2)),
    };
    lines.insert(lines.end(), settings.begin(), settings.end());
    return lines;
}

void SortRecords(std::vector<PhoneBookRecord>& records, SortKey key)
{
    // A record is a kilobyte: positions are sorted, and each record moved once.
    std::vector<size_t> order(records.size());
    // Starts as 0, 1, 2 and so on. For the names C, A, B the sort turns it into 1, 2, 0, and the
    // records are then taken in that order.
    std::iota(order.begin(), order.end(), 0);
    // The comparison reads records through the positions, so records must stay untouched until the
    // sort is done. Stability is what keeps entries with equal keys in their earlier order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareKeys(records[a], records[b], key) < 0; });
    std::vector<PhoneBookRecord> sorted;
    sorted.reserve(records.size());
    for (size_t at : order)
        sorted.push_back(records[at]);
    // Until this function returns, the old and the sorted records are both in memory.
    records.swap(sorted);
}

namespace {

// Whether text holds wanted (lower case already), ASCII letter case ignored.
bool HoldsCaseBlind(std::string_view text, std::string_view wanted)
{
    if (wanted.size() > text.size())
        return false;
    // Tries each start position in turn. An empty wanted text matches at once, in an empty field
    // too.
    for (size_t at = 0; at + wanted.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < wanted.size() && CompareCaseBlind(text.substr(at + i, 1), wanted.substr(i, 1)) == 0)
            ++i;
        if (i == wanted.size())
            return true;
    }
    return false;
}

}  // namespace

bool RecordContains(const PhoneBookRecord& record, const std::string& text)
{
    std::string wanted = LowerCase(text);
    std::string_view last = View(record.lastName), first = View(record.firstName);
    // The ID and company are tried first, then the numbers, and the joined names last, as they
    // need new strings. Comments and phone locations are not searched.
    if (HoldsCaseBlind(View(record.recordId), wanted) || HoldsCaseBlind(View(record.company), wanted))
        return true;
    for (size_t i = 0; i < UsedPhones(record); ++i) {
        if (HoldsCaseBlind(View(record.phones[i].number), wanted))
            return true;
    }
    // A text that runs across the names, as a list shows them or as people say them.
    std::string names = std::string(first) + " " + std::string(last) + '\0' + std::string(last) + ", " + std::string(first);
    // For Jane Doe the text is "Jane Doe", a zero byte, then "Doe, Jane", so both "jane d" and
    // "doe, j" match. The zero byte keeps a match from running from one form into the other.
    return HoldsCaseBlind(names, wanted);
}

}  // namespace pbook
