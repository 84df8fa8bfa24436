// CSV files of contacts (RFC 4180): quoted fields, doubled quotes, line breaks inside
// quotes, CRLF or LF, commas, semicolons or tabs between fields (found from the header
// row), a header row naming the columns the way contact exports do in their languages.
#include <algorithm>
#include <cstring>
#include <map>
#include <initializer_list>

#include "phone_kinds.h"
#include "raw_contact.h"

namespace contacts {
namespace {

// Turns the text of a CSV file into raw contacts, with each cell's meaning taken from the header
// row. FindHeader runs a Parser over the text once per candidate separator, has Classify give
// every column name a Role, and keeps the best reading. IsCsvHeader stops there to say whether the
// text passes for a CSV of contacts. ReadCsv goes on: it parses the text again with the chosen
// separator, skips past the header row, and has ContactOf turn each further row into a RawContact.
// A malformed row ends the whole read with an error naming its line, while a row that holds
// nothing is only listed as dropped.
struct Row {
    // Counted from 1, the line where the row begins; quoted line breaks can make the row end
    // further down.
    size_t line = 0;
    std::vector<std::string> fields;

    // An empty line parses as one empty field. A line of separators alone has several fields and
    // is therefore not blank: it goes on to ContactOf.
    bool IsBlank() const { return fields.size() == 1 && fields[0].empty(); }
};

// Holds a view of the text, so the string behind it must outlive the parser. A bad row can leave
// pos_ in the middle of the text, so callers stop at the first false from Next and do not call it
// again.
class Parser {
public:
    Parser(std::string_view text, char separator) : text_(text), separator_(separator)
    {
        stops_[0] = separator;
    }

    // The next row; false at the end of the text or on a bad row (error() then says so).
    bool Next(Row* row)
    {
        // Checked before a row is begun, so a line break at the very end of the text does not
        // yield one more, blank row.
        if (pos_ == text_.size())
            return false;
        row->line = line_;
        row->fields.clear();
        for (;;) {
            std::string field;
            // A quote opens a quoted field only as its very first character; in a field such as 5"
            // pipe it is plain text and is kept.
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!Quoted(&field))
                    return false;
            } else {
                size_t end = pos_;
                while (end < text_.size() && text_[end] != separator_ && text_[end] != '\r' && text_[end] != '\n')
                    ++end;
                field.assign(text_.substr(pos_, end - pos_));
                pos_ = end;
            }
            row->fields.push_back(std::move(field));
            // The last row needs no line break. After a closing separator the loop still comes
            // round once to add the empty field behind it: "a,b," gives three fields.
            if (pos_ == text_.size())
                return true;
            char c = text_[pos_++];
            if (c == separator_)
                continue;
            // CR LF is taken as one line break, so the line count rises by one; a lone CR or a
            // lone LF ends the row as well.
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
        // line_ moves on with each line break inside the quotes, so the opening line is kept: an
        // unterminated quote usually runs to the end of the text, and that line would not help to
        // find it.
        size_t opened = line_;
        ++pos_;
        for (;;) {
            if (pos_ == text_.size())
                return Fail(opened, "unterminated quote");
            char c = text_[pos_++];
            if (c == '"') {
                // A doubled quote stands for one quote and the field goes on. The field """" shows
                // it: the first opens, the next two add one quote, the fourth closes.
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    *field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            // Counts a CR LF pair once, at its LF, and a CR with no LF behind it on its own. The
            // characters themselves stay in the field unchanged.
            if (c == '\n' || (c == '\r' && (pos_ == text_.size() || text_[pos_] != '\n')))
                ++line_;
            *field += c;
        }
        // Behind the closing quote only the separator, a line break or the end of the text may
        // follow. pos_ is left on that character for Next to consume.
        if (pos_ < text_.size() && std::strchr(stops_, text_[pos_]) == nullptr)
            return Fail(line_, "text after a closing quote");
        return true;
    }

    bool Fail(size_t line, const char* what)
    {
        error_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    std::string_view text_;
    char separator_;
    // The constructor puts the separator in place of the comma, so with semicolons a comma after a
    // closing quote is an error. The last zero ends the list as a string for strchr.
    char stops_[4] = {',', '\r', '\n', '\0'};
    size_t pos_ = 0;
    size_t line_ = 1;
    std::string error_;
};

// The three Group roles are cells of one number spread over several columns; Column::group ties
// them together and ContactOf joins them.
enum class Role { Ignored, RecordId, First, Last, Full, Company, Comments, Phone, GroupValue, GroupType, GroupLocation };

struct NamedRole {
    const char* name;  // lower case, letters and digits only, accents taken off
    Role role;
};

// The names Outlook, Google, Thunderbird and other exports give these columns, in English,
// German, French, Spanish, Italian, Dutch and Portuguese.
const NamedRole kTextColumns[] = {
    {"recordid", Role::RecordId},
    {"firstname", Role::First},       {"givenname", Role::First},        {"first", Role::First},
    {"given", Role::First},           {"vorname", Role::First},          {"prenom", Role::First},
    {"nombre", Role::First},          {"nome", Role::First},             {"voornaam", Role::First},
    {"primeironome", Role::First},    {"nomeproprio", Role::First},
    {"lastname", Role::Last},         {"familyname", Role::Last},        {"surname", Role::Last},
    {"last", Role::Last},             {"family", Role::Last},            {"nachname", Role::Last},
    {"familienname", Role::Last},     {"nom", Role::Last},               {"nomdefamille", Role::Last},
    {"apellidos", Role::Last},        {"apellido", Role::Last},          {"cognome", Role::Last},
    {"achternaam", Role::Last},       {"sobrenome", Role::Last},         {"apelido", Role::Last},
    {"apelidos", Role::Last},         {"ultimonome", Role::Last},
    {"name", Role::Full},             {"fullname", Role::Full},          {"displayname", Role::Full},
    {"anzeigename", Role::Full},      {"nomcomplet", Role::Full},        {"nomaafficher", Role::Full},
    {"nombrecompleto", Role::Full},   {"nomecompleto", Role::Full},      {"naam", Role::Full},
    {"volledigenaam", Role::Full},    {"weergavenaam", Role::Full},      {"nomevisualizzato", Role::Full},
    {"company", Role::Company},       {"companyname", Role::Company},    {"organization", Role::Company},
    {"organisation", Role::Company},  {"organizationname", Role::Company}, {"organisationname", Role::Company},
    {"organization1name", Role::Company}, {"firma", Role::Company},      {"unternehmen", Role::Company},
    {"societe", Role::Company},       {"entreprise", Role::Company},     {"compania", Role::Company},
    {"empresa", Role::Company},       {"organizacion", Role::Company},   {"societa", Role::Company},
    {"azienda", Role::Company},       {"bedrijf", Role::Company},        {"organizacao", Role::Company},
    {"notes", Role::Comments},        {"note", Role::Comments},          {"comments", Role::Comments},
    {"comment", Role::Comments},      {"notizen", Role::Comments},       {"notiz", Role::Comments},
    {"bemerkungen", Role::Comments},  {"remarques", Role::Comments},     {"notas", Role::Comments},
    {"nota", Role::Comments},         {"notities", Role::Comments},      {"opmerkingen", Role::Comments},
    {"observacoes", Role::Comments},  {"anotacoes", Role::Comments},
};

struct PhoneColumn {
    const char* name;
    const char* words;  // for KindFromWords
};

// English names whose words KindFromWords reads as they stand.
const PhoneColumn kPhoneColumns[] = {
    {"phone", ""},           {"telephone", ""},         {"phonenumber", ""},     {"telephonenumber", ""},
    {"primaryphone", "pref"}, {"businessphone", "work"}, {"businessphone2", "work"}, {"workphone", "work"},
    {"workphone2", "work"},  {"companymainphone", "main"}, {"homephone", "home"}, {"homephone2", "home"},
    {"mobilephone", "mobile"}, {"mobile", "mobile"},    {"mobilenumber", "mobile"}, {"cellphone", "cell"},
    {"cell", "cell"},        {"otherphone", "other"},   {"pager", "pager"},      {"pagernumber", "pager"},
    {"carphone", "car"},     {"fax", "fax"},            {"faxnumber", "fax"},    {"businessfax", "work fax"},
    {"workfax", "work fax"}, {"homefax", "home fax"},   {"otherfax", "other fax"}, {"modem", "modem"},
    {"modemnumber", "modem"}, {"modemphone", "modem"},  {"data", "data"},        {"datanumber", "data"},
    {"dataphone", "data"},
    // Outlook's home and business phones in Spanish and Italian are named by the place alone.
    {"particular", "home"},  {"particular2", "home"},  {"abitazione", "home"},   {"abitazione2", "home"},
    {"ufficio", "work"},     {"ufficio2", "work"},
};

// Looks for the parts anywhere in the key, not as whole words, because names are often run
// together: "Mobiltelefon" is found by "mobil" and by "telefon".
bool Holds(const std::string& key, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (key.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Any other column whose name says it holds numbers, in any of the languages: its kind
// from the words of its name, so that no number of the file is passed over.
bool NumberColumn(const std::string& key, const std::vector<std::string>& words, PhoneKind* kind)
{
    // These short forms must be words of their own: as mere parts of the key, "tel" would also be
    // found in "Hotel".
    bool tel = std::find(words.begin(), words.end(), "tel") != words.end() ||
               std::find(words.begin(), words.end(), "tfno") != words.end();
    // Addresses, mail and web pages of a phone's owner are no numbers.
    if (Holds(key, {"mail", "adress", "address", "adres", "web", "url", "endereco", "indirizzo", "direccion"}))
        return false;
    if (!tel && !Holds(key, {"phone", "telefon", "telephon", "telefoon", "fone", "fax", "telecopie", "mobil",
                             "movil", "mobiel", "cell", "celular", "portable", "telemovel", "handy", "pager", "pieper",
                             "semafoon", "cercapersone", "localizador", "radiomessagerie", "funkruf", "isdn",
                             "rdsi", "rnis", "telex", "callback", "ruckmeldung", "rappel", "terugbellen",
                             "richiamata", "devolucion", "retornodechamada", "centralita"}))
        return false;
    *kind = PhoneKind{};
    // Fax is asked first, so a name that speaks of both fax and ISDN becomes a fax number. With
    // neither, the type stays as PhoneKind starts it.
    if (Holds(key, {"fax", "telecopie"}))
        kind->typeCode = kFaxType;
    else if (Holds(key, {"isdn", "rdsi", "rnis"}))
        kind->typeCode = kDataType;
    struct Place {
        std::initializer_list<const char*> parts;
        const char* location;
    };
    // The first that fits: what a number is before where it is.
    static const Place kPlaces[] = {
        {{"mobil", "mobiel", "movil", "cell", "celular", "portable", "telemovel", "handy"}, "Mobile"},
        {{"pager", "pieper", "semafoon", "cercapersone", "localizador", "radiomessagerie", "funkruf"}, "Pager"},
        {{"carphone", "autotel", "telefonoauto", "voiture", "carro", "automovil", "coche"}, "Car"},
        {{"assist", "ayudante"}, "Assist"},
        {{"callback", "ruckmeldung", "rappel", "terugbellen", "richiamata", "devolucion", "retorno"}, "Callback"},
        {{"radio"}, "Radio"},
        {{"tty", "tdd", "horbehindert", "teksttelefoon"}, "TTY/TDD"},
        {{"telex"}, "Telex"},
        {{"isdn", "rdsi", "rnis"}, "ISDN"},
        {{"video"}, "Video"},
        {{"main", "primary", "haupt", "principal", "primar", "company", "firma", "societe", "empresa", "societa",
          "azienda", "bedrijf", "centralita", "organizacion"},
         "Main"},
        {{"business", "work", "office", "geschaft", "buro", "bureau", "trabajo", "oficina", "ufficio", "lavoro",
          "werk", "zakelijk", "comercial", "trabalho"},
         "Work"},
        {{"home", "privat", "prive", "domicile", "particular", "casa", "abitazione", "thuis", "residencial",
          "personal"},
         "Home"},
        {{"other", "weitere", "autre", "otro", "altro", "ander", "outro"}, "Other"},
    };
    // The order of kPlaces decides when several fit: "Handy privat" has the key "handyprivat",
    // which holds both "handy" and "privat", and becomes Mobile, not Home. When none fits the
    // column still counts as a number, without a place from here.
    for (const Place& place : kPlaces) {
        if (Holds(key, place.parts)) {
            kind->location = place.location;
            break;
        }
    }
    return true;
}

struct Column {
    std::string name;  // as the header row has it
    Role role = Role::Ignored;
    PhoneKind kind;   // of a phone column
    int group = 0;    // of the "Phone N - Value/Type/Location" columns
    // Set to false by Classify once the tables and the numbered groups have failed. IsCsvHeader
    // relies on it to tell a real column name from a line of prose that mentions a phone.
    bool byName = true;  // a name of the tables, not words that speak of numbers
};

// A letter of Latin-1 with its accent taken off, as ASCII; null for any other character.
const char* Unaccented(char32_t c)
{
    static const char* const kLatin1[] = {
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // C0..CF
        "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",  // D0..DF
    };
    // The table has the capitals C0 to DF; the small letters E0 to FF lie in the same order 32
    // places on and share it. The last entry is the exception: DF is "ss" but FF is "y". The
    // multiplication and division signs give null.
    if (c >= 0xC0 && c <= 0xDF)
        return kLatin1[c - 0xC0];
    if (c >= 0xE0 && c <= 0xFF && c != 0xF7)
        return c == 0xFF ? "y" : kLatin1[c - 0xE0];
    // The oe ligature lies outside Latin-1, but French names use it.
    if (c == 0x152 || c == 0x153)
        return "oe";
    return nullptr;
}

// The name's letters and digits in lower case, accents taken off; words keeps them apart.
std::string Normalized(std::string_view name, std::vector<std::string>* words = nullptr)
{
    std::string key;
    bool inWord = false;
    // Adds to the key, and to words when asked for, beginning a new word if the last character was
    // no letter or digit. "Tel. privat" gives the key "telprivat" and the words "tel" and
    // "privat".
    auto letter = [&](const std::string& text) {
        if (words && !inWord)
            words->emplace_back();
        if (words)
            words->back() += text;
        key += text;
        inWord = true;
    };
    for (size_t i = 0; i < name.size(); ++i) {
        auto byte = static_cast<unsigned char>(name[i]);
        if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
            letter(std::string(1, static_cast<char>(byte)));
        } else if (byte >= 'A' && byte <= 'Z') {
            // Case is folded by hand for ASCII only, so the result does not depend on the locale.
            letter(std::string(1, static_cast<char>(byte - 'A' + 'a')));
        } else if (byte >= 0xC2 && byte <= 0xC5 && i + 1 < name.size()) {
            // Lead bytes C2 to C5 begin two-byte characters from U+0080 to U+017F, which takes in
            // all letters Unaccented knows. For an e with an acute accent, bytes C3 A9: 3 shifted
            // left by 6 is C0, with 29 added E9, which becomes "e".
            char32_t c = char32_t(byte & 0x1F) << 6 | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
            ++i;
            if (const char* plain = Unaccented(c))
                letter(plain);
            else
                inWord = false;
        } else if (byte < 0x80 || byte >= 0xC0) {
            // Any other ASCII character or lead byte ends the word and is left out of the key.
            // Bytes 80 to BF are passed over: they continue a character whose lead byte has
            // already been dealt with.
            inWord = false;
        }
    }
    return key;
}

// Splits at single spaces: "work fax" gives two words, an empty text none.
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
    // In "phone12value" this is 7, the first place after the number. 5 would mean no digits, npos
    // nothing after them, and more than 8 a number of over three digits; the last limit also keeps
    // std::stoi below within range.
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
    // The column is changed only once the part is known, so after a false the caller can go on to
    // try NumberColumn on it: "Phone 3" ends up there as a plain number.
    column->group = std::stoi(key.substr(5, digits - 5));
    return true;
}

// Goes from the exact to the vague: whole names in the tables, then the numbered groups, then
// words within the name. The tables must come first, because NumberColumn would accept many of
// their phone names too and give them a kind from its own places.
Column Classify(std::string_view name)
{
    Column column;
    column.name = std::string(Trim(name));
    std::vector<std::string> words;
    std::string key = Normalized(name, &words);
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
    if (GroupColumn(key, &column))
        return column;
    // A sentence is text that was never a column's name ("..., not a phone book.").
    bool sentence = !column.name.empty() && std::strchr(".!?", column.name.back()) != nullptr;
    if (!sentence && NumberColumn(key, words, &column.kind))
        column.role = Role::Phone;
    column.byName = false;
    return column;
}

// A name, a company or a number: a file of people.
bool KnowsPeople(const std::vector<Column>& columns)
{
    for (const Column& column : columns) {
        switch (column.role) {
        case Role::First:
        case Role::Last:
        case Role::Full:
        case Role::Company:
        case Role::Phone:
        case Role::GroupValue:
            return true;
        // Record IDs, notes, or the type and location of a phone group do not by themselves make a
        // file of people.
        default:
            break;
        }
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

// Counts the columns with a role, the measure by which FindHeader compares separators.
size_t Known(const std::vector<Column>& columns)
{
    size_t known = 0;
    for (const Column& column : columns)
        known += column.role != Role::Ignored;
    return known;
}

// The header row (the first that is not blank) and the separator that makes the most of
// its names known, or else the most fields of it.
struct Header {
    char separator = ',';
    Row row;
    std::vector<Column> columns;
    std::string error;  // of the parser, when there is no row at all
};

Header FindHeader(std::string_view text)
{
    Header best;
    bool found = false;
    for (char separator : {',', ';', '\t'}) {
        Parser parser(text, separator);
        Row row;
        bool any = false;
        // Reads only up to the first row that is not blank; a bad row further down does not show
        // here but when ReadCsv parses the whole text.
        while (parser.Next(&row)) {
            if (!row.IsBlank()) {
                any = true;
                break;
            }
        }
        if (!any) {
            // An error is kept only while no separator has given a row. A wrong separator often
            // fails on quoted names, as semicolon does on "a","b", and that says nothing about the
            // file.
            if (!found)
                best.error = parser.error();
            continue;
        }
        std::vector<Column> columns = Classify(row);
        // For "Name;Phone" the comma gives one field, known only by the word phone, and the
        // semicolon two known names, so the semicolon wins. The number of fields counts only when
        // no name is known either way; on any other tie the separator tried earlier stays.
        bool better = !found || Known(columns) > Known(best.columns) ||
                      (Known(columns) == Known(best.columns) && Known(columns) == 0 &&
                       row.fields.size() > best.row.fields.size());
        if (better) {
            best.separator = separator;
            best.row = std::move(row);
            best.columns = std::move(columns);
            best.error.clear();
            found = true;
        }
    }
    return best;
}

void AddNumbers(RawContact* contact, std::string_view cell, const PhoneKind& kind)
{
    // Several numbers in one cell are kept apart by " ::: ".
    for (size_t start = 0; start <= cell.size();) {
        // For "12 ::: 34" the mark is found at 3, giving "12"; start becomes 6 and the rest gives
        // "34". At the last part end is the cell's size, so start passes it and the loop ends.
        // Empty parts, and so an empty cell, add no number.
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
    // A row may be shorter than the header, its missing cells being left unset. Cells beyond the
    // header have no column; ReadCsv has made sure that they are empty.
    size_t count = std::min(row.fields.size(), columns.size());
    // Types and locations are gathered before any value is read, since their columns may stand on
    // either side of it. The groups point into row.fields, which stays unchanged during the call.
    for (size_t i = 0; i < count; ++i) {
        if (columns[i].role == Role::GroupType)
            groups[columns[i].group].type = &row.fields[i];
        else if (columns[i].role == Role::GroupLocation)
            groups[columns[i].group].location = &row.fields[i];
    }
    // Names and the company without the blanks around them.
    auto setOnce = [](std::string* text, std::string_view cell) {
        // When several columns share a role, the first with text in it wins, so an empty "First
        // Name" still lets "Given Name" fill the field.
        if (text->empty())
            *text = std::string(cell);
    };
    for (size_t i = 0; i < count; ++i) {
        const std::string& cell = row.fields[i];
        const Column& column = columns[i];
        switch (column.role) {
        case Role::RecordId:
            // The record ID and the comments are taken as they stand, without Trim.
            setOnce(&contact.recordId, cell);
            break;
        case Role::First:
            setOnce(&contact.firstName, Trim(cell));
            break;
        case Role::Last:
            setOnce(&contact.lastName, Trim(cell));
            break;
        case Role::Full:
            setOnce(&contact.fullName, Trim(cell));
            break;
        case Role::Company:
            setOnce(&contact.company, Trim(cell));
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
            // Where the group has a location column, its cell replaces the place taken from the
            // label, even with an empty text.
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

// Lets rows with surplus separators at their end pass, as long as nothing stands between them.
bool ExtraFieldsEmpty(const Row& row, size_t columns)
{
    for (size_t i = columns; i < row.fields.size(); ++i) {
        if (!row.fields[i].empty())
            return false;
    }
    return true;
}

// A row of data where the names of the columns should be: a number or a mail address.
bool LooksLikeData(const Row& row)
{
    for (const std::string& field : row.fields) {
        size_t digits = static_cast<size_t>(std::count_if(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }));
        // Five digits are more than a numbered column name such as "Phone 12 - Value" has. The
        // answer only chooses between two error messages in ReadCsv.
        if (field.find('@') != std::string::npos || digits >= 5)
            return true;
    }
    return false;
}

std::string ColumnsFound(const Row& row)
{
    std::string found;
    size_t shown = 0;
    for (const std::string& field : row.fields) {
        std::string_view name = Trim(field);
        if (name.empty())
            continue;
        // Asked only for a name that is not empty, so exactly eight names are listed without the
        // dots and the ninth brings them.
        if (shown == 8) {
            found += ", ...";
            break;
        }
        found += (shown++ ? ", '" : "'") + std::string(name.substr(0, 40)) + "'";
    }
    return found.empty() ? "none" : found;
}

// Short fields of text, two or more: what a header row looks like before its names are known.
bool LooksLikeHeader(const Row& row)
{
    if (row.fields.size() < 2)
        return false;
    for (const std::string& field : row.fields) {
        if (field.size() > 100)
            return false;
        for (char c : field) {
            auto byte = static_cast<unsigned char>(c);
            // A control character, even a line break within quotes, speaks against a header row. A
            // tab may occur in a field when another separator is being tried.
            if (byte < 0x20 && c != '\t')
                return false;
        }
    }
    return true;
}

}  // namespace

bool IsCsvHeader(const FileText& file)
{
    // The header row is in the first part of the file.
    FileText head{file.text.substr(0, 64 * 1024), file.form, file.unicode};
    // Text that ReadText recognized as UTF-16 is UTF-8 by now, so a zero byte here is not half of
    // an ordinary letter.
    if (head.text.find('\0') != std::string::npos)
        return false;
    Header header = FindHeader(Utf8Of(head));
    // A line of one field is a header row only by a column name of the tables.
    if (header.row.fields.size() == 1)
        return header.columns[0].byName && KnowsPeople(header.columns);
    // Unknown names also pass here if they look like a header row. ReadCsv then refuses the file
    // and can list the names it found, which helps more than calling the file unknown.
    return header.row.fields.size() > 1 && (KnowsPeople(header.columns) || LooksLikeHeader(header.row));
}

RawRead ReadCsv(const FileText& file)
{
    RawRead result;
    std::string text = Utf8Of(file);
    Header header = FindHeader(text);
    // No separator gave a row: the text is empty or blank, or its first row is malformed, in which
    // case the parser's message is passed on.
    if (header.row.fields.empty()) {
        result.error = header.error.empty() ? "no header row" : header.error;
        return result;
    }
    const std::vector<Column>& columns = header.columns;
    std::string where = "line " + std::to_string(header.row.line) + ": ";
    if (!KnowsPeople(columns)) {
        result.refused = true;
        result.error = LooksLikeData(header.row)
                           ? where + "no header row: a CSV file of contacts begins with the names of its columns, "
                                     "and this one begins with " + ColumnsFound(header.row)
                           : where + "no column of a name, company or phone number among " + ColumnsFound(header.row);
        return result;
    }
    Parser parser(text, header.separator);
    Row row;
    while (parser.Next(&row) && row.line < header.row.line) {
    }
    while (parser.Next(&row)) {
        if (row.IsBlank())
            continue;
        // Text beyond the last column suggests that a separator within some cell has shifted the
        // rest, so the read ends rather than putting cells into the wrong fields. Contacts read
        // before stay in result, but ok is not set.
        if (!ExtraFieldsEmpty(row, columns.size())) {
            result.error = "line " + std::to_string(row.line) + ": " + std::to_string(row.fields.size()) +
                           " fields, the header has " + std::to_string(columns.size());
            return result;
        }
        RawContact contact = ContactOf(row, columns);
        if (contact.HoldsNothing())
            result.dropped.push_back({row.line, kHoldsNothing});
        else
            result.contacts.push_back(std::move(contact));
    }
    // Next returns false both at the end and on a bad row; only the error tells them apart, and
    // without this check a file broken halfway would pass as complete.
    if (!parser.error().empty()) {
        result.error = parser.error();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace contacts
