// The record editor's tests: opening it from the browser and reading the store back.
#include "editor_fixture.h"

#include <cstring>

#include "browser/browser.h"
#include "core/module_state.h"

// Builds records, drives the browser and editor through scripts, and reads the phone book back
// through the store's own calls. EditEntry and AddEntry frame a test's steps between opening the
// editor from the browser and leaving the browser again, with caller_ as the record passed in and
// out. EditorHereTest instead points the library's globals at the test's book and runs the editor
// directly, so they must be set before RunEditor and reset afterwards.
PhoneBookRecord WithNumbers(PhoneBookRecord record, std::initializer_list<Number> numbers)
{
    // Clearing the slots keeps old numbers out of those past the new count. The list must fit the
    // table, as phoneCount serves as the next free index.
    std::memset(record.phones, 0, sizeof record.phones);
    record.phoneCount = 0;
    record.currentPhone = 0;
    for (const Number& n : numbers) {
        PhoneEntry& entry = record.phones[record.phoneCount++];
        lstrcpynA(entry.number, n.number, sizeof entry.number);
        lstrcpynA(entry.location, n.location, sizeof entry.location);
        entry.typeCode = n.typeCode;
    }
    return record;
}

std::string EditCaption(DWORD entries)
{
    return "Edit Record - (" + std::to_string(entries) + " total entries)";
}

std::string AddCaption(DWORD entries)
{
    return "Add Record - (" + std::to_string(entries) + " total entries)";
}

std::string PhoneButtons(const DialogView& editor)
{
    std::string states;
    for (int id : {IDC_ED_ADD_PHONE, IDC_ED_REMOVE_PHONE, IDC_ED_UPDATE_PHONE})
        states += std::string(states.empty() ? "" : " ") + (editor.IsEnabled(id) ? "1" : "0");
    return states;
}

int EditorTest::EditEntry(const char* recordId, const Steps& steps, int browserButton)
{
    caller_ = Entry(recordId);
    DialogScript script;
    // EntryCount runs while the script is being built, so the book must be filled before this
    // call.
    script.WaitFor("Phone Book").Click(IDC_PB_EDIT).WaitFor(EditCaption(EntryCount()));
    steps(script);
    // The steps must end with the editor closed, or this wait finds no browser to click in.
    script.WaitFor("Phone Book").Click(browserButton);
    return Select(script, &caller_);
}

int EditorTest::AddEntry(const char* currentId, const Steps& steps, int browserButton)
{
    caller_ = Entry(currentId);
    DialogScript script;
    script.WaitFor("Phone Book").Click(IDC_PB_ADD).WaitFor(AddCaption(EntryCount()));
    steps(script);
    script.WaitFor("Phone Book").Click(browserButton);
    return Select(script, &caller_);
}

PhoneBookRecord EditorTest::Stored(const char* recordId)
{
    // The expectation below does not stop the test, so a failed lookup still goes on to return a
    // record, zeroed at the start.
    PhoneBookRecord record{};
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(BookPath().c_str(), recordId, &position), 0) << recordId << " is stored";
    GETPHONEBOOKENTRY(BookPath().c_str(), position, &record, nullptr);
    return record;
}

bool EditorTest::IsStored(const char* recordId)
{
    DWORD position = 0;
    return FINDPHONEBOOKENTRYNAME(BookPath().c_str(), recordId, &position) == 0;
}

DWORD EditorTest::EntryCount()
{
    DWORD count = 0;
    GETNUMPHONEBOOKENTRIES(BookPath().c_str(), &count);
    return count;
}

void EditorTest::EmptyBook()
{
    // Deleting position 1 and packing each time moves the next entry up; a failed delete ends the
    // loop instead of repeating it forever.
    while (EntryCount() > 0 && DELETEPHONEBOOKENTRY(BookPath().c_str(), 1, nullptr) == 0)
        PACKPHONEBOOK(BookPath().c_str());
}

Items EditorTest::StoredIds()
{
    Items ids;
    // Positions count from 1. An entry that cannot be read is left out of the list.
    for (DWORD position = 1; position <= EntryCount(); ++position) {
        PhoneBookRecord record{};
        if (GETPHONEBOOKENTRY(BookPath().c_str(), position, &record, GETPHONEBOOKTAG(0)) == 0)
            ids.push_back(record.recordId);
    }
    return ids;
}

void EditorHereTest::SetUp()
{
    EditorTest::SetUp();
    InitLibrary(GetModuleHandleA(nullptr));
    lstrcpynA(phoneBookPath, BookPath().c_str(), sizeof phoneBookPath);
    defaultsRecord.recordId[0] = '\0';
}

void EditorHereTest::TearDown()
{
    // The path is a global that outlives the fixture, so it is emptied before the base class tears
    // down.
    phoneBookPath[0] = '\0';
    EditorTest::TearDown();
}

INT_PTR EditorHereTest::RunEditor(bool addMode, DialogScript& script)
{
    return script.Run([&] {
        return addMode ? OpenAddDialog(instanceHandle, nullptr) : OpenEditDialog(instanceHandle, nullptr);
    });
}
