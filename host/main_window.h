// The host's main window: the "Phone Book..." command and what the last call gave back.
#pragma once

#include <windows.h>

#include <string>

struct HostOptions {
    std::string path;        // the phone book, handed to every call as it is; empty: none
    bool open = false;       // open the Phone Book at once after start
    bool once = false;       // end after the first Phone Book call
    bool print = false;      // print every outcome to standard output
    std::string screenshot;  // save a picture of the Phone Book here, then Cancel it
};

// Null when the window cannot be made. The message loop's quit code is the host's exit
// code: 0, or 1 when a call could not show the Phone Book, the user made no new book, or
// a screenshot was asked for and not saved.
HWND CreateMainWindow(HINSTANCE instance, const HostOptions& options);
