// Context help registration shared by every dialog that has a help topic.
#include "dialog_help.h"

#include "tipward.h"

void RegisterDialogHelp(HWND dialog, UINT_PTR contextNumber)
{
    REGISTERHELP();
    SetPropA(dialog, TIPWARD_HELP_PROPERTY, reinterpret_cast<HANDLE>(contextNumber));
}

void UnregisterDialogHelp(HWND dialog)
{
    RemovePropA(dialog, TIPWARD_HELP_PROPERTY);
    UNREGISTERHELP();
}
