// Reading a whole file of contacts: which format, its contacts as records, unique IDs.
#include <cstring>
#include <set>

#include "code_page.h"
#include "contact_mapping.h"
#include "contacts.h"
#include "raw_contact.h"

namespace contacts {

Format Sniff(std::string_view bytes)
{
    if (IsVcard(bytes))
        return Format::Vcard;
    return IsCsvHeader(bytes) ? Format::Csv : Format::Unknown;
}

std::string MakeUniqueId(const std::string& id, const std::function<bool(const std::string&)>& taken)
{
    std::string base = id.substr(0, sizeof(PhoneBookRecord::recordId) - 1);
    if (!taken(base))
        return base;
    uint64_t first = 1;
    for (size_t digits = 1; digits < sizeof(PhoneBookRecord::recordId); ++digits, first *= 10) {
        std::string kept = base.substr(0, base.size() > digits ? base.size() - digits : 0);
        for (uint64_t n = first; n < first * 10; ++n) {
            std::string candidate = kept + std::to_string(n);
            if (!taken(candidate))
                return candidate;
        }
    }
    return base;
}

ReadResult ReadContacts(std::string_view bytes)
{
    ReadResult result;
    Format format = Sniff(bytes);
    if (format == Format::Unknown) {
        result.error = "not a CSV or vCard file of contacts";
        return result;
    }
    RawRead raw = format == Format::Csv ? ReadCsv(bytes) : ReadVcard(bytes);
    if (!raw.ok) {
        result.error = raw.error;
        return result;
    }
    std::set<std::string> ids;
    result.contacts.reserve(raw.contacts.size());
    for (const RawContact& rawContact : raw.contacts) {
        Contact contact = MapContact(rawContact);
        std::string id(contact.record.recordId);
        std::string unique = MakeUniqueId(id, [&](const std::string& candidate) { return ids.count(candidate) > 0; });
        if (unique != id) {
            std::memset(contact.record.recordId, 0, sizeof contact.record.recordId);
            std::memcpy(contact.record.recordId, unique.data(), unique.size());
            contact.notes.push_back("record ID '" + AnsiToUtf8(id) + "' was taken, so it became '" +
                                    AnsiToUtf8(unique) + "'");
        }
        ids.insert(unique);
        result.contacts.push_back(std::move(contact));
    }
    result.ok = true;
    return result;
}

}  // namespace contacts
