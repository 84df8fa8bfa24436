// The "Xmodem settings" and "Ymodem settings" dialogs: the protocol's variant as one
// radio button, read from and written to settingsScratch.
#include "core/dialog_help.h"
#include "core/shared_dialogs.h"
#include "marldex.h"
#include "resources/protocol_ids.h"
#include "settings/protocol_settings.h"

namespace {

// Kept at file scope because the dialog procedure returns between messages: filled in
// WM_INITDIALOG, changed by button clicks and encoded on IDOK.
XmodemSettings xmodemSettings;
YmodemSettings ymodemSettings;

constexpr UINT_PTR kXmodemHelp = 5270;
constexpr UINT_PTR kYmodemHelp = 5275;
// The four buttons stand for variants 1 to 4 in order, so the count must match the codes in
// XmodemSettings.
constexpr RadioGroup kXmodemVariants = {IDC_XM_VARIANT, 4};
constexpr RadioGroup kYmodemVariants = {IDC_YM_VARIANT, 2};

// Variant v is the button of index v - 1; a variant out of range checks none.
void ShowVariant(HWND dialog, RadioGroup group, uint16_t variant)
{
    // Variant 1 gives index 0. Variant 0 wraps to 65535, which is outside either group.
    ShowGroupButton(dialog, group, static_cast<uint16_t>(variant - 1));
}

// The inverse of ShowVariant: the chosen button's index plus one is the variant.
void ChooseVariant(HWND dialog, RadioGroup group, int id, uint16_t* variant)
{
    *variant = static_cast<uint16_t>(ChooseGroupButton(dialog, group, id) + 1);
}

// None checked keeps the variant.
void ReadVariant(HWND dialog, RadioGroup group, uint16_t* variant)
{
    // Starts from the current variant's index, so an index left untouched turns back into the same
    // variant, even 0, which goes to 65535 and wraps back.
    uint16_t index = static_cast<uint16_t>(*variant - 1);
    ReadGroupButton(dialog, group, &index);
    *variant = static_cast<uint16_t>(index + 1);
}

}  // namespace

INT_PTR CALLBACK XMODEMSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        RegisterDialogHelp(dialog, kXmodemHelp);
        // An empty scratch text, as for a protocol not edited yet, gives variant 1.
        xmodemSettings = DecodeXmodemSettings(settingsScratch);
        ShowVariant(dialog, kXmodemVariants, xmodemSettings.variant);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // The range test relies on the four button ids being consecutive.
        if (id >= IDC_XM_CHECKSUM && id <= IDC_XM_1K_G) {
            ChooseVariant(dialog, kXmodemVariants, id, &xmodemSettings.variant);
        } else if (id == IDOK) {
            ReadVariant(dialog, kXmodemVariants, &xmodemSettings.variant);
            // Derived from the variant just read, so it must follow ReadVariant: variants 1 and 2
            // give code 1, 3 and 4 give code 2. The block size code decoded earlier is
            // overwritten.
            xmodemSettings.blockSizeCode = xmodemSettings.variant < 3 ? 1 : 2;
            // The scratch text must be complete before the dialog ends, since OnSettings copies it
            // on IDOK. Cancel leaves it as it came.
            EncodeXmodemSettings(xmodemSettings, settingsScratch);
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    case WM_DESTROY:
        // Pairs with the registration in WM_INITDIALOG and runs however the dialog was closed.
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
        ShowVariant(dialog, kYmodemVariants, ymodemSettings.variant);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDC_YM_G || id == IDC_YM_PLAIN) {
            ChooseVariant(dialog, kYmodemVariants, id, &ymodemSettings.variant);
        } else if (id == IDOK) {
            // Ymodem has no block size code, so the variant is all there is to write: plain Ymodem
            // becomes "2,".
            ReadVariant(dialog, kYmodemVariants, &ymodemSettings.variant);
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
