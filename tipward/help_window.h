// The help window: a small modal dialog showing one topic of the help file.
#pragma once

#include <windows.h>

// The DLL's own instance: its resources and the folder of its help file.
extern HINSTANCE tipwardInstance;

// Shows the topic of this context number, or a plain "no help" text when the help file or
// the topic is missing or damaged, until the user closes the window.
void ShowHelpWindow(HWND owner, unsigned long context);
