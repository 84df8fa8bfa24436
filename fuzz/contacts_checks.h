// What the contacts fuzz targets check of whatever ReadContacts makes of a file: records a
// store may hold, and writers whose files read back to the same entries unless they say.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "contacts.h"

namespace contacts_checks {

[[noreturn]] inline void Fail(const char* what, const std::string& detail = "")
{
    std::fprintf(stderr, "contacts: %s %s\n", what, detail.c_str());
    std::abort();
}

template <size_t N>
std::string Field(const char (&text)[N], const char* name)
{
    const void* end = std::memchr(text, 0, N);
    if (!end)
        Fail("a text runs past its field:", name);
    return std::string(text, static_cast<const char*>(end) - text);
}

// The fields a contacts file holds, as one comparable text.
inline std::string Entry(const PhoneBookRecord& record)
{
    std::string entry = Field(record.recordId, "record ID") + "|" + Field(record.lastName, "last name") + "|" +
                        Field(record.firstName, "first name") + "|" + Field(record.company, "company") + "|" +
                        Field(record.comments, "comments") + "|" + std::to_string(record.currentPhone);
    for (int i = 0; i < record.phoneCount; ++i) {
        const PhoneEntry& phone = record.phones[i];
        entry += "|" + Field(phone.number, "number") + "," + std::to_string(phone.typeCode) + "," +
                 Field(phone.location, "location");
    }
    return entry;
}

inline void CheckRecords(const contacts::ReadResult& read)
{
    std::set<std::string> ids;
    for (const contacts::Contact& contact : read.contacts) {
        const PhoneBookRecord& record = contact.record;
        if (record.phoneCount > PHONEBOOK_MAX_PHONES || (record.currentPhone && record.currentPhone >= record.phoneCount))
            Fail("a phone count or current phone out of range");
        for (int i = 0; i < record.phoneCount; ++i) {
            uint16_t type = record.phones[i].typeCode;
            if (type > 10 && type != 100 && type != 200)
                Fail("an unknown type code", std::to_string(type));
            if (!record.phones[i].number[0])
                Fail("an empty number");
        }
        std::string id = Field(record.recordId, "record ID");
        if (id.empty() || !ids.insert(id).second)
            Fail("an empty or repeated record ID:", id);
        Entry(record);
    }
}

// A file written from the records reads back to the same entries, or the writer says why.
inline void CheckRoundTrip(const contacts::ReadResult& read, const char* format,
                    std::string (*write)(const std::vector<PhoneBookRecord>&, std::vector<std::string>*))
{
    std::vector<PhoneBookRecord> records;
    for (const contacts::Contact& contact : read.contacts)
        records.push_back(contact.record);
    std::vector<std::string> notes;
    std::string file = write(records, &notes);
    // A vCard file of no cards is empty, and an empty file holds no contacts.
    if (records.empty() && file.empty())
        return;
    contacts::ReadResult back = contacts::ReadContacts(file);
    if (!back.ok || back.contacts.size() != records.size())
        Fail("a written file does not read back:", std::string(format) + ": " + back.error);
    if (!notes.empty())
        return;
    for (size_t i = 0; i < records.size(); ++i) {
        if (Entry(records[i]) != Entry(back.contacts[i].record))
            Fail("an entry read back otherwise, and no note said so:",
                 std::string(format) + ": " + Entry(records[i]) + " became " + Entry(back.contacts[i].record));
    }
}

inline void Check(const uint8_t* data, size_t size, contacts::Format format)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (contacts::Sniff(bytes) != format)
        return;
    contacts::ReadResult read = contacts::ReadContacts(bytes);
    if (!read.ok) {
        if (read.error.empty())
            Fail("a failed read that does not say why");
        return;
    }
    CheckRecords(read);
    CheckRoundTrip(read, "CSV", contacts::WriteCsv);
    CheckRoundTrip(read, "vCard", contacts::WriteVcard);
}

}  // namespace contacts_checks
