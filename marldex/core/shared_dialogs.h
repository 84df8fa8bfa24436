// Routines every dialog of the library uses: modal dialogs, message boxes, the INI path.
#pragma once

#include <windows.h>

INT_PTR RunModalDialog(HINSTANCE instance, HWND owner, const char* templateName, DLGPROC procedure);

// formatId's "%s" filled with argument; no caption when captionId is 0.
int ShowFormattedMessage(HWND window, UINT formatId, UINT captionId, const char* argument, UINT style);

int ShowErrorMessage(HWND window, UINT stringId);

// The host's settings file, telterm.ini in the module directory, built in scratchText.
const char* BuildIniPath();
