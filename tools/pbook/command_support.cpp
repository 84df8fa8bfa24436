// Naming, reading and complaining, shared by the commands.
#include "command_support.h"

#include "console.h"
#include "contacts.h"
#include "dirstore.h"
#include "files.h"
#include "text.h"

namespace pbook {

void Complain(const FileName& file, const std::string& what)
{
    Err("pbook: " + file.shown + ": " + what);
}

namespace {

// The store's words for a contacts file, made plain: the reader's own line and fault, and
// what read-only means for such a file.
bool ContactsFileWords(const FileName& file, WORD status, std::string* words)
{
    // Any other status keeps the store's words, and the file is not opened for it.
    if (status != DIRSTORE_DAMAGED && status != DIRSTORE_NOT_PHONE_BOOK && status != DIRSTORE_READ_ONLY)
        return false;
    std::string bytes, reason;
    if (!ReadFileBytes(file, &bytes, &reason) || contacts::Sniff(bytes) == contacts::Format::Unknown)
        return false;
    // Settled before the parsing below, since a read-only status needs no fault in the file's
    // content to explain it.
    if (status == DIRSTORE_READ_ONLY) {
        *words = "a CSV or vCard file of contacts opens read-only: import it into a phone book to change it";
        return true;
    }
    // The file is parsed again just to get the reader's error; if it parses well, there is none to
    // show and the store's words stand.
    contacts::ReadResult read = contacts::ReadContacts(bytes);
    if (read.ok)
        return false;
    *words = read.error;
    return true;
}

}  // namespace

void ComplainStatus(const FileName& file, WORD status)
{
    std::string words;
    Complain(file, ContactsFileWords(file, status, &words) ? words : StatusText(status));
}

bool RequireReadableFile(const FileName& file)
{
    DWORD attributes = GetFileAttributesW(file.wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        Complain(file, "no such file");
        return false;
    }
    // The && stops at the first failure, so the user gets one complaint, not two.
    return RequireNoFolder(file) && RequireStoreName(file);
}

bool RequireNoFolder(const FileName& file)
{
    DWORD attributes = GetFileAttributesW(file.wide.c_str());
    // A missing name passes, because export calls this for a file it may be about to create.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    Complain(file, "is a folder, not a file");
    return false;
}

bool RequireStoreName(const FileName& book)
{
    // MakeFileName leaves ansi empty when a character does not fit the ANSI code page.
    if (!book.ansi.empty())
        return true;
    Complain(book, "the name holds characters the phone book store cannot take");
    return false;
}

bool RequireExistingBook(const FileName& book)
{
    return RequireReadableFile(book);
}

bool ReadRecords(const FileName& book, std::vector<PhoneBookRecord>* records, Progress* progress)
{
    BookContents contents;
    WORD status = ReadBook(book, &contents, progress);
    // ReadBook succeeds even with unreadable entries; RecordsOf turns the first of them into a
    // failure. The records before it are then already in the vector, so callers must not use it
    // after false.
    if (status == DIRSTORE_OK)
        status = RecordsOf(contents, records);
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return false;
    }
    return true;
}

bool ToRecordText(const std::wstring& wide, std::string* text)
{
    // The text is set even when the result is false, so the result must be tested before the text
    // is used.
    bool lossless = false;
    *text = Utf8ToCp1252(ToUtf8(wide), &lossless);
    return lossless;
}

bool ToRecordId(const std::wstring& wide, std::string* recordId)
{
    // The strict comparison leaves at least one byte of the field for a terminating null.
    return ToRecordText(wide, recordId) && recordId->size() < sizeof(PhoneBookRecord::recordId);
}

}  // namespace pbook
