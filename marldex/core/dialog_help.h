// Context help of a dialog: registered as the first thing a dialog does, removed as the last.
#pragma once

#include <windows.h>

// REGISTERHELP, then the dialog's help context number as its help property.
void RegisterDialogHelp(HWND dialog, UINT_PTR contextNumber);
// The help property removed, then UNREGISTERHELP.
void UnregisterDialogHelp(HWND dialog);
