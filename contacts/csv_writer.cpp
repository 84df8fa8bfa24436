// Phone book records as a CSV file: UTF-8 with a byte-order mark (so that spreadsheets
// take it for UTF-8), CRLF, a header row, one row an entry. Columns: Record ID, Last Name,
// First Name, Company, Notes, then for each number "Phone N - Type" (Data, Connection 1-10,
// Fax or Voice, "* " before the current one), "Phone N - Value" and "Phone N - Location".
#include <algorithm>

#include "contacts.h"
#include "phone_kinds.h"
#include "written_records.h"

namespace contacts {
namespace {

void AddField(std::string& out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AddRow(std::string& out, const std::vector<std::string>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        AddField(out, fields[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string WriteCsv(const std::vector<PhoneBookRecord>& records, std::vector<std::string>* notes)
{
    std::vector<const PhoneBookRecord*> written = RecordsToWrite(records, notes);
    size_t groups = 1;
    for (const PhoneBookRecord* record : written)
        groups = std::max(groups, WrittenPhones(*record).size());

    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> header = {"Record ID", "Last Name", "First Name", "Company", "Notes"};
    for (size_t i = 1; i <= groups; ++i) {
        std::string phone = "Phone " + std::to_string(i) + " - ";
        header.insert(header.end(), {phone + "Type", phone + "Value", phone + "Location"});
    }
    AddRow(out, header);

    for (const PhoneBookRecord* record : written) {
        std::vector<std::string> row = {FieldUtf8(record->recordId), FieldUtf8(record->lastName),
                                        FieldUtf8(record->firstName), FieldUtf8(record->company),
                                        FieldUtf8(record->comments)};
        std::vector<const PhoneEntry*> phones = WrittenPhones(*record);
        size_t current = 0;
        bool marked = record->currentPhone != 0 && WrittenCurrent(*record, &current) && current != 0;
        for (size_t i = 0; i < groups; ++i) {
            if (i >= phones.size()) {
                row.insert(row.end(), 3, "");
                continue;
            }
            std::string type = TypeLabel(WrittenType(phones[i]->typeCode));
            row.push_back(marked && i == current ? "* " + type : type);
            row.push_back(FieldUtf8(phones[i]->number));
            row.push_back(FieldUtf8(phones[i]->location));
        }
        AddRow(out, row);
    }
    NoteLosses(records, written, out, "CSV", notes);
    return out;
}

}  // namespace contacts
