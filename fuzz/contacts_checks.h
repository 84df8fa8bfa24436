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

// The UTF-16 form (little-endian with a mark, or big-endian without) of a text that is all
// well-formed UTF-8; false for any other text.
inline bool Utf16Of(std::string_view utf8, bool little, bool mark, std::string* out)
{
    out->clear();
    if (mark)
        *out = little ? "\xFF\xFE" : "\xFE\xFF";
    auto unit = [&](uint32_t u) {
        char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        *out += little ? low : high;
        *out += little ? high : low;
    };
    for (size_t i = 0; i < utf8.size();) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
        size_t length = byte(0) < 0x80 ? 1 : byte(0) >= 0xC2 && byte(0) <= 0xDF ? 2 : byte(0) >= 0xE0 && byte(0) <= 0xEF ? 3
                        : byte(0) >= 0xF0 && byte(0) <= 0xF4 ? 4 : 0;
        if (!length || i + length > utf8.size())
            return false;
        uint32_t c = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((byte(k) & 0xC0) != 0x80)
                return false;
            c = c << 6 | (byte(k) & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0)
            return false;
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
        i += length;
    }
    return true;
}

inline std::vector<std::string> Entries(const contacts::ReadResult& read)
{
    std::vector<std::string> entries;
    for (const contacts::Contact& contact : read.contacts)
        entries.push_back(Entry(contact.record));
    return entries;
}

// A UTF-8 file reads the same in UTF-16 of either byte order, marked or not. A declared
// character set is not UTF-16's business: such files are left out.
inline void CheckUtf16(std::string_view bytes, const contacts::ReadResult& read)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::string lower(bytes);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.find("charset") != std::string::npos)
        return;
    for (bool little : {true, false}) {
        std::string utf16;
        // Without a mark, UTF-16 is known by the zeros of ASCII text: a file of other
        // letters needs its mark.
        if (!Utf16Of(bytes, little, little, &utf16))
            return;
        contacts::ReadResult again = contacts::ReadContacts(utf16);
        if (again.ok != read.ok && little)
            Fail("UTF-16 reads otherwise than UTF-8:", again.error + " / " + read.error);
        if (again.ok && read.ok && Entries(again) != Entries(read))
            Fail("UTF-16 entries differ from UTF-8 ones");
    }
}

inline void Check(const uint8_t* data, size_t size, contacts::Format format)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (contacts::Sniff(bytes) != format)
        return;
    contacts::ReadResult read = contacts::ReadContacts(bytes);
    CheckUtf16(bytes, read);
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
