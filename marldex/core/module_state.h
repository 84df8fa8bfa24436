// Module-wide state of the library: one copy, shared by every dialog.
#pragma once

#include <windows.h>

#include "phonebook.h"

constexpr int kScratchTextSize = 2048;

extern HINSTANCE instanceHandle;
extern char moduleDirectory[MAX_PATH];  // lower case, ends in a backslash
extern char phoneBookPath[MAX_PATH];    // empty whenever no call is in progress
extern PhoneBookRecord workingRecord;
extern PhoneBookRecord defaultsRecord;
extern WORD chosenPhoneIndex;           // 999 when no number has been chosen
extern char scratchText[kScratchTextSize];

constexpr WORD kNoPhoneChosen = 999;

// Start-up work of the library, run once when it is loaded.
BOOL InitLibrary(HINSTANCE instance);
void BuildModuleDirectory();
