// CSV files of contacts (RFC 4180): quoted fields, doubled quotes, line breaks inside
// quotes, CRLF or LF, a header row naming the columns the way contact exports do.
#include <algorithm>
#include <cstring>
#include <map>

#include "phone_kinds.h"
#include "raw_contact.h"

namespace contacts {
namespace {

struct Row {
    size_t line = 0;
    std::vector<std::string> fields;

    bool IsBlank() const { return fields.size() == 1 && fields[0].empty(); }
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The next row; false at the end of the text or on a bad row (error() then says so).
    bool Next(Row* row)
    {
        if (pos_ == text_.size())
            return false;
        row->line = line_;
        row->fields.clear();
        for (;;) {
            std::string field;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!Quoted(&field))
                    return false;
            } else {
                size_t end = text_.find_first_of(",\r\n", pos_);
                end = end == std::string_view::npos ? text_.size() : end;
                field.assign(text_.substr(pos_, end - pos_));
                pos_ = end;
            }
            row->fields.push_back(std::move(field));
            if (pos_ == text_.size())
                return true;
            char c = text_[pos_++];
            if (c == ',')
                continue;
            if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
                ++pos_;
            ++line_;
            return true;
        }
    }

    const std::string& error() const { return error_; }

private:
    bool Quoted(std::string* field)
    {
        size_t opened = line_;
        ++pos_;
        for (;;) {
            if (pos_ == text_.size())
                return Fail(opened, "unterminated quote");
            char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    *field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c == '\n' || (c == '\r' && (pos_ == text_.size() || text_[pos_] != '\n')))
                ++line_;
            *field += c;
        }
        if (pos_ < text_.size() && std::strchr(",\r\n", text_[pos_]) == nullptr)
            return Fail(line_, "text after a closing quote");
        return true;
    }

    bool Fail(size_t line, const char* what)
    {
        error_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    std::string_view text_;
    size_t pos_ = 0;
    size_t line_ = 1;
    std::string error_;
};

enum class Role { Ignored, RecordId, First, Last, Full, Company, Comments, Phone, GroupValue, GroupType, GroupLocation };

struct NamedRole {
    const char* name;  // lower case, letters and digits only
    Role role;
};

const NamedRole kTextColumns[] = {
    {"recordid", Role::RecordId},
    {"firstname", Role::First},        {"givenname", Role::First},         {"first", Role::First},
    {"given", Role::First},            {"lastname", Role::Last},           {"familyname", Role::Last},
    {"surname", Role::Last},           {"last", Role::Last},               {"family", Role::Last},
    {"name", Role::Full},              {"fullname", Role::Full},           {"displayname", Role::Full},
    {"company", Role::Company},        {"companyname", Role::Company},     {"organization", Role::Company},
    {"organisation", Role::Company},   {"organizationname", Role::Company}, {"organisationname", Role::Company},
    {"organization1name", Role::Company},
    {"notes", Role::Comments},         {"note", Role::Comments},           {"comments", Role::Comments},
    {"comment", Role::Comments},
};

struct PhoneColumn {
    const char* name;
    const char* words;  // for KindFromWords
};

const PhoneColumn kPhoneColumns[] = {
    {"phone", ""},
    {"telephone", ""},
    {"phonenumber", ""},
    {"telephonenumber", ""},
    {"primaryphone", "pref"},
    {"businessphone", "work"},
    {"businessphone2", "work"},
    {"workphone", "work"},
    {"workphone2", "work"},
    {"companymainphone", "main"},
    {"homephone", "home"},
    {"homephone2", "home"},
    {"mobilephone", "mobile"},
    {"mobile", "mobile"},
    {"mobilenumber", "mobile"},
    {"cellphone", "cell"},
    {"cell", "cell"},
    {"otherphone", "other"},
    {"pager", "pager"},
    {"pagernumber", "pager"},
    {"carphone", "car"},
    {"fax", "fax"},
    {"faxnumber", "fax"},
    {"businessfax", "work fax"},
    {"workfax", "work fax"},
    {"homefax", "home fax"},
    {"otherfax", "other fax"},
    {"modem", "modem"},
    {"modemnumber", "modem"},
    {"modemphone", "modem"},
    {"data", "data"},
    {"datanumber", "data"},
    {"dataphone", "data"},
};

struct Column {
    Role role = Role::Ignored;
    PhoneKind kind;   // of a phone column
    int group = 0;    // of the "Phone N - Value/Type/Location" columns
};

std::string Normalized(std::string_view name)
{
    std::string key;
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
        else if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    for (const char* c = text; *c;) {
        const char* end = std::strchr(c, ' ');
        size_t length = end ? static_cast<size_t>(end - c) : std::strlen(c);
        words.emplace_back(c, length);
        c += length + (end ? 1 : 0);
    }
    return words;
}

// "phone3value", "phone3type", "phone3label", "phone3location": the numbered phone groups
// of address book exports and of the writer.
bool GroupColumn(const std::string& key, Column* column)
{
    if (key.compare(0, 5, "phone") != 0)
        return false;
    size_t digits = key.find_first_not_of("0123456789", 5);
    if (digits == 5 || digits == std::string::npos || digits > 8)
        return false;
    std::string part = key.substr(digits);
    if (part == "value")
        column->role = Role::GroupValue;
    else if (part == "type" || part == "label")
        column->role = Role::GroupType;
    else if (part == "location")
        column->role = Role::GroupLocation;
    else
        return false;
    column->group = std::stoi(key.substr(5, digits - 5));
    return true;
}

Column Classify(std::string_view name)
{
    Column column;
    std::string key = Normalized(name);
    for (const NamedRole& text : kTextColumns) {
        if (key == text.name) {
            column.role = text.role;
            return column;
        }
    }
    for (const PhoneColumn& phone : kPhoneColumns) {
        if (key == phone.name) {
            column.role = Role::Phone;
            column.kind = KindFromWords(Words(phone.words));
            return column;
        }
    }
    GroupColumn(key, &column);
    return column;
}

bool NamesOrPhones(const std::vector<Column>& columns)
{
    for (const Column& column : columns) {
        switch (column.role) {
        case Role::First:
        case Role::Last:
        case Role::Full:
        case Role::Phone:
        case Role::GroupValue:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The header row: the first row that is not blank.
bool ReadHeader(Parser& parser, Row* header)
{
    while (parser.Next(header)) {
        if (!header->IsBlank())
            return true;
    }
    return false;
}

std::vector<Column> Classify(const Row& header)
{
    std::vector<Column> columns;
    for (const std::string& name : header.fields)
        columns.push_back(Classify(name));
    return columns;
}

void AddNumbers(RawContact* contact, std::string_view cell, const PhoneKind& kind)
{
    // Several numbers in one cell are kept apart by " ::: ".
    for (size_t start = 0; start <= cell.size();) {
        size_t end = cell.find(":::", start);
        end = end == std::string_view::npos ? cell.size() : end;
        std::string_view number = Trim(cell.substr(start, end - start));
        if (!number.empty())
            contact->phones.push_back({std::string(number), kind.typeCode, kind.location, kind.preferred});
        start = end + 3;
    }
}

// The type and location cells of a numbered phone group.
struct Group {
    const std::string* type = nullptr;
    const std::string* location = nullptr;
};

RawContact ContactOf(const Row& row, const std::vector<Column>& columns)
{
    RawContact contact;
    contact.line = row.line;
    std::map<int, Group> groups;
    size_t count = std::min(row.fields.size(), columns.size());
    for (size_t i = 0; i < count; ++i) {
        if (columns[i].role == Role::GroupType)
            groups[columns[i].group].type = &row.fields[i];
        else if (columns[i].role == Role::GroupLocation)
            groups[columns[i].group].location = &row.fields[i];
    }
    auto setOnce = [](std::string* text, const std::string& cell) {
        if (text->empty())
            *text = cell;
    };
    for (size_t i = 0; i < count; ++i) {
        const std::string& cell = row.fields[i];
        const Column& column = columns[i];
        switch (column.role) {
        case Role::RecordId:
            setOnce(&contact.recordId, cell);
            break;
        case Role::First:
            setOnce(&contact.firstName, cell);
            break;
        case Role::Last:
            setOnce(&contact.lastName, cell);
            break;
        case Role::Full:
            setOnce(&contact.fullName, cell);
            break;
        case Role::Company:
            setOnce(&contact.company, cell);
            break;
        case Role::Comments:
            setOnce(&contact.comments, cell);
            break;
        case Role::Phone:
            AddNumbers(&contact, cell, column.kind);
            break;
        case Role::GroupValue: {
            const Group& group = groups[column.group];
            PhoneKind kind = group.type ? KindFromLabel(*group.type) : PhoneKind{};
            if (group.location)
                kind.location = *group.location;
            AddNumbers(&contact, cell, kind);
            break;
        }
        default:
            break;
        }
    }
    return contact;
}

bool ExtraFieldsEmpty(const Row& row, size_t columns)
{
    for (size_t i = columns; i < row.fields.size(); ++i) {
        if (!row.fields[i].empty())
            return false;
    }
    return true;
}

}  // namespace

bool IsCsvHeader(std::string_view bytes)
{
    Parser parser(WithoutBom(bytes));
    Row header;
    if (!ReadHeader(parser, &header))
        return false;
    for (const std::string& name : header.fields) {
        if (name.find('\0') != std::string::npos)
            return false;
    }
    return NamesOrPhones(Classify(header));
}

RawRead ReadCsv(std::string_view bytes)
{
    RawRead result;
    Parser parser(WithoutBom(bytes));
    Row row;
    if (!ReadHeader(parser, &row)) {
        result.error = parser.error().empty() ? "no header row" : parser.error();
        return result;
    }
    std::vector<Column> columns = Classify(row);
    if (!NamesOrPhones(columns)) {
        result.error = "line " + std::to_string(row.line) + ": no name or phone column in the header";
        return result;
    }
    while (parser.Next(&row)) {
        if (row.IsBlank())
            continue;
        if (!ExtraFieldsEmpty(row, columns.size())) {
            result.error = "line " + std::to_string(row.line) + ": " + std::to_string(row.fields.size()) +
                           " fields, the header has " + std::to_string(columns.size());
            return result;
        }
        RawContact contact = ContactOf(row, columns);
        if (!contact.HoldsNothing())
            result.contacts.push_back(std::move(contact));
    }
    if (!parser.error().empty()) {
        result.error = parser.error();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace contacts
