// Reading a whole file of contacts: which format, its contacts as records, unique IDs.
#include <cstring>
#include <unordered_set>

#include "code_page.h"
#include "contact_mapping.h"
#include "contacts.h"
#include "file_text.h"
#include "raw_contact.h"

namespace contacts {

// Recognises a file's format, turns its contacts into records and renames record IDs that repeat.
// ReadContacts converts the bytes to text, picks the reader, maps each RawContact with MapContact
// and passes its ID through a UniqueIds that asks the set of IDs given out so far. Sniff makes the
// same choice, vCard before CSV, without reading the contacts.
Format Sniff(std::string_view bytes)
{
    FileText file = ReadText(bytes);
    if (IsVcard(file))
        return Format::Vcard;
    return IsCsvHeader(file) ? Format::Csv : Format::Unknown;
}

std::string UniqueIds::Make(const std::string& id)
{
    // The last byte of the field is left for the terminating zero.
    std::string base = id.substr(0, sizeof(PhoneBookRecord::recordId) - 1);
    if (!taken_(base))
        return base;
    // The counter is kept per base, so many equal IDs do not each search again from 1.
    uint64_t& next = next_.try_emplace(base, 1).first->second;
    // Seven digits after one character of the proposal are as far as an ID goes.
    for (; next < 10000000; ++next) {
        size_t digits = std::to_string(next).size();
        // The digits replace the end of the base: "SMITH" becomes "SMIT1", and at 10 "SMI10".
        std::string candidate = base.substr(0, base.size() > digits ? base.size() - digits : 0) + std::to_string(next);
        if (!taken_(candidate))
            return candidate;
    }
    return base;
}

std::string MakeUniqueId(const std::string& id, const std::function<bool(const std::string&)>& taken)
{
    return UniqueIds(taken).Make(id);
}

ReadResult ReadContacts(std::string_view bytes)
{
    ReadResult result;
    FileText file = ReadText(bytes);
    Format format = IsVcard(file) ? Format::Vcard : IsCsvHeader(file) ? Format::Csv : Format::Unknown;
    if (format == Format::Unknown) {
        result.refused = true;
        result.error = "not a CSV or vCard file of contacts";
        return result;
    }
    RawRead raw = format == Format::Csv ? ReadCsv(file) : ReadVcard(file);
    // Taken before the check, so contacts dropped ahead of a failure are still reported.
    result.dropped = std::move(raw.dropped);
    if (!raw.ok) {
        result.refused = raw.refused;
        result.error = raw.error;
        return result;
    }
    std::unordered_set<std::string> ids;
    UniqueIds unique([&](const std::string& candidate) { return ids.count(candidate) > 0; });
    result.contacts.reserve(raw.contacts.size());
    for (const RawContact& rawContact : raw.contacts) {
        Contact contact = MapContact(rawContact);
        std::string id(contact.record.recordId);
        std::string made = unique.Make(id);
        if (made != id) {
            // Clearing the whole field also supplies the terminating zero, which memcpy does not
            // copy.
            std::memset(contact.record.recordId, 0, sizeof contact.record.recordId);
            std::memcpy(contact.record.recordId, made.data(), made.size());
            contact.notes.push_back("record ID '" + AnsiToUtf8(id) + "' was taken, so it became '" +
                                    AnsiToUtf8(made) + "'");
        }
        ids.insert(made);
        result.contacts.push_back(std::move(contact));
    }
    result.ok = true;
    return result;
}

}  // namespace contacts
