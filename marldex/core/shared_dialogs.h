// Routines every dialog of the library uses: modal dialogs, message boxes, check boxes,
// radio groups, record words read from fields, the INI path.
#pragma once

#include <windows.h>

#include <cstdint>

INT_PTR RunModalDialog(HINSTANCE instance, HWND owner, const char* templateName, DLGPROC procedure);

// formatId's "%s" filled with argument; no caption when captionId is 0.
int ShowFormattedMessage(HWND window, UINT formatId, UINT captionId, const char* argument, UINT style);
// formatId's "%d" or "%u" filled with number; no caption when captionId is 0.
int ShowNumberMessage(HWND window, UINT formatId, UINT captionId, int number, UINT style);
// The string as it stands, with no caption.
int ShowErrorMessage(HWND window, UINT stringId);

// Plain check boxes, which the dialogs tick themselves. A flag word other than 0 checks
// its box; a box reads as 1 when checked, else 0.
void ShowFlag(HWND dialog, int id, uint16_t flag);
uint16_t ReadFlag(HWND dialog, int id);
void ToggleCheckBox(HWND dialog, int id);

// Plain radio buttons with consecutive ids from first; button k stands for index k.
struct RadioGroup {
    int first;
    unsigned count;
};

// An index outside the group checks no button, also none of a neighbouring group.
void ShowGroupButton(HWND dialog, RadioGroup group, unsigned index);
// Button id becomes the group's only checked button; returns its index.
uint16_t ChooseGroupButton(HWND dialog, RadioGroup group, int id);
// The index of the group's first checked button; with none checked, index is kept.
void ReadGroupButton(HWND dialog, RadioGroup group, uint16_t* index);

// The word changes only when the field reads as an unsigned 16-bit number.
void ReadUnsignedWord(HWND dialog, int id, uint16_t* word);
// The field read as a signed 16-bit number, as a word; 0 when it does not read.
uint16_t ReadSignedWord(HWND dialog, int id);

// The host's settings file, telterm.ini in the module directory, built in scratchText.
const char* BuildIniPath();
