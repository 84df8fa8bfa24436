// Phone book records as vCard 3.0 (RFC 2426, read by address books everywhere): UTF-8,
// CRLF, lines folded at 75 octets. A number's location is its TYPE when it is one of
// Work, Home, Mobile, Pager or Car, else an X-ABLabel of its group as address books
// write labels of their own; a connection type is X-CONNECTION-TYPE, the current number
// PREF, the record ID X-RECORD-ID.
#include <algorithm>

#include "contacts.h"
#include "raw_contact.h"
#include "written_records.h"

namespace contacts {
namespace {

struct KindType {
    const char* location;
    const char* type;
};

const KindType kKindTypes[] = {
    {"Work", "WORK"}, {"Home", "HOME"}, {"Mobile", "CELL"}, {"Pager", "PAGER"}, {"Car", "CAR"},
};

// Escapes a text value; TEL values keep their commas and semicolons.
std::string Escaped(std::string_view text, bool number = false)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else if (c == '\\' || (!number && (c == ',' || c == ';'))) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Adds a content line folded at 75 octets, never inside a UTF-8 character.
void AddLine(std::string& out, const std::string& line)
{
    size_t octets = 0;
    for (size_t i = 0; i < line.size();) {
        size_t length = 1;
        auto lead = static_cast<unsigned char>(line[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        length = std::min(length, line.size() - i);
        if (octets + length > 75) {
            out += "\r\n ";
            octets = 1;
        }
        out.append(line, i, length);
        octets += length;
        i += length;
    }
    out += "\r\n";
}

const char* KindTypeOf(std::string_view location)
{
    for (const KindType& kind : kKindTypes) {
        if (location == kind.location)
            return kind.type;
    }
    return nullptr;
}

void AddPhone(std::string& out, const PhoneEntry& phone, bool preferred, size_t* labels)
{
    std::string location = FieldUtf8(phone.location);
    const char* kindType = KindTypeOf(location);
    std::string group;
    if (!location.empty() && !kindType)
        group = "item" + std::to_string(++*labels) + ".";
    uint16_t type = WrittenType(phone.typeCode);
    std::string types = kindType ? std::string(kindType) + "," : "";
    types += type == kFaxType ? "FAX" : type == kVoiceType ? "VOICE" : "MODEM";
    if (preferred)
        types += ",PREF";
    std::string line = group + "TEL;TYPE=" + types;
    if (type >= 1 && type <= kConnectionTypes)
        line += ";X-CONNECTION-TYPE=" + std::to_string(type);
    AddLine(out, line + ":" + Escaped(FieldUtf8(phone.number), true));
    if (!group.empty())
        AddLine(out, group + "X-ABLabel:" + Escaped(location));
}

std::string FormattedName(const PhoneBookRecord& record)
{
    std::string first = FieldUtf8(record.firstName);
    std::string last = FieldUtf8(record.lastName);
    if (first.empty() && last.empty())
        return FieldUtf8(record.company);
    return first.empty() || last.empty() ? first + last : first + " " + last;
}

}  // namespace

std::string WriteVcard(const std::vector<PhoneBookRecord>& records, std::vector<std::string>* notes)
{
    std::vector<const PhoneBookRecord*> written = RecordsToWrite(records, notes);
    std::string out;
    for (const PhoneBookRecord* record : written) {
        AddLine(out, "BEGIN:VCARD");
        AddLine(out, "VERSION:3.0");
        AddLine(out, "N:" + Escaped(FieldUtf8(record->lastName)) + ";" + Escaped(FieldUtf8(record->firstName)) + ";;;");
        AddLine(out, "FN:" + Escaped(FormattedName(*record)));
        std::string company = FieldUtf8(record->company);
        if (!company.empty())
            AddLine(out, "ORG:" + Escaped(company));
        std::string comments = FieldUtf8(record->comments);
        if (!comments.empty())
            AddLine(out, "NOTE:" + Escaped(comments));
        std::vector<const PhoneEntry*> phones = WrittenPhones(*record);
        size_t current = 0;
        bool marked = record->currentPhone != 0 && WrittenCurrent(*record, &current) && current != 0;
        size_t labels = 0;
        for (size_t i = 0; i < phones.size(); ++i)
            AddPhone(out, *phones[i], marked && i == current, &labels);
        std::string recordId = FieldUtf8(record->recordId);
        if (!recordId.empty())
            AddLine(out, "X-RECORD-ID:" + Escaped(recordId));
        AddLine(out, "END:VCARD");
    }
    NoteLosses(records, written, out, "vCard", notes);
    return out;
}

}  // namespace contacts
