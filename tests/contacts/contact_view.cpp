// Contacts as the tests compare them.
#include "contact_view.h"

#include <algorithm>
#include <cstring>

#include "record_defaults.h"

namespace {

// Turns the fixed-size char fields of a PhoneBookRecord into plain strings that tests can compare
// with ==, and back. ViewOf converts one record, and ViewsOf and NotesOf run over a whole
// ReadResult in its order. RecordOf goes the other way: it starts from the default record and
// overwrites just what a ContactView holds. The stream operators give GoogleTest readable text
// when a comparison of views fails.
template <size_t N>
std::string Text(const char (&field)[N])
{
    // strnlen stops at the field's end, so a text that fills all N bytes without a terminator is
    // still read within bounds.
    return std::string(field, strnlen(field, N));
}

template <size_t N>
void SetText(char (&field)[N], const std::string& text)
{
    // Clearing the whole field first leaves zeros after the text, which whole-record memcmp checks
    // rely on; copying at most N - 1 bytes keeps the last one as terminator.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const PhoneView& phone)
{
    return out << "{" << phone.number << " " << phone.typeCode << " '" << phone.location << "'}";
}

std::ostream& operator<<(std::ostream& out, const ContactView& contact)
{
    out << "{id '" << contact.recordId << "', last '" << contact.lastName << "', first '" << contact.firstName
        << "', company '" << contact.company << "', comments '" << contact.comments << "', phones";
    for (const PhoneView& phone : contact.phones)
        out << " " << phone;
    return out << ", current " << contact.currentPhone << "}";
}

ContactView ViewOf(const PhoneBookRecord& record)
{
    ContactView view{Text(record.recordId), Text(record.lastName), Text(record.firstName), Text(record.company),
                     Text(record.comments), {}, record.currentPhone};
    // phoneCount comes from the record, so the array's size bounds the loop as well.
    for (int i = 0; i < record.phoneCount && i < PHONEBOOK_MAX_PHONES; ++i)
        view.phones.push_back({Text(record.phones[i].number), record.phones[i].typeCode, Text(record.phones[i].location)});
    return view;
}

std::vector<ContactView> ViewsOf(const contacts::ReadResult& read)
{
    std::vector<ContactView> views;
    for (const contacts::Contact& contact : read.contacts)
        views.push_back(ViewOf(contact.record));
    return views;
}

std::vector<std::string> NotesOf(const contacts::ReadResult& read)
{
    std::vector<std::string> notes;
    for (const contacts::Contact& contact : read.contacts)
        notes.insert(notes.end(), contact.notes.begin(), contact.notes.end());
    return notes;
}

PhoneBookRecord RecordOf(const ContactView& view)
{
    PhoneBookRecord record;
    // Zeroed before the defaults go in, so padding has a known value when tests compare records
    // with memcmp.
    std::memset(&record, 0, sizeof record);
    records::FillDefaultRecord(&record, records::kDefaultTexts);
    SetText(record.recordId, view.recordId);
    SetText(record.lastName, view.lastName);
    SetText(record.firstName, view.firstName);
    SetText(record.company, view.company);
    SetText(record.comments, view.comments);
    // Matters for a view without phones: the loop below then clears no location.
    std::memset(record.phones[0].location, 0, sizeof record.phones[0].location);
    record.phoneCount = static_cast<uint16_t>(view.phones.size());
    record.currentPhone = static_cast<uint16_t>(view.currentPhone);
    for (size_t i = 0; i < view.phones.size(); ++i) {
        SetText(record.phones[i].number, view.phones[i].number);
        record.phones[i].typeCode = static_cast<uint16_t>(view.phones[i].typeCode);
        SetText(record.phones[i].location, view.phones[i].location);
    }
    return record;
}
