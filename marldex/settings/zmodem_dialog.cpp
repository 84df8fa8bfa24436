// The "Zmodem Settings" dialog: settingsScratch's Zmodem settings, and the record's
// automatic downloading, written when the user confirms.
#include "core/dialog_help.h"
#include "core/dialog_procedure.h"
#include "core/module_state.h"
#include "core/shared_dialogs.h"
#include "marldex.h"
#include "resources/protocol_ids.h"
#include "resources/string_ids.h"
#include "settings/protocol_settings.h"

namespace {

constexpr UINT_PTR kZmodemHelp = 5280;
constexpr RadioGroup kFileTypes = {IDC_ZM_FILE_TYPE, 2};
constexpr RadioGroup kCrcs = {IDC_ZM_CRC, 2};
constexpr RadioGroup kWindows = {IDC_ZM_WINDOW, 4};
constexpr unsigned kHexFileType = 0;
// Window indexes and codes agree for 0, 1 and 2 and part at the last button, where index 3 stands
// for code 4.
constexpr unsigned kLargestWindow = 3;  // "4K Window", window code 4
constexpr uint16_t kLargestWindowCode = 4;

// Pairs a combo box line with the recovery code it stores; the codes are not in line order, so the
// table is searched when showing and indexed when saving.
struct Recovery {
    UINT stringId;
    uint8_t code;
};

// In combo box order.
constexpr Recovery kRecoveryTable[] = {
    {IDS_RECOVERY_PROTECT, 7},          {IDS_RECOVERY_OVERWRITE, 4}, {IDS_RECOVERY_APPEND, 3},
    {IDS_RECOVERY_UPDATE_NEWER_LONGER, 1}, {IDS_RECOVERY_UPDATE_NEWER, 5}, {IDS_RECOVERY_UPDATE_DIFFERENT, 6},
};
constexpr int kRecoveryCount = sizeof kRecoveryTable / sizeof kRecoveryTable[0];

// Holds the whole decoded set, so the carried flags and carried word, which have no control here,
// are written back unchanged.
ZmodemSettings zmodemSettings;
// The checked button of each radio group while the dialog is open.
WORD fileTypeIndex;
WORD crcIndex;
WORD windowIndex;

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kZmodemHelp);
    // Lines must be added in table order, because OnOk uses the line's position as the table
    // index. The combo box copies each text, so one buffer serves them all.
    for (const Recovery& recovery : kRecoveryTable) {
        LoadStringA(instanceHandle, recovery.stringId, scratchText, sizeof scratchText);
        SendDlgItemMessageA(dialog, IDC_ZM_RECOVERY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(scratchText));
    }
    zmodemSettings = DecodeZmodemSettings(settingsScratch);
    // 'A' and 'C' are both binary frames.
    fileTypeIndex = zmodemSettings.frameEncoding == 'B' ? 0 : 1;
    crcIndex = zmodemSettings.crc32 ? 1 : 0;
    // Code 4 becomes index 3; codes 0 to 2 are already the button's index.
    windowIndex = zmodemSettings.windowCode == kLargestWindowCode ? kLargestWindow : zmodemSettings.windowCode;

    ShowFlag(dialog, IDC_ZM_AUTO_DOWNLOAD, workingRecord.autoZmodemDownload);
    ShowFlag(dialog, IDC_ZM_RESUME, zmodemSettings.resumeTransfer);
    ShowGroupButton(dialog, kFileTypes, fileTypeIndex);
    ShowGroupButton(dialog, kCrcs, crcIndex);
    ShowGroupButton(dialog, kWindows, windowIndex);
    // A code that is not in the table, such as 0, selects no line.
    for (int k = 0; k < kRecoveryCount; ++k) {
        if (kRecoveryTable[k].code == zmodemSettings.crashRecovery) {
            SendDlgItemMessageA(dialog, IDC_ZM_RECOVERY, CB_SETCURSEL, k, 0);
            break;
        }
    }
    return TRUE;
}

void OnOk(HWND dialog)
{
    // Binary is saved as 'A' whichever CRC is chosen; DecodeZmodemSettings makes it 'C' when the
    // CRC-32 flag is set.
    zmodemSettings.frameEncoding = fileTypeIndex == kHexFileType ? 'B' : 'A';
    zmodemSettings.crc32 = crcIndex != 0 ? 1 : 0;
    zmodemSettings.windowCode = windowIndex == kLargestWindow ? kLargestWindowCode : windowIndex;
    zmodemSettings.resumeTransfer = ReadFlag(dialog, IDC_ZM_RESUME);
    // This setting is not part of the protocol text. It goes straight into the working record and
    // does not wait for the OK of the protocol selection dialog.
    workingRecord.autoZmodemDownload = ReadFlag(dialog, IDC_ZM_AUTO_DOWNLOAD);
    auto position = SendDlgItemMessageA(dialog, IDC_ZM_RECOVERY, CB_GETCURSEL, 0, 0);
    // With no line selected the position is -1 and the decoded recovery code is kept, so a code
    // unknown to the table survives an OK.
    if (position >= 0 && position < kRecoveryCount)
        zmodemSettings.crashRecovery = kRecoveryTable[position].code;
    // Comes after all fields are set and before the dialog ends, as the caller copies the scratch
    // text on IDOK.
    EncodeZmodemSettings(zmodemSettings, settingsScratch);
    EndDialog(dialog, IDOK);
}

BOOL OnCommand(HWND dialog, int id, int)
{
    switch (id) {
    // Check boxes are only toggled here and read in OnOk, while the radio groups below record
    // their index at each click, which is what OnOk uses.
    case IDC_ZM_AUTO_DOWNLOAD:
    case IDC_ZM_RESUME:
        ToggleCheckBox(dialog, id);
        break;
    // The group's id is also that of its first button, so it is handled together with the other
    // buttons.
    case IDC_ZM_FILE_TYPE:
    case IDC_ZM_BINARY:
        fileTypeIndex = ChooseGroupButton(dialog, kFileTypes, id);
        break;
    case IDC_ZM_CRC:
    case IDC_ZM_CRC32:
        crcIndex = ChooseGroupButton(dialog, kCrcs, id);
        break;
    case IDC_ZM_WINDOW:
    case IDC_ZM_WINDOW_1K:
    case IDC_ZM_WINDOW_2K:
    case IDC_ZM_WINDOW_4K:
        windowIndex = ChooseGroupButton(dialog, kWindows, id);
        break;
    }
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK ZMODEMSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return HandleDialogMessage(dialog, message, wParam, {OnInitDialog, OnOk, OnCommand});
}
