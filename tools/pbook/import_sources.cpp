// Reading a source of import: contacts through the contacts library when the content is
// CSV or vCard, any other file through the store as a phone book.
#include "import_sources.h"

#include "command_support.h"
#include "commands.h"
#include "contacts.h"
#include "dirstore.h"
#include "files.h"

namespace pbook {
namespace {

// Enough of a file to tell contacts by: a header row or BEGIN:VCARD comes first.
constexpr size_t kSniffSize = 1 << 20;

int ReadContactsFile(const FileName& file, std::vector<Incoming>* entries, std::vector<DroppedRow>* dropped)
{
    std::string bytes;
    std::string reason;
    if (!ReadFileBytes(file, &bytes, &reason)) {
        Complain(file, reason);
        return kExitCannotRead;
    }
    contacts::ReadResult result = contacts::ReadContacts(bytes);
    if (!result.ok) {
        Complain(file, result.error);
        return kExitCannotRead;
    }
    for (const contacts::Dropped& row : result.dropped)
        dropped->push_back({file.shown + " line " + std::to_string(row.line), row.reason});
    for (contacts::Contact& contact : result.contacts)
        entries->push_back({contact.record, file.shown + " line " + std::to_string(contact.line),
                            std::move(contact.notes), contact.recordIdFromFile, true});
    return kExitOk;
}

int ReadPhoneBook(const FileName& file, std::vector<Incoming>* entries, Progress* progress)
{
    BookContents contents;
    WORD status = ReadBook(file, &contents, progress);
    if (status == DIRSTORE_OK) {
        std::vector<PhoneBookRecord> records;
        status = RecordsOf(contents, &records);
    }
    if (status == DIRSTORE_NOT_PHONE_BOOK) {
        Complain(file, "neither a phone book nor a CSV or vCard file of contacts");
        return kExitCannotRead;
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(file, status);
        return kExitCannotRead;
    }
    for (const BookEntry& entry : contents.entries)
        entries->push_back({entry.record, file.shown + " entry " + std::to_string(entry.position), {}, true, false});
    return kExitOk;
}

}  // namespace

int ReadSource(const FileName& file, std::vector<Incoming>* entries, std::vector<DroppedRow>* dropped,
               Progress* progress)
{
    // The store would make a new, empty book of a missing name, or of an empty file.
    if (!RequireReadableFile(file))
        return kExitCannotRead;
    std::string head;
    std::string reason;
    if (!ReadFileBytes(file, &head, &reason, kSniffSize)) {
        Complain(file, reason);
        return kExitCannotRead;
    }
    // A vCard file of no cards, as an empty book exports, is empty.
    if (head.empty())
        return kExitOk;
    if (contacts::Sniff(head) != contacts::Format::Unknown)
        return ReadContactsFile(file, entries, dropped);
    return ReadPhoneBook(file, entries, progress);
}

}  // namespace pbook
