// The store over a contacts file: the whole file read into records, every order built
// at once, every change refused.
#include "contacts_store.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "contacts.h"
#include "dirstore.h"
#include "file_bytes.h"
#include "listing.h"
#include "record_keys.h"

namespace dirstore {
namespace {

// Enough to see a vCard's first line or a CSV's header row.
constexpr DWORD kSniffBytes = 64 * 1024;

std::string_view Key(const PhoneBookRecord& record, Field field)
{
    RecordKeys keys = KeysOf(record);
    switch (field) {
    case Field::RecordId:
        return keys.recordId;
    case Field::LastName:
        return keys.lastName;
    case Field::FirstName:
        return keys.firstName;
    case Field::Company:
        return keys.company;
    default:
        return {};
    }
}

// What an order sorts a record by, compared byte by byte.
std::pair<std::string, std::string> SortKeys(const PhoneBookRecord& record, Order order)
{
    RecordKeys keys = KeysOf(record);
    switch (order) {
    case Order::RecordId:
        return {TagOrderKey(keys.recordId), ""};
    case Order::Name:
        return {TagOrderKey(keys.lastName), TagOrderKey(keys.firstName)};
    case Order::Company:
        return {TagOrderKey(keys.company), ""};
    default:
        return {};
    }
}

// Positions 1..count of records in the order; equal keys keep the records' own order.
std::vector<int64_t> Sorted(const std::vector<PhoneBookRecord>& records, Order order)
{
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(records.size());
    for (const PhoneBookRecord& record : records)
        keys.push_back(SortKeys(record, order));
    std::vector<int64_t> rowids(records.size());
    std::iota(rowids.begin(), rowids.end(), 1);
    std::stable_sort(rowids.begin(), rowids.end(), [&](int64_t a, int64_t b) { return keys[a - 1] < keys[b - 1]; });
    return rowids;
}

}  // namespace

bool ContactsStore::FileVersion::operator==(const FileVersion& other) const
{
    return size == other.size && written.dwLowDateTime == other.written.dwLowDateTime &&
           written.dwHighDateTime == other.written.dwHighDateTime;
}

std::unique_ptr<ContactsStore> ContactsStore::Open(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    if (contacts::Sniff(ReadFileStart(path, kSniffBytes)) == contacts::Format::Unknown)
        return nullptr;
    auto store = std::make_unique<ContactsStore>(path);
    store->Observe();
    // Positions are those of the book as first seen, as a native book's are.
    store->baseline_.Renew();
    return store;
}

ContactsStore::FileVersion ContactsStore::CurrentVersion() const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &data))
        Fail(DIRSTORE_CANNOT_OPEN);
    FileVersion version;
    version.size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    version.written = data.ftLastWriteTime;
    return version;
}

void ContactsStore::Observe()
{
    FileVersion current = CurrentVersion();
    if (!loaded_ || !(current == version_)) {
        // Taken before the read: a change during it is seen by the next call.
        Load(ReadFileStart(path_, UINT64_MAX));
        version_ = current;
        loaded_ = true;
        ++revision_;
    }
    baseline_.Observe(revision_);
}

void ContactsStore::Load(const std::string& bytes)
{
    contacts::ReadResult read = contacts::ReadContacts(bytes);
    if (!read.ok)
        Fail(contacts::Sniff(bytes) == contacts::Format::Unknown ? DIRSTORE_NOT_PHONE_BOOK : DIRSTORE_DAMAGED);
    std::vector<PhoneBookRecord> inFile;
    inFile.reserve(read.contacts.size());
    for (const contacts::Contact& contact : read.contacts)
        inFile.push_back(contact.record);
    std::vector<PhoneBookRecord> records;
    records.reserve(inFile.size());
    for (int64_t rowid : Sorted(inFile, Order::RecordId))
        records.push_back(inFile[rowid - 1]);

    OrderCache orders;
    std::vector<int64_t> physical(records.size());
    std::iota(physical.begin(), physical.end(), 1);
    orders.Set(Order::RecordId, physical);
    orders.Set(Order::Physical, std::move(physical));
    orders.Set(Order::Name, Sorted(records, Order::Name));
    orders.Set(Order::Company, Sorted(records, Order::Company));
    records_ = std::move(records);
    orders_ = std::move(orders);
}

void ContactsStore::Refresh()
{
    Observe();
}

void ContactsStore::Enumerate(Order order, Field first, Field second, EntryCallback callback)
{
    Observe();
    const std::vector<int64_t>& rowids = orders_.Get(order);
    Listing listing(first, second, rowids.size());
    for (int64_t rowid : rowids) {
        const PhoneBookRecord& record = records_[rowid - 1];
        std::string_view a = Key(record, first);
        std::string_view b = Key(record, second);
        listing.Add(rowid, a.data(), a.size(), b.data(), b.size());
    }
    listing.Mark({});
    baseline_.Renew();
    listed_.Listed(revision_);
    // The callback may open another book, which closes this store: nothing of it after.
    listing.Deliver(callback);
}

void ContactsStore::Read(Order order, DWORD position, PhoneBookRecord* record)
{
    Observe();
    baseline_.Require();
    const std::vector<int64_t>& rowids = orders_.Get(order);
    if (position == 0 || position > rowids.size())
        Fail(DIRSTORE_NOT_FOUND);
    *record = records_[rowids[position - 1] - 1];
}

DWORD ContactsStore::Find(const char* recordId)
{
    Observe();
    baseline_.Renew();
    std::string_view key = KeyText(recordId, sizeof(PhoneBookRecord::recordId));
    for (size_t i = 0; i < records_.size(); ++i) {
        if (KeyText(records_[i].recordId) == key)
            return static_cast<DWORD>(i + 1);
    }
    Fail(DIRSTORE_NOT_FOUND);
}

DWORD ContactsStore::Count()
{
    Observe();
    baseline_.Renew();
    return static_cast<DWORD>(records_.size());
}

void ContactsStore::Append(const PhoneBookRecord&)
{
    Fail(DIRSTORE_READ_ONLY);
}

void ContactsStore::Overwrite(DWORD, const PhoneBookRecord&)
{
    Fail(DIRSTORE_READ_ONLY);
}

void ContactsStore::Save(const char*, const PhoneBookRecord&)
{
    Fail(DIRSTORE_READ_ONLY);
}

void ContactsStore::MarkDeleted(DWORD)
{
    Fail(DIRSTORE_READ_ONLY);
}

void ContactsStore::Pack()
{
    Fail(DIRSTORE_READ_ONLY);
}

void ContactsStore::SaveAll(const PhoneBookRecord*, size_t)
{
    Fail(DIRSTORE_READ_ONLY);
}

void ContactsStore::Check()
{
    std::string bytes = ReadFileStart(path_, UINT64_MAX);
    if (!contacts::ReadContacts(bytes).ok)
        Fail(DIRSTORE_DAMAGED);
}

// The file's size and time of writing, without reading it: a file rewritten since is read
// anew by the listing that follows.
bool ContactsStore::ChangedSinceListing()
{
    return !loaded_ || !(CurrentVersion() == version_) || !listed_.CurrentAt(revision_);
}

// A file rewritten by another program is one change of everything.
void ContactsStore::ListChanges(Order, Field, Field, ChangeCallback callback)
{
    Observe();
    if (!listed_.CurrentAt(revision_)) {
        RequestRelist(callback);
        return;
    }
    baseline_.Renew();
}

}  // namespace dirstore
