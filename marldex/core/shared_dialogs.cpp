// Modal dialogs, message boxes and the INI path shared by every dialog of the library.
#include "shared_dialogs.h"

#include "module_state.h"
#include "resources/string_ids.h"

INT_PTR RunModalDialog(HINSTANCE instance, HWND owner, const char* templateName, DLGPROC procedure)
{
    return DialogBoxParamA(instance, templateName, owner, procedure, 0);
}

int ShowFormattedMessage(HWND window, UINT formatId, UINT captionId, const char* argument, UINT style)
{
    char caption[32];
    if (captionId != 0)
        LoadStringA(instanceHandle, captionId, caption, sizeof caption);
    char format[64];
    LoadStringA(instanceHandle, formatId, format, sizeof format);
    // wsprintf writes at most 1,024 characters, well within scratchText.
    wsprintfA(scratchText, format, argument);
    return MessageBoxA(window, scratchText, captionId != 0 ? caption : nullptr, style);
}

int ShowErrorMessage(HWND window, UINT stringId)
{
    LoadStringA(instanceHandle, stringId, scratchText, sizeof scratchText);
    return MessageBoxA(window, scratchText, nullptr, MB_OK);
}

const char* BuildIniPath()
{
    char name[80];
    char extension[80];
    LoadStringA(instanceHandle, IDS_INI_NAME, name, sizeof name);
    LoadStringA(instanceHandle, IDS_INI_EXTENSION, extension, sizeof extension);
    lstrcpynA(scratchText, moduleDirectory, sizeof scratchText);
    lstrcatA(scratchText, name);
    lstrcatA(scratchText, extension);
    return scratchText;
}
