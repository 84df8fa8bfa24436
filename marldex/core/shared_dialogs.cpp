// Modal dialogs, message boxes, check boxes, radio groups, record words and the INI path
// shared by every dialog of the library.
#include "shared_dialogs.h"

#include "module_state.h"
#include "number16.h"
#include "resources/string_ids.h"

namespace {

// scratchText, already filled, in a message box.
int ShowScratchText(HWND window, UINT captionId, UINT style)
{
    // Left unread when captionId is 0: MessageBox then gets a null caption and shows its default
    // title, "Error".
    char caption[32];
    if (captionId != 0)
        LoadStringA(instanceHandle, captionId, caption, sizeof caption);
    return MessageBoxA(window, scratchText, captionId != 0 ? caption : nullptr, style);
}

// The argument reaches wsprintf's variable arguments with its own type, so a pointer must meet
// "%s" in the format and an int "%d" or "%u".
template <typename Argument>
int ShowFilledMessage(HWND window, UINT formatId, UINT captionId, Argument argument, UINT style)
{
    char format[64];
    LoadStringA(instanceHandle, formatId, format, sizeof format);
    // wsprintf writes at most 1,024 characters, well within scratchText.
    wsprintfA(scratchText, format, argument);
    return ShowScratchText(window, captionId, style);
}

}  // namespace

INT_PTR RunModalDialog(HINSTANCE instance, HWND owner, const char* templateName, DLGPROC procedure)
{
    return DialogBoxParamA(instance, templateName, owner, procedure, 0);
}

int ShowFormattedMessage(HWND window, UINT formatId, UINT captionId, const char* argument, UINT style)
{
    return ShowFilledMessage(window, formatId, captionId, argument, style);
}

int ShowNumberMessage(HWND window, UINT formatId, UINT captionId, int number, UINT style)
{
    return ShowFilledMessage(window, formatId, captionId, number, style);
}

int ShowErrorMessage(HWND window, UINT stringId)
{
    // This overwrites whatever scratchText held, such as a path from BuildIniPath.
    LoadStringA(instanceHandle, stringId, scratchText, sizeof scratchText);
    return ShowScratchText(window, 0, MB_OK);
}

void ShowFlag(HWND dialog, int id, uint16_t flag)
{
    CheckDlgButton(dialog, id, flag ? BST_CHECKED : BST_UNCHECKED);
}

uint16_t ReadFlag(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
}

void ToggleCheckBox(HWND dialog, int id)
{
    ShowFlag(dialog, id, !ReadFlag(dialog, id));
}

void ShowGroupButton(HWND dialog, RadioGroup group, unsigned index)
{
    // Buttons checked earlier are left checked; clearing the group is ChooseGroupButton's part.
    if (index < group.count)
        CheckDlgButton(dialog, group.first + static_cast<int>(index), BST_CHECKED);
}

uint16_t ChooseGroupButton(HWND dialog, RadioGroup group, int id)
{
    // Plain radio buttons do not clear each other, so the whole group is cleared first. id must
    // lie in the group: with first 100, id 102 returns 2, while an id below first would wrap to a
    // large word.
    for (unsigned k = 0; k < group.count; ++k)
        CheckDlgButton(dialog, group.first + static_cast<int>(k), BST_UNCHECKED);
    CheckDlgButton(dialog, id, BST_CHECKED);
    return static_cast<uint16_t>(id - group.first);
}

void ReadGroupButton(HWND dialog, RadioGroup group, uint16_t* index)
{
    for (unsigned k = 0; k < group.count; ++k) {
        if (ReadFlag(dialog, group.first + static_cast<int>(k))) {
            *index = static_cast<uint16_t>(k);
            return;
        }
    }
}

void ReadUnsignedWord(HWND dialog, int id, uint16_t* word)
{
    // The result 0 of a failed read looks like a typed 0, so the flag decides whether the word is
    // written.
    BOOL translated = FALSE;
    uint16_t value = ReadUnsigned16(dialog, id, &translated);
    if (translated)
        *word = value;
}

uint16_t ReadSignedWord(HWND dialog, int id)
{
    // The cast keeps the bits: "-1" becomes 65535, which ShowSigned16 turns back into "-1".
    return static_cast<uint16_t>(ReadSigned16(dialog, id, nullptr));
}

const char* BuildIniPath()
{
    char name[80];
    char extension[80];
    LoadStringA(instanceHandle, IDS_INI_NAME, name, sizeof name);
    LoadStringA(instanceHandle, IDS_INI_EXTENSION, extension, sizeof extension);
    // No separator is added between the parts, so the directory or the name must bring it. The
    // result lasts until scratchText is next filled; a caller that needs it longer copies it.
    lstrcpynA(scratchText, moduleDirectory, sizeof scratchText);
    lstrcatA(scratchText, name);
    lstrcatA(scratchText, extension);
    return scratchText;
}
