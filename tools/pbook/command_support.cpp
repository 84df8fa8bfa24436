// Naming, reading and complaining, shared by the commands.
#include "command_support.h"

#include "console.h"
#include "dirstore.h"
#include "text.h"

namespace pbook {

void Complain(const FileName& file, const std::string& what)
{
    Err("pbook: " + file.shown + ": " + what);
}

void ComplainStatus(const FileName& file, WORD status)
{
    Complain(file, StatusText(status));
}

bool RequireStoreName(const FileName& book)
{
    if (!book.ansi.empty())
        return true;
    Complain(book, "the name holds characters the phone book store cannot take");
    return false;
}

bool RequireExistingBook(const FileName& book)
{
    if (!FileExists(book)) {
        Complain(book, "no such phone book");
        return false;
    }
    return RequireStoreName(book);
}

bool ReadRecords(const FileName& book, std::vector<PhoneBookRecord>* records, Progress* progress)
{
    BookContents contents;
    WORD status = ReadBook(book, &contents, progress);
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
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], length, nullptr, nullptr);
    bool lossless = false;
    *text = Utf8ToCp1252(utf8, &lossless);
    return lossless;
}

}  // namespace pbook
