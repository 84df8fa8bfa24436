// A picture of the Phone Book dialog for the demo, taken while the dialog runs.
#pragma once

#include <windows.h>

#include <string>

// What a window painted, frame included, as a 24-bit BMP file; false when not saved.
bool SaveWindowPicture(HWND window, const char* file);

// Watches the modal loops of this thread for the "Phone Book" dialog: once it is up and
// painted, its picture goes to file as a 24-bit BMP and the dialog is closed with Cancel.
void WatchForPhoneBook(const std::string& file);
// Stops watching; true when the picture was saved.
bool StopWatching();
