// vCard files of contacts, versions 2.1, 3.0 and 4.0 (RFC 6350): folded lines, escapes,
// quoted-printable and character sets of 2.1, and the properties a phone book keeps.
#include <map>

#include "charsets.h"
#include "code_page.h"
#include "phone_kinds.h"
#include "raw_contact.h"

namespace contacts {
namespace {

// Reads the cards of a vCard file into RawContacts. ReadVcard has ContentLines undo the folding,
// finds each BEGIN and its END, and hands the properties between them, cut up by ParseProperty, to
// a Card. Card::Add decodes a value to UTF-8 first, then splits it at separators, and removes
// escapes last; in another order an escaped or encoded separator would cut the value. Phones and
// their labels wait in the Card until Finish joins them by group, since either may come first.
struct Line {
    size_t number;
    std::string text;
};

bool IsBlank(std::string_view text)
{
    return Trim(text).empty();
}

// CRLF, a lone CR and a lone LF each end one line. Empty lines are kept, so the numbers, from 1,
// match the file; a line break at the very end adds no further line.
std::vector<Line> PhysicalLines(std::string_view text)
{
    std::vector<Line> lines;
    size_t number = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = LineEnd(text, start);
        if (end == text.size()) {
            lines.push_back({number, std::string(text.substr(start))});
            break;
        }
        lines.push_back({number++, std::string(text.substr(start, end - start))});
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// Where the value of a content line starts: after the first colon outside quotes.
size_t ValueColon(const std::string& line)
{
    // An unclosed quote hides every later colon, so such a line has no value and ParseProperty
    // refuses it.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return std::string::npos;
}

// Searching everything before the colon finds both ENCODING=QUOTED-PRINTABLE and the bare
// QUOTED-PRINTABLE of version 2.1.
bool IsQuotedPrintable(const std::string& line)
{
    size_t colon = ValueColon(line);
    return colon != std::string::npos && Lower(line.substr(0, colon)).find("quoted-printable") != std::string::npos;
}

// Folded lines joined (a line that begins with a blank continues the one before), and the
// soft line breaks of quoted-printable values, which end a line with "=", taken out.
std::vector<Line> ContentLines(std::string_view text)
{
    std::vector<Line> lines;
    for (Line& physical : PhysicalLines(text)) {
        if (!lines.empty()) {
            std::string& last = lines.back().text;
            // Tested before folding, because after a soft break a leading blank belongs to the
            // value: "ab=" and " c" give "ab c", where unfolding would give "abc". Other values
            // keep a final "=", which may be base64 padding. As last is the line joined so far, a
            // value can run over many lines.
            if (!last.empty() && last.back() == '=' && IsQuotedPrintable(last)) {
                last.pop_back();
                last += physical.text;
                continue;
            }
            if (!physical.text.empty() && (physical.text[0] == ' ' || physical.text[0] == '\t')) {
                // Exactly one blank is the fold mark; further ones are text.
                last.append(physical.text, 1, std::string::npos);
                continue;
            }
        }
        // A joined line keeps the number of its first physical line, which the error messages and
        // contacts then carry.
        lines.push_back(std::move(physical));
    }
    return lines;
}

struct Parameter {
    std::string name;  // lower case; empty for a bare value of version 2.1
    std::vector<std::string> values;
};

struct Property {
    std::string group;  // lower case
    std::string name;   // lower case
    std::vector<Parameter> parameters;
    std::string value;

    // The first value of a parameter, lower case; "" when absent.
    std::string Get(const char* parameter) const
    {
        for (const Parameter& p : parameters) {
            if (p.name == parameter && !p.values.empty())
                return Lower(p.values[0]);
        }
        return "";
    }
    // True even when the parameter's value is empty, unlike a test on Get.
    bool Has(const char* parameter) const
    {
        for (const Parameter& p : parameters) {
            if (p.name == parameter)
                return true;
        }
        return false;
    }
};

// Lets ParseParameter file a bare "BASE64" or "QUOTED-PRINTABLE" under "encoding", so that
// Get("encoding") finds it in either form.
bool IsEncodingName(const std::string& lower)
{
    return lower == "quoted-printable" || lower == "base64" || lower == "b" || lower == "8bit" || lower == "7bit";
}

Parameter ParseParameter(std::string_view text)
{
    Parameter parameter;
    size_t equals = text.find('=');
    std::string_view values = text;
    if (equals != std::string_view::npos) {
        parameter.name = Lower(Trim(text.substr(0, equals)));
        values = text.substr(equals + 1);
    } else if (IsEncodingName(Lower(Trim(text)))) {
        parameter.name = "encoding";
    }
    // TYPE="work,voice" of version 4.0 is a list inside its quotes.
    std::string unquoted;
    for (char c : values) {
        if (c != '"')
            unquoted += c;
    }
    // Splits at commas and leaves at least one value, perhaps empty. At the last one comma is
    // npos, and the huge count that comma - start gives is cut by substr to what is left.
    size_t start = 0;
    for (;;) {
        size_t comma = unquoted.find(',', start);
        parameter.values.push_back(std::string(Trim(std::string_view(unquoted).substr(start, comma - start))));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parameter;
}

// For "item1.TEL;TYPE=CELL:555" the group is "item1", the name "tel", the one parameter type with
// "CELL", and the value "555". Returns false, with property untouched, when there is no value
// colon.
bool ParseProperty(const std::string& line, Property* property)
{
    size_t colon = ValueColon(line);
    if (colon == std::string::npos)
        return false;
    // Cannot fail, since the colon found above is itself in the set; so nameEnd is at most colon,
    // and equal to it when there are no parameters.
    size_t nameEnd = line.find_first_of(";:");
    std::string name = Lower(Trim(std::string_view(line).substr(0, nameEnd)));
    size_t dot = name.rfind('.');
    property->group = dot == std::string::npos ? "" : name.substr(0, dot);
    property->name = dot == std::string::npos ? name : name.substr(dot + 1);
    property->parameters.clear();
    if (nameEnd < colon) {
        std::string_view parameters = std::string_view(line).substr(nameEnd + 1, colon - nameEnd - 1);
        bool quoted = false;
        size_t start = 0;
        // Runs one step past the end so that the last parameter is closed like the others.
        // Semicolons inside quotes do not cut, and an empty parameter, as in ";;", is skipped.
        for (size_t i = 0; i <= parameters.size(); ++i) {
            if (i < parameters.size() && parameters[i] == '"')
                quoted = !quoted;
            if (i == parameters.size() || (parameters[i] == ';' && !quoted)) {
                if (i > start)
                    property->parameters.push_back(ParseParameter(parameters.substr(start, i - start)));
                start = i + 1;
            }
        }
    }
    property->value = line.substr(colon + 1);
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string QuotedPrintable(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text before either is read. "=41" becomes "A", while an
        // "=" without two hex digits after it stays as text.
        int high = i + 2 < text.size() && text[i] == '=' ? HexDigit(text[i + 1]) : -1;
        int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PropertyName(const Property& property)
{
    std::string name = property.name;
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// The value's bytes in UTF-8; false for a binary value. Quoted-printable bytes, and those
// of a file that is not UTF-8, are of the CHARSET the property declares, else UTF-8 when
// they are that, else Windows-1252.
bool DecodedValue(const Property& property, const FileText& file, std::string* value, std::vector<std::string>* notes)
{
    // The quoted-printable step comes before the character set, because the set describes the
    // bytes that the "=XX" codes stand for: "=C3=A9" must be two bytes before it can be read as
    // one UTF-8 character.
    std::string encoding = property.Get("encoding");
    if (encoding == "b" || encoding == "base64")
        return false;
    bool quoted = encoding == "quoted-printable";
    *value = quoted ? QuotedPrintable(property.value) : property.value;
    // Text converted from UTF-16, or marked as UTF-8, is UTF-8 whatever it declares.
    if (!quoted && file.unicode)
        return true;
    std::string charset = property.Get("charset");
    if (charset.empty() || charset == "utf-8" || charset == "utf8") {
        if (!ReadsAsUtf8(*value))
            *value = AnsiToUtf8(*value);
        return true;
    }
    if (charset == "iso-8859-1" || charset == "windows-1252" || charset == "cp1252" || charset == "latin1" ||
        charset == "us-ascii" || charset == "ascii") {
        *value = AnsiToUtf8(*value);
        return true;
    }
    std::string utf8;
    bool undefined = false;
    if (!CharsetToUtf8(charset, *value, &utf8, &undefined)) {
        notes->push_back("the character set '" + charset + "' of its " + PropertyName(property) +
                         " is not one read here: read as Windows-1252");
        *value = AnsiToUtf8(*value);
        return true;
    }
    if (undefined)
        notes->push_back("bytes of its " + PropertyName(property) + " that " + charset + " does not define became '?'");
    *value = std::move(utf8);
    return true;
}

// Cuts text at each separator that no backslash escapes.
std::vector<std::string> SplitUnescaped(std::string_view text, char separator)
{
    // Starts with one part, so empty text gives one empty part. An escape is copied as a pair and
    // kept for Unescaped: "a\;b;c" gives "a\;b" and "c". Taking pairs also means that a semicolon
    // after an escaped backslash does cut.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            parts.back() += text.substr(i, 2);
            ++i;
        } else if (text[i] == separator) {
            parts.emplace_back();
        } else {
            parts.back() += text[i];
        }
    }
    return parts;
}

std::string Unescaped(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the end has nothing to escape and stays as text. Each escape is consumed
        // whole, so an escaped backslash followed by "n" gives a backslash and "n", not a line
        // break; running this twice on a value would break that.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '\\' || !next) {
            out += text[i];
        } else if (next == 'n' || next == 'N') {
            out += '\n';
            ++i;
        } else if (next == '\\' || next == ',' || next == ';' || next == '"' || next == ':') {
            out += next;
            ++i;
        } else {
            out += text[i];  // not an escape: the backslash is text
        }
    }
    return out;
}

// A component of a structured value; from version 3.0 on, a list of values.
std::string Component(const std::vector<std::string>& components, size_t index, bool lists)
{
    // Files may leave out trailing components, so a missing one counts as empty.
    if (index >= components.size())
        return "";
    if (!lists)
        return std::string(Trim(Unescaped(components[index])));
    std::string joined;
    // Split before unescaping, so that only bare commas separate: "Ann,Marie" gives "Ann Marie",
    // while "Ann\,Marie" keeps its comma. Empty values add no blank.
    for (const std::string& value : SplitUnescaped(components[index], ',')) {
        std::string text(Trim(Unescaped(value)));
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += text;
    }
    return joined;
}

// Collects one card's properties. Add is called for each in file order, then Finish once, as it
// moves the contact out.
class Card {
public:
    Card(size_t line, const FileText& file) : file_(file) { contact_.line = line; }

    void Add(const Property& property)
    {
        std::string value;
        // Binary values are skipped whatever the property; remarks about character sets go to the
        // contact's notes.
        if (!DecodedValue(property, file_, &value, &contact_.notes))
            return;
        const std::string& name = property.name;
        if (name == "version") {
            // Affects only an N that comes after it. With no VERSION, the rules of 3.0 and later
            // hold.
            lists_ = std::string(Trim(value)) != "2.1";
        } else if (name == "n") {
            std::vector<std::string> components = SplitUnescaped(value, ';');
            contact_.lastName = Component(components, 0, lists_);
            contact_.firstName = Component(components, 1, lists_);
        } else if (name == "fn") {
            formattedName_ = std::string(Trim(Unescaped(value)));
        } else if (name == "org") {
            // Only the first component, the organisation's name, is kept, not the units after it.
            // Passing false keeps a bare comma, as in "Acme, Inc", as text.
            contact_.company = Component(SplitUnescaped(value, ';'), 0, false);  // trimmed
        } else if (name == "note") {
            // Several notes are joined with line breaks, whereas a second N, FN or ORG replaces
            // the first.
            if (!contact_.comments.empty())
                contact_.comments += '\n';
            contact_.comments += Unescaped(value);
        } else if (name == "x-record-id") {
            contact_.recordId = Unescaped(value);
        } else if (name == "x-ablabel" && !property.group.empty()) {
            // The group is already lower case, so "Item1.X-ABLabel" meets "item1.TEL".
            labels_[property.group] = Unescaped(value);
        } else if (name == "tel") {
            AddPhone(property, Unescaped(value));
        }
    }

    RawContact Finish()
    {
        contact_.fullName = formattedName_;
        for (auto& [group, phone] : phones_) {
            auto label = labels_.find(group);
            if (!group.empty() && label != labels_.end())
                Relabel(&phone, label->second);
            contact_.phones.push_back(std::move(phone));
        }
        return std::move(contact_);
    }

private:
    // A label of the number's own is its location; the address books' standard ones, such
    // as "_$!<Mobile>!$_" or "_$!<WorkFAX>!$_", name a kind, and one of no kind known here,
    // such as "_$!<AssistantPhone>!$_", is a label without its wrapper.
    static void Relabel(RawPhone* phone, const std::string& label)
    {
        std::string_view text = label;
        // The two wrapper halves take four characters each, so at least eight are needed or they
        // would overlap. A label without the wrapper replaces even the location that TYPE gave.
        if (text.size() < 8 || text.substr(0, 4) != "_$!<" || text.substr(text.size() - 4) != ">!$_") {
            phone->location = label;
            return;
        }
        std::string_view inner = text.substr(4, text.size() - 8);
        std::string kind = Lower(inner);
        // For "WorkFAX" the type becomes fax and "work" is left to look up. kind and inner are
        // shortened together, inner keeping the written case for use as a label. A bare "FAX" is
        // not longer than 3 and stays whole.
        if (kind.size() > 3 && kind.compare(kind.size() - 3, 3, "fax") == 0) {
            kind.resize(kind.size() - 3), inner.remove_suffix(3);
            phone->typeCode = kFaxType;
        }
        if (kind.size() > 5 && kind.compare(kind.size() - 5, 5, "phone") == 0)
            kind.resize(kind.size() - 5), inner.remove_suffix(5);
        // A location from the number's own TYPE goes before a standard label, but the fax type set
        // above still holds.
        if (!phone->location.empty())
            return;
        phone->location = KindFromWords({kind}).location;
        if (phone->location.empty())
            phone->location = kind == "assistant" ? "Assist" : std::string(inner);
    }

    // Takes value by copy because number and uri are views into it until dialed is built.
    void AddPhone(const Property& property, std::string value)
    {
        std::string_view number = Trim(value);
        std::string extension;
        if (number.size() >= 4 && EqualsNoCase(number.substr(0, 4), "tel:")) {
            // A URI (RFC 3966): the number, then parameters such as ";ext=102".
            std::string_view uri = Trim(number.substr(4));
            // "tel:+1-555-0100;ext=102" leaves "+1-555-0100" here, and the loop makes the
            // extension " x102". Without a semicolon, find gives npos: the whole URI is the number
            // and the loop does not run.
            number = uri.substr(0, uri.find(';'));
            for (size_t at = uri.find(';'); at != std::string_view::npos;) {
                size_t end = uri.find(';', at + 1);
                std::string_view parameter = uri.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
                if (parameter.size() > 4 && EqualsNoCase(parameter.substr(0, 4), "ext="))
                    extension = " x" + std::string(parameter.substr(4));
                at = end;
            }
        }
        // An empty number is dropped even if it has an extension, so a card with nothing else can
        // still count as holding nothing.
        if (number.empty())
            return;
        std::string dialed = std::string(number) + extension;
        std::vector<std::string> types;
        for (const Parameter& p : property.parameters) {
            // Gathers repeated TYPE parameters as well as the bare words of version 2.1, so
            // "TEL;WORK;FAX" and "TEL;TYPE=WORK,FAX" give the same kind.
            if (p.name == "type" || p.name.empty())
                types.insert(types.end(), p.values.begin(), p.values.end());
        }
        PhoneKind kind = KindFromWords(types);
        // The PREF=1 of version 4.0; a PREF among the TYPEs is already seen by KindFromWords.
        if (property.Has("pref"))
            kind.preferred = true;
        std::string connection = property.Get("x-connection-type");
        // Fax keeps precedence, as in TypeWords::Code. At most two digits are let through, so stoi
        // cannot throw, and a number outside 1 to 10 leaves the code that TYPE gave: MODEM with 3
        // becomes 3, with 12 stays kDataType.
        if (kind.typeCode != kFaxType && connection.size() <= 2 && !connection.empty() &&
            connection.find_first_not_of("0123456789") == std::string::npos) {
            int code = std::stoi(connection);
            if (code >= 1 && code <= kConnectionTypes)
                kind.typeCode = static_cast<uint16_t>(code);
        }
        phones_.push_back({property.group, RawPhone{dialed, kind.typeCode, kind.location, kind.preferred}});
    }

    // A reference, so the FileText must outlive the Card.
    const FileText& file_;
    RawContact contact_;
    std::string formattedName_;
    bool lists_ = true;
    // Each phone with its property's group, in file order, which Finish keeps.
    std::vector<std::pair<std::string, RawPhone>> phones_;
    std::map<std::string, std::string> labels_;
};

// A grouped line such as "item1.END:VCARD" does not count as a card's boundary. Case, and blanks
// around the value, do not matter.
bool IsLine(const std::string& line, const char* name, const char* value)
{
    Property property;
    return ParseProperty(line, &property) && property.group.empty() && property.name == name &&
           EqualsNoCase(Trim(property.value), value);
}

}  // namespace

bool IsVcard(const FileText& file)
{
    std::string_view text = file.text;
    while (!text.empty()) {
        size_t end = LineEnd(text, 0);
        std::string_view line = text.substr(0, end);
        // The first line that is not blank decides, whatever follows it.
        if (!IsBlank(line))
            return EqualsNoCase(Trim(line), "BEGIN:VCARD");
        if (end == text.size())
            break;
        // Steps over one character only; the LF of a CRLF then reads as an empty line and is
        // passed over.
        text.remove_prefix(end + 1);
    }
    return false;
}

RawRead ReadVcard(const FileText& file)
{
    RawRead result;
    std::vector<Line> lines = ContentLines(file.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Stays valid while i moves on, as lines no longer changes; the error for a missing END
        // needs its number.
        const Line& begin = lines[i];
        if (IsBlank(begin.text))
            continue;
        if (!IsLine(begin.text, "begin", "vcard")) {
            result.error = "line " + std::to_string(begin.number) + ": text outside a card";
            return result;
        }
        Card card(begin.number, file);
        // A card inside the card (an AGENT of version 2.1) is passed over whole.
        int depth = 0;
        bool ended = false;
        // Moves the same i as the outer loop, so after END the outer loop goes on with the line
        // behind it.
        while (!ended && ++i < lines.size()) {
            const std::string& text = lines[i].text;
            if (IsLine(text, "begin", "vcard")) {
                ++depth;
            } else if (IsLine(text, "end", "vcard")) {
                // The depth is compared before it is lowered: an inner card's END at depth 1 only
                // brings it back to 0, and the next END closes the outer card.
                ended = depth-- == 0;
            } else if (depth == 0) {
                Property property;
                // Lines without a value colon, blank ones included, are passed over inside a card,
                // while outside one any text that is not blank stops the read.
                if (ParseProperty(text, &property))
                    card.Add(property);
            }
        }
        if (!ended) {
            result.error = "line " + std::to_string(begin.number) + ": the card has no END:VCARD";
            return result;
        }
        RawContact contact = card.Finish();
        // Asked only after Finish, because the phones and the full name reach the contact there.
        if (contact.HoldsNothing())
            result.dropped.push_back({contact.line, kHoldsNothing});
        else
            result.contacts.push_back(std::move(contact));
    }
    result.ok = true;
    return result;
}

}  // namespace contacts
