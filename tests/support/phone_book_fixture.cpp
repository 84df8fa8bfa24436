// Phone books of the tests' own and the host's call into a private installation.
#include "phone_book_fixture.h"

#include <cstring>

#include "dirstore.h"
#include "marldex.h"
#include "server_book.h"

// Builds sample phone book records and gives each test a private installation to work in. SetUp
// has to run first, because the book and settings paths come from the folder of module_.
// UseServerBook changes what BookPath returns, so entries added before it stay in the local file.
// AddEntries calls the store function directly, while Select and DllNumber look their functions up
// in the loaded module.
PhoneBookRecord Entry(const char* recordId, const char* lastName, const char* firstName, const char* company)
{
    // Zeroing leaves the fields not set below empty; lstrcpynA cuts longer text to fit and keeps
    // the terminator.
    PhoneBookRecord record{};
    lstrcpynA(record.recordId, recordId, sizeof record.recordId);
    lstrcpynA(record.lastName, lastName, sizeof record.lastName);
    lstrcpynA(record.firstName, firstName, sizeof record.firstName);
    lstrcpynA(record.company, company, sizeof record.company);
    record.phoneCount = 1;
    lstrcpyA(record.phones[0].number, "555-0100");
    lstrcpyA(record.phones[0].location, "Work");
    record.baudRate = 2400;
    record.dataBits = 8;
    return record;
}

void PhoneBookTest::SetUp()
{
    module_ = std::make_unique<InstalledModule>();
    ASSERT_NE(module_->Handle(), nullptr);
}

void PhoneBookTest::UseServerBook()
{
    bookPath_ = MakeServerBook(module_->Folder() + "office.pbk");
    ASSERT_FALSE(bookPath_.empty());
}

void PhoneBookTest::AddEntries(std::initializer_list<PhoneBookRecord> entries)
{
    for (const PhoneBookRecord& entry : entries)
        ASSERT_EQ(ADDPHONEBOOKENTRY(BookPath().c_str(), &entry), 0) << "adding " << entry.recordId;
}

void PhoneBookTest::SetIniSortMode(const char* value)
{
    // A null value removes the key, after which IniSortMode answers "(none)".
    WritePrivateProfileStringA("Misc", "P Sortby", value, IniPath().c_str());
}

std::string PhoneBookTest::IniSortMode() const
{
    char value[32];
    GetPrivateProfileStringA("Misc", "P Sortby", "(none)", value, sizeof value, IniPath().c_str());
    return value;
}

int PhoneBookTest::Select(DialogScript& script, PhoneBookRecord* record, const std::string& path)
{
    auto select = module_->Export<decltype(&SELECTPHONEBOOKENTRY)>("SELECTPHONEBOOKENTRY");
    // Without the export the script is not run at all.
    if (!select)
        return -1;
    return static_cast<int>(script.Run([&] { return select(record, nullptr, path.c_str()); }));
}

WORD PhoneBookTest::DllNumber() const
{
    auto number = module_->Export<decltype(&GETDLLNUMBER)>("GETDLLNUMBER");
    return number ? number() : 0xFFFF;
}
