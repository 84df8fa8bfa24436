// Dialogs that use context help as the library's dialogs do: REGISTERHELP and the property
// at WM_INITDIALOG, RemoveProp and UNREGISTERHELP at WM_DESTROY.
#pragma once

#include <windows.h>

#include "installed_module.h"

// Context numbers of the test dialogs, and of the field IDC_TEST_LABELLED of "Outer".
constexpr ULONG_PTR kOuterContext = 5090;  // "Phone Book" in the shipped help file
constexpr ULONG_PTR kInnerContext = 5235;  // "Search"
constexpr ULONG_PTR kLabelledContext = 5245;  // "Add Record"

struct HelpCalls {
    void(WINAPI* registerHelp)();
    void(WINAPI* unregisterHelp)();
};

// The exports of a loaded tipward.dll.
HelpCalls HelpCallsOf(const InstalledModule& tipward);

struct OuterDialog {
    HelpCalls help;
    ULONG_PTR context = kOuterContext;
    // False: the dialogs carry their numbers but leave the registrations to the test.
    bool registers = true;
};

// Runs "Outer"; its "Open inner" button runs "Inner" over it.
INT_PTR RunOuterDialog(const OuterDialog& dialog);
