// What the writers share, and the notes on what a format loses, found by reading the
// written file back and comparing each entry with what it was.
#include "written_records.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "contacts.h"
#include "raw_contact.h"

namespace contacts {
namespace {

// What a note calls a record: its ID, or for a record without one its place in the caller's list
// counted from 1, so index 2 gives "entry 3".
std::string Name(const PhoneBookRecord& record, size_t index)
{
    std::string id = FieldUtf8(record.recordId);
    return id.empty() ? "entry " + std::to_string(index + 1) : id;
}

bool SameText(const char* a, const char* b, size_t size)
{
    // Compares only up to the terminators: stale bytes after them don't make two texts differ.
    return FieldText(a, size) == FieldText(b, size);
}

template <size_t N>
bool SameField(const char (&a)[N], const char (&b)[N])
{
    return SameText(a, b, N);
}

// The record with every text zero past its terminator, so that bytes no one reads do
// not count as a difference.
PhoneBookRecord Tidied(const PhoneBookRecord& record)
{
    // Works on a copy, so the caller's record keeps its bytes.
    PhoneBookRecord tidy = record;
    auto clear = [](char* field, size_t size) {
        size_t length = FieldText(field, size).size();
        // FieldText gives at most size - 1, so at least the last byte is cleared. In a field of 8
        // bytes holding "ab", the 6 bytes from offset 2 become zero.
        std::memset(field + length, 0, size - length);
    };
    // Only texts that NoteRecord doesn't compare with SameField are cleared. A range given to
    // SameBytes must not take in the others, or their stale bytes would count as a loss.
    clear(tidy.emulationFile, sizeof tidy.emulationFile);
    clear(tidy.protocolName, sizeof tidy.protocolName);
    clear(tidy.protocolSettings, sizeof tidy.protocolSettings);
    clear(tidy.functionKeyFile, sizeof tidy.functionKeyFile);
    clear(tidy.startupScript, sizeof tidy.startupScript);
    return tidy;
}

// Compares the bytes from offset from up to, but not including, to. The offsets must not be
// swapped: to - from is unsigned and would wrap to a huge length.
bool SameBytes(const PhoneBookRecord& a, const PhoneBookRecord& b, size_t from, size_t to)
{
    return std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from, to - from) == 0;
}

std::string TypeName(uint16_t typeCode)
{
    // The named codes are tested before the range, so one that also lies within kConnectionTypes
    // keeps its name.
    if (typeCode == kFaxType)
        return "fax";
    if (typeCode == kVoiceType)
        return "voice";
    if (typeCode == kDataType)
        return "data";
    if (typeCode <= kConnectionTypes)
        return "connection type " + std::to_string(typeCode);
    return "code " + std::to_string(typeCode);
}

void NoteRecord(const PhoneBookRecord& written, const PhoneBookRecord& read, const char* format,
                const std::string& name, std::vector<std::string>* notes)
{
    auto note = [&](const std::string& sentence) { notes->push_back(name + ": " + sentence); };
    if (!SameField(written.recordId, read.recordId))
        note("the record ID reads back as '" + FieldUtf8(read.recordId) + "'");
    if (!SameField(written.lastName, read.lastName))
        note("the last name reads back as '" + FieldUtf8(read.lastName) + "'");
    if (!SameField(written.firstName, read.firstName))
        note("the first name reads back as '" + FieldUtf8(read.firstName) + "'");
    if (!SameField(written.company, read.company))
        note("the company reads back as '" + FieldUtf8(read.company) + "'");
    if (!SameField(written.comments, read.comments))
        note("the comments do not read back the same");

    // The count comes from the record and may exceed the array, so it is capped before it bounds
    // the loop.
    size_t count = std::min<size_t>(written.phoneCount, PHONEBOOK_MAX_PHONES);
    if (written.phoneCount > PHONEBOOK_MAX_PHONES)
        note("a count of " + std::to_string(written.phoneCount) + " numbers: only 8 written");
    std::vector<const PhoneEntry*> phones = WrittenPhones(written);
    // i walks the record's numbers and kept those the file holds. With "555", an empty number and
    // "777", i = 1 is noted as left out and kept stays 1, so "777" at i = 2 is compared with
    // read.phones[1].
    for (size_t i = 0, kept = 0; i < count; ++i) {
        const PhoneEntry& phone = written.phones[i];
        std::string which = "number " + std::to_string(i + 1);
        // WrittenPhones points into this same record, so a number is recognised by its address.
        // The bound comes first because empty numbers at the end find the list used up.
        if (kept >= phones.size() || phones[kept] != &phone) {
            note(which + " is empty and left out");
            continue;
        }
        if (kept >= read.phoneCount) {
            note(which + " does not read back");
        } else {
            const PhoneEntry& back = read.phones[kept];
            if (!SameField(phone.number, back.number))
                note(which + " reads back as '" + FieldUtf8(back.number) + "'");
            // The code is compared as the record has it, not as WrittenType would turn it, so a
            // type the format had to change is noted.
            if (phone.typeCode != back.typeCode)
                note("the type of " + which + " (" + TypeName(phone.typeCode) + ") reads back as " +
                     TypeName(back.typeCode));
            if (!SameField(phone.location, back.location))
                note("the location of " + which + " reads back as '" + FieldUtf8(back.location) + "'");
        }
        // Advances even after a number that didn't read back, so that later ones keep their
        // places.
        ++kept;
    }
    size_t current = 0;
    // The position shifts when empty numbers drop out: with currentPhone 2 and only the second
    // number empty, the file should give 1. WrittenCurrent must run first, as it fills current.
    if (written.currentPhone != 0 && (!WrittenCurrent(written, &current) || current != read.currentPhone))
        note("the current number is not kept");

    PhoneBookRecord tidyWritten = Tidied(written);
    PhoneBookRecord tidyRead = Tidied(read);
    // The ranges follow the order of the fields in PhoneBookRecord: moving a field there can
    // change which note covers it.
    if (!SameBytes(tidyWritten, tidyRead, offsetof(PhoneBookRecord, hostWord883), offsetof(PhoneBookRecord, hostArea2)))
        note(std::string("the connection and transfer settings are not kept in a ") + format +
             " file: they read back as the defaults");
    if (!SameBytes(tidyWritten, tidyRead, offsetof(PhoneBookRecord, hostArea1), offsetof(PhoneBookRecord, comments)) ||
        !SameBytes(tidyWritten, tidyRead, offsetof(PhoneBookRecord, hostArea2), sizeof(PhoneBookRecord)))
        note(std::string("the host's own data is not kept in a ") + format + " file");
}

}  // namespace

std::string_view FieldText(const char* field, size_t size)
{
    // The last byte is left out of the search, so a full field without a terminator loses it:
    // "ABCD" in 4 bytes gives "ABC". A size of 0 would wrap. The view points into the field and
    // must not outlive it.
    const void* end = std::memchr(field, 0, size - 1);
    return {field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size - 1};
}

std::vector<const PhoneEntry*> WrittenPhones(const PhoneBookRecord& record)
{
    std::vector<const PhoneEntry*> phones;
    size_t count = std::min<size_t>(record.phoneCount, PHONEBOOK_MAX_PHONES);
    for (size_t i = 0; i < count; ++i) {
        const PhoneEntry& phone = record.phones[i];
        // A number that trims to nothing counts as empty. The pointers lead into the record, so it
        // must outlive the list.
        if (!Trim(FieldText(phone.number, sizeof phone.number)).empty())
            phones.push_back(&phone);
    }
    return phones;
}

bool WrittenCurrent(const PhoneBookRecord& record, size_t* position)
{
    // Checked before currentPhone indexes the array. On false, position is left untouched.
    if (record.currentPhone >= PHONEBOOK_MAX_PHONES)
        return false;
    std::vector<const PhoneEntry*> phones = WrittenPhones(record);
    for (size_t i = 0; i < phones.size(); ++i) {
        if (phones[i] == &record.phones[record.currentPhone]) {
            *position = i;
            return true;
        }
    }
    return false;
}

uint16_t WrittenType(uint16_t typeCode)
{
    // Relies on kConnectionTypes < kFaxType < kVoiceType. Codes between the first two become data,
    // those from kFaxType to just below kVoiceType become fax, and higher ones voice.
    if (typeCode <= kConnectionTypes)
        return typeCode;
    if (typeCode < kFaxType)
        return kDataType;
    return typeCode < kVoiceType ? kFaxType : kVoiceType;
}

bool HoldsNothing(const PhoneBookRecord& record)
{
    // The texts aren't trimmed here, unlike the numbers, so a name of one space is enough to keep
    // a record. Connection settings and host data don't count.
    return FieldText(record.recordId, sizeof record.recordId).empty() &&
           FieldText(record.lastName, sizeof record.lastName).empty() &&
           FieldText(record.firstName, sizeof record.firstName).empty() &&
           FieldText(record.company, sizeof record.company).empty() &&
           FieldText(record.comments, sizeof record.comments).empty() && WrittenPhones(record).empty();
}

std::vector<const PhoneBookRecord*> RecordsToWrite(const std::vector<PhoneBookRecord>& records,
                                                   std::vector<std::string>* notes)
{
    std::vector<const PhoneBookRecord*> written;
    for (size_t i = 0; i < records.size(); ++i) {
        if (HoldsNothing(records[i])) {
            if (notes)
                notes->push_back(Name(records[i], i) + ": nothing to write (no ID, names, comments or numbers)");
            continue;
        }
        // Points into records, which must not be resized or moved while the list is in use.
        written.push_back(&records[i]);
    }
    return written;
}

void NoteLosses(const std::vector<PhoneBookRecord>& records, const std::vector<const PhoneBookRecord*>& written,
                const std::string& file, const char* format, std::vector<std::string>* notes)
{
    // A vCard file of no cards is empty: nothing that could be read back.
    if (!notes || written.empty())
        return;
    // Reads by file name, so the writer must have finished the file before this call.
    ReadResult back = ReadContacts(file);
    // Records are paired by position alone, so with differing counts the comparisons could pair
    // different entries.
    if (!back.ok || back.contacts.size() != written.size()) {
        notes->push_back(std::string("the ") + format + " file does not read back: " + back.error);
        return;
    }
    // Each pointer must lead into records, as its distance from the start gives the original
    // index: if the second record was left out, the third is still named "entry 3" when it has no
    // ID.
    for (size_t i = 0; i < written.size(); ++i)
        NoteRecord(*written[i], back.contacts[i].record, format,
                   Name(*written[i], static_cast<size_t>(written[i] - records.data())), notes);
}

}  // namespace contacts
