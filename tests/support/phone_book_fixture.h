// A private installation with a phone book of the test's own, and the host's call.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "dialog_driver.h"
#include "installed_module.h"
#include "phonebook.h"

// An entry as the host would keep it: one data number, 2400/N/8/1.
PhoneBookRecord Entry(const char* recordId, const char* lastName = "", const char* firstName = "",
                      const char* company = "");

class PhoneBookTest : public testing::Test {
protected:
    void SetUp() override;

    // The phone book file in the test's folder (created by the first store call), or the
    // link file to a server book after UseServerBook.
    std::string BookPath() const { return bookPath_.empty() ? module_->Folder() + "phones.pbk" : bookPath_; }
    // From here on the test's phone book is a new, empty server book on the test server.
    void UseServerBook();
    std::string IniPath() const { return module_->Folder() + "telterm.ini"; }
    void AddEntries(std::initializer_list<PhoneBookRecord> entries);
    void SetIniSortMode(const char* value);
    std::string IniSortMode() const;

    // SELECTPHONEBOOKENTRY of the installed library, driven by script.
    int Select(DialogScript& script, PhoneBookRecord* record, const std::string& path);
    int Select(DialogScript& script, PhoneBookRecord* record) { return Select(script, record, BookPath()); }
    WORD DllNumber() const;

    std::unique_ptr<InstalledModule> module_;
    std::string bookPath_;
};
