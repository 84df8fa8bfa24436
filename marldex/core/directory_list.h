// Lists of the module directory's files for the dialogs' combo boxes.
#pragma once

#include <windows.h>

#include "phonebook.h"

// A listed name must fit the record field that will hold it.
constexpr int kFileFieldSize = sizeof(PhoneBookRecord::emulationFile);
static_assert(sizeof(PhoneBookRecord::startupScript) == kFileFieldSize, "file name fields differ");
static_assert(sizeof(PhoneBookRecord::functionKeyFile) == kFileFieldSize, "file name fields differ");

// Combo box id gets the module directory's files matching pattern ("*.emu") through
// CB_DIR, in the listing's order.
void ListModuleFiles(HWND dialog, int id, const char* pattern);

// The same through DlgDirListComboBox; the host's current directory is kept.
void DlgListModuleFiles(HWND dialog, int id, const char* pattern);

// The text of item index into field (kFileFieldSize characters); false, with field
// untouched, when the item is missing or too long.
bool GetListedName(HWND dialog, int id, LRESULT index, char* field);
