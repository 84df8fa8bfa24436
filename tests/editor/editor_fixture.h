// The record editor's tests: phone books of their own, the editor opened from the
// browser as a user opens it, and the store read back.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "dirstore.h"
#include "phone_book_fixture.h"
#include "resources/browser_ids.h"
#include "resources/editor_ids.h"

using Items = std::vector<std::string>;

struct Number {
    const char* number;
    const char* location;
    uint16_t typeCode;
};

// An entry with these numbers, the first of them current.
PhoneBookRecord WithNumbers(PhoneBookRecord record, std::initializer_list<Number> numbers);

std::string EditCaption(DWORD entries);
std::string AddCaption(DWORD entries);

// The states of Add (106), Remove (107) and Update (201), as "add remove update" with
// 1 for enabled and 0 for disabled.
std::string PhoneButtons(const DialogView& editor);

class EditorTest : public PhoneBookTest {
protected:
    using Steps = std::function<void(DialogScript&)>;

    // The browser opened on recordId, its Edit button, the steps in the editor, and the
    // browser left with browserButton. Returns SELECTPHONEBOOKENTRY's result.
    int EditEntry(const char* recordId, const Steps& steps, int browserButton = IDCANCEL);
    // The same with the browser's Add button.
    int AddEntry(const char* currentId, const Steps& steps, int browserButton = IDCANCEL);

    PhoneBookRecord Stored(const char* recordId);
    bool IsStored(const char* recordId);
    DWORD EntryCount();
    void EmptyBook();
    // The record IDs in the store, in record ID order.
    Items StoredIds();

    PhoneBookRecord caller_{};
};

// The editor run from the test's own copy of the library's code, so that its result and
// state can be seen: no browser around it.
class EditorHereTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;
    INT_PTR RunEditor(bool addMode, DialogScript& script);
};
