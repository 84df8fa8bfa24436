// The part of a dialog procedure the library's dialogs share: they differ only in how they
// start, what OK stores and which other commands they answer.
#pragma once

#include <windows.h>

struct DialogRoutines {
    BOOL (*onInit)(HWND dialog);  // the answer to WM_INITDIALOG
    void (*onOk)(HWND dialog);    // reads the fields and ends the dialog
    // Any command but OK and Cancel, and what the procedure answers for it; null: none
    // is handled (the answer is FALSE).
    BOOL (*onCommand)(HWND dialog, int id, int notification);
};

// WM_INITDIALOG to onInit, OK to onOk, Cancel ends the dialog, other commands to
// onCommand, and the dialog's help removed at WM_DESTROY.
INT_PTR HandleDialogMessage(HWND dialog, UINT message, WPARAM wParam, const DialogRoutines& routines);
