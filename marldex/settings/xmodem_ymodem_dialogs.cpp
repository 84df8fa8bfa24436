// The "Xmodem settings" and "Ymodem settings" dialogs: the protocol's variant as one
// radio button, read from and written to settingsScratch.
#include "core/dialog_help.h"
#include "marldex.h"
#include "resources/protocol_ids.h"
#include "settings/protocol_settings.h"

namespace {

XmodemSettings xmodemSettings;
YmodemSettings ymodemSettings;

constexpr UINT_PTR kXmodemHelp = 5270;
constexpr UINT_PTR kYmodemHelp = 5275;
constexpr unsigned kXmodemVariants = 4;
constexpr unsigned kYmodemVariants = 2;

// The button of variant v is first + v - 1; a variant out of range checks none.
void ShowVariant(HWND dialog, int first, unsigned count, uint16_t variant, UINT state)
{
    SetGroupButton(dialog, first, static_cast<uint16_t>(variant - 1), count, state);
}

void ChooseVariant(HWND dialog, int first, unsigned count, int id, uint16_t* variant)
{
    ShowVariant(dialog, first, count, *variant, BST_UNCHECKED);
    *variant = static_cast<uint16_t>(id - first + 1);
    CheckDlgButton(dialog, id, BST_CHECKED);
}

// The first checked button's variant; none checked keeps the variant.
void ReadVariant(HWND dialog, int first, unsigned count, uint16_t* variant)
{
    for (unsigned k = 0; k < count; ++k) {
        if (IsDlgButtonChecked(dialog, first + static_cast<int>(k)) == BST_CHECKED) {
            *variant = static_cast<uint16_t>(k + 1);
            return;
        }
    }
}

}  // namespace

INT_PTR CALLBACK XMODEMSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        RegisterDialogHelp(dialog, kXmodemHelp);
        xmodemSettings = DecodeXmodemSettings(settingsScratch);
        ShowVariant(dialog, IDC_XM_VARIANT, kXmodemVariants, xmodemSettings.variant, BST_CHECKED);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= IDC_XM_CHECKSUM && id <= IDC_XM_1K_G) {
            ChooseVariant(dialog, IDC_XM_VARIANT, kXmodemVariants, id, &xmodemSettings.variant);
        } else if (id == IDOK) {
            ReadVariant(dialog, IDC_XM_VARIANT, kXmodemVariants, &xmodemSettings.variant);
            xmodemSettings.blockSizeCode = xmodemSettings.variant < 3 ? 1 : 2;
            EncodeXmodemSettings(xmodemSettings, settingsScratch);
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    case WM_DESTROY:
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK YMODEMSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        RegisterDialogHelp(dialog, kYmodemHelp);
        ymodemSettings = DecodeYmodemSettings(settingsScratch);
        ShowVariant(dialog, IDC_YM_VARIANT, kYmodemVariants, ymodemSettings.variant, BST_CHECKED);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDC_YM_G || id == IDC_YM_PLAIN) {
            ChooseVariant(dialog, IDC_YM_VARIANT, kYmodemVariants, id, &ymodemSettings.variant);
        } else if (id == IDOK) {
            ReadVariant(dialog, IDC_YM_VARIANT, kYmodemVariants, &ymodemSettings.variant);
            EncodeYmodemSettings(ymodemSettings, settingsScratch);
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    case WM_DESTROY:
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}
