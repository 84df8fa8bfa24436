// The backend over a contacts file: the whole file read into records, every order built
// at once, every change refused.
#include "contacts/contacts_store.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "contacts.h"
#include "dirstore.h"
#include "file_bytes.h"
#include "messages.h"
#include "core/positions.h"
#include "core/record_keys.h"

namespace dirstore {
namespace {

// Enough to see a vCard's first line or a CSV's header row.
constexpr DWORD kSniffBytes = 64 * 1024;

// Row ids 1..count of records in a tag's order.
std::vector<int64_t> Sorted(const std::vector<PhoneBookRecord>& records, Order order)
{
    // Keys are worked out once per record and kept in step with records, so the indexes TagOrder
    // returns fit both. They count from 0 and row ids from 1, which leaves 0 free to mean no row,
    // as in FindRow.
    std::vector<RecordKeys> keys;
    keys.reserve(records.size());
    for (const PhoneBookRecord& record : records)
        keys.push_back(KeysOf(record));
    std::vector<int64_t> rowids;
    rowids.reserve(records.size());
    for (size_t index : TagOrder(keys, order))
        rowids.push_back(static_cast<int64_t>(index) + 1);
    return rowids;
}

}  // namespace

// Decides by the start of the content, not the file's name, and reads no contacts yet: records_
// stays empty until the first Begin.
std::unique_ptr<ContactsStore> ContactsStore::Open(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    if (contacts::Sniff(ReadFileStart(path, kSniffBytes)) == contacts::Format::Unknown)
        return nullptr;
    return std::make_unique<ContactsStore>(path);
}

BookState ContactsStore::Begin(bool writing)
{
    if (writing)
        Fail(DIRSTORE_READ_ONLY);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &data))
        Fail(DIRSTORE_CANNOT_OPEN);
    // Each high half is widened before the shift, since shifting a 32-bit DWORD by 32 is
    // undefined.
    uint64_t written = uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    uint64_t size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    // The two shifts rotate the size left by 40 bits, so none of its bits are lost: size 3 gives 3
    // << 40, and 16 MiB (1 << 24) gives 1. The result has no order in time, so revisions may only
    // be compared for equality.
    int64_t revision = static_cast<int64_t>(written ^ (size << 40) ^ (size >> 24));
    if (!loaded_ || revision != revision_) {
        // Taken before the read: a change during it is seen by the next call.
        Load(ReadFileStart(path_, UINT64_MAX));
        // Set only once Load has returned: when it throws, the next Begin tries the file again.
        revision_ = revision;
        loaded_ = true;
    }
    return {revision_, 0};
}

void ContactsStore::Load(const std::string& bytes)
{
    contacts::ReadResult read = contacts::ReadContacts(bytes);
    if (!read.ok) {
        // The reader's line and fault go into the message, as pbook shows them.
        NoteDriverWords(read.error, Speaker::ContactsFile);
        Fail(read.refused ? DIRSTORE_NOT_PHONE_BOOK : DIRSTORE_DAMAGED);
    }
    std::vector<PhoneBookRecord> inFile;
    inFile.reserve(read.contacts.size());
    for (const contacts::Contact& contact : read.contacts)
        inFile.push_back(contact.record);
    // Records are moved into record ID order, so row ids follow that tag. IDs C, A, B in the file
    // sort as 2, 3, 1 and are stored as A, B, C, rows 1, 2, 3; the RecordId and Physical orders
    // are then the same plain count.
    std::vector<PhoneBookRecord> records;
    records.reserve(inFile.size());
    for (int64_t rowid : Sorted(inFile, Order::RecordId))
        records.push_back(inFile[rowid - 1]);

    std::vector<int64_t> physical(records.size());
    std::iota(physical.begin(), physical.end(), 1);
    orders_[static_cast<size_t>(Order::RecordId)] = physical;
    orders_[static_cast<size_t>(Order::Physical)] = std::move(physical);
    orders_[static_cast<size_t>(Order::Name)] = Sorted(records, Order::Name);
    orders_[static_cast<size_t>(Order::Company)] = Sorted(records, Order::Company);
    // Moved last, because the Name and Company sorts above still read records.
    records_ = std::move(records);
}

void ContactsStore::List(Order order, Field first, Field second, BufferedListing& listing)
{
    for (int64_t rowid : orders_[static_cast<size_t>(order)]) {
        const PhoneBookRecord& record = records_[rowid - 1];
        RecordKeys keys = KeysOf(record);
        std::string_view a = FieldKey(keys, first);
        std::string_view b = FieldKey(keys, second);
        // The 0 is the mark, which no row here carries. The record is passed by address and stays
        // in place until the next Load replaces records_.
        listing.Add(rowid, 0, a.data(), a.size(), b.data(), b.size(), &record);
    }
}

bool ContactsStore::ReadRow(int64_t row, StoredRow* stored)
{
    if (row < 1 || static_cast<size_t>(row) > records_.size())
        return false;
    stored->record = records_[row - 1];
    RecordKeys keys = KeysOf(stored->record);
    // Same sequence as StoredRow::keys: record ID, last name, first name, company.
    const std::string_view texts[] = {keys.recordId, keys.lastName, keys.firstName, keys.company};
    for (size_t i = 0; i < 4; ++i)
        stored->keys[i] = std::string(texts[i]);
    stored->checksummed = false;
    stored->marked = false;
    return true;
}

int64_t ContactsStore::FindRow(std::string_view recordId)
{
    // Goes through the rows in record ID order, so of several equal IDs the lowest row is
    // returned.
    for (size_t i = 0; i < records_.size(); ++i) {
        if (KeyText(records_[i].recordId) == recordId)
            return static_cast<int64_t>(i + 1);
    }
    return 0;
}

void ContactsStore::CheckIntegrity()
{
    // Works on its own copy of the bytes and leaves records_, orders_ and revision_ alone. Unlike
    // Load, it reports a refused file as damaged too.
    std::string bytes = ReadFileStart(path_, UINT64_MAX);
    contacts::ReadResult read = contacts::ReadContacts(bytes);
    if (!read.ok) {
        NoteDriverWords(read.error, Speaker::ContactsFile);
        Fail(DIRSTORE_DAMAGED);
    }
}

}  // namespace dirstore
