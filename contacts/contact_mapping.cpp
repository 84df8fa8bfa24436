// Contacts into phone book records.
#include "contact_mapping.h"

#include <algorithm>
#include <cstring>

#include "code_page.h"
#include "record_defaults.h"
#include "record_id_rule.h"

namespace contacts {
namespace {

// Line breaks of any kind as the record keeps them in its comments (CRLF), or as blanks.
std::string WithLineBreaks(std::string_view text, const char* lineBreak, bool* changed)
{
    // CRLF, a lone CR and a lone LF each count as one break, so "a\r\n\nb" has two. *changed is
    // set even where the text already had CRLF; SetText looks at it only for single-line fields.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out += lineBreak;
        *changed = true;
    }
    return out;
}

// Holds a pointer to the contact without owning it, so the contact must outlive the mapper and
// stay where it is.
class Mapper {
public:
    explicit Mapper(Contact* contact) : contact_(contact) {}

    // Sets field (size bytes with its terminator) to the text, telling what changed.
    void SetText(char* field, size_t size, std::string_view utf8, const std::string& what, bool multiline = false)
    {
        // The steps depend on their order. Breaks are replaced first because CRLF may lengthen the
        // text, and the cut comes after the conversion because the field's size counts 1252 bytes,
        // one for each character, not UTF-8 bytes. A field of 20 bytes takes 19 characters.
        bool broken = false;
        std::string text = WithLineBreaks(utf8, multiline ? "\r\n" : " ", &broken);
        if (broken && !multiline)
            Note("line breaks in the " + what + " became blanks");
        AnsiText ansi = Utf8ToAnsi(text);
        for (const std::string& lost : ansi.lost)
            Note("'" + lost + "' in the " + what + " became '?'");
        if (ansi.invalid)
            Note("bytes that are not UTF-8 in the " + what + " became '?'");
        if (ansi.text.size() > size - 1) {
            ansi.text.resize(size - 1);
            // Half a line break is none.
            if (multiline && ansi.text.back() == '\r')
                ansi.text.pop_back();
            Note(what + " cut to " + std::to_string(size - 1) + " characters");
        }
        // Clearing the whole field first supplies the terminator and removes what the default
        // record had put there.
        std::memset(field, 0, size);
        std::memcpy(field, ansi.text.data(), ansi.text.size());
    }

    void Note(std::string sentence) { contact_->notes.push_back(std::move(sentence)); }

private:
    Contact* contact_;
};

template <size_t N>
bool IsEmpty(const char (&field)[N])
{
    return field[0] == '\0';
}

}  // namespace

// The record is zeroed, then given the defaults, then overwritten with what the contact has, so
// fields the contact does not cover keep their defaults.
Contact MapContact(const RawContact& raw)
{
    Contact contact;
    contact.line = raw.line;
    PhoneBookRecord& record = contact.record;
    std::memset(&record, 0, sizeof record);
    records::FillDefaultRecord(&record, records::kDefaultTexts);
    // The notes read with the contact are copied before the mapper is made; copied later, they
    // would replace the notes it adds.
    contact.notes = raw.notes;
    Mapper mapper(&contact);

    std::string lastName = raw.lastName;
    std::string firstName = raw.firstName;
    // A company's own entry often repeats the company as its name.
    if (lastName.empty() && firstName.empty() && raw.fullName != raw.company) {
        std::string_view full = Trim(raw.fullName);
        // The last word becomes the last name and the rest the first name: "One Two Three" gives
        // "Three" and "One Two". Without a blank the whole text is the last name and the first
        // name stays empty.
        size_t blank = full.find_last_of(' ');
        lastName = full.substr(blank == std::string_view::npos ? 0 : blank + 1);
        firstName = Trim(full.substr(0, blank == std::string_view::npos ? 0 : blank));
    }
    mapper.SetText(record.lastName, sizeof record.lastName, lastName, "last name");
    mapper.SetText(record.firstName, sizeof record.firstName, firstName, "first name");
    mapper.SetText(record.company, sizeof record.company, raw.company, "company");
    mapper.SetText(record.comments, sizeof record.comments, raw.comments, "comments", true);

    size_t count = std::min<size_t>(raw.phones.size(), PHONEBOOK_MAX_PHONES);
    if (raw.phones.size() > count) {
        // The numbers that do not fit are written out in the note, so that they are not lost
        // unseen.
        std::string left;
        for (size_t i = count; i < raw.phones.size(); ++i)
            left += (i > count ? ", " : "") + raw.phones[i].number;
        mapper.Note("9th and later numbers left out: " + left);
    }
    record.phoneCount = static_cast<uint16_t>(count);
    // An index into phones, counted from 0. It stays 0 unless a kept number is marked as
    // preferred; of several, the first wins.
    record.currentPhone = 0;
    bool preferred = false;
    for (size_t i = 0; i < count; ++i) {
        const RawPhone& phone = raw.phones[i];
        PhoneEntry& entry = record.phones[i];
        std::string which = "number " + std::to_string(i + 1);
        mapper.SetText(entry.number, sizeof entry.number, phone.number, which);
        mapper.SetText(entry.location, sizeof entry.location, phone.location, "location of " + which);
        entry.typeCode = phone.typeCode;
        if (phone.preferred && !preferred) {
            record.currentPhone = static_cast<uint16_t>(i);
            preferred = true;
        }
    }
    // Without numbers the loop above writes no phone entry, so a default location would be left
    // standing beside an empty number.
    if (count == 0)
        std::memset(record.phones[0].location, 0, sizeof record.phones[0].location);

    contact.recordIdFromFile = !raw.recordId.empty();
    if (contact.recordIdFromFile) {
        mapper.SetText(record.recordId, sizeof record.recordId, raw.recordId, "record ID");
    } else {
        // The default ID is cleared so that the IsEmpty test below sees only what the proposal
        // produced. The proposal reads the names from the record, already converted and cut, so
        // this has to follow the SetText calls for them. If it yields nothing, the default ID
        // comes back.
        std::memset(record.recordId, 0, sizeof record.recordId);
        records::MakeRecordIdProposal(record.lastName, record.firstName, record.company, record.recordId);
        if (IsEmpty(record.recordId))
            mapper.SetText(record.recordId, sizeof record.recordId, records::kDefaultTexts.recordId, "record ID");
    }
    return contact;
}

}  // namespace contacts
