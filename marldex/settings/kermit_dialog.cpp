// The "Kermit Settings" dialog: receive and send values side by side, packet sizes kept
// within what the long-packet choice allows, read from and written to settingsScratch.
#include "core/dialog_help.h"
#include "core/dialog_procedure.h"
#include "core/number16.h"
#include "core/shared_dialogs.h"
#include "marldex.h"
#include "resources/protocol_ids.h"
#include "settings/protocol_settings.h"

namespace {

// Decodes settingsScratch into kermitSettings, shows it, and on OK reads the controls back and
// encodes them into the same buffer. Clicks change only the controls, so the structure keeps the
// decoded values until OnOk. Packet sizes pass through ClampPacketSize on leaving the edit, on
// switching long packets and again on OK; the other numbers are taken as typed.
constexpr UINT_PTR kKermitHelp = 5285;
constexpr uint16_t kSmallestPacket = 10;
constexpr uint16_t kLongPacketLimit = 9024;
constexpr uint16_t kShortPacketLimit = 200;
// Four characters are just enough for the largest packet size, 9024.
constexpr int kEditLimit = 4;
constexpr RadioGroup kCheckMethods = {IDC_KM_CHECK_METHOD, 3};
constexpr RadioGroup kFileTypes = {IDC_KM_TEXT, 2};  // 'A' text, 'B' binary

KermitSettings kermitSettings;

// Ties a control to its structure member, so one table drives limiting, filling and reading. A new
// plain number needs only a new row in kValueEdits.
struct Edit {
    int id;
    uint16_t KermitSettings::*field;
};

// The edits typed as plain numbers, in the order they are filled and read.
const Edit kValueEdits[] = {
    {IDC_KM_RECEIVE_EOL, &KermitSettings::receiveEndOfLine},
    {IDC_KM_RECEIVE_PAD, &KermitSettings::receivePadChar},
    {IDC_KM_RECEIVE_QUOTE, &KermitSettings::receiveQuoteChar},
    {IDC_KM_RECEIVE_FIRST, &KermitSettings::receiveFirstChar},
    {IDC_KM_HANDSHAKE, &KermitSettings::handshakeChar},
    {IDC_KM_RECEIVE_TIMEOUT, &KermitSettings::receiveTimeout},
    {IDC_KM_SEND_EOL, &KermitSettings::sendEndOfLine},
    {IDC_KM_SEND_PAD, &KermitSettings::sendPadChar},
    {IDC_KM_SEND_QUOTE, &KermitSettings::sendQuoteChar},
    {IDC_KM_SEND_FIRST, &KermitSettings::sendFirstChar},
    {IDC_KM_SEND_TIMEOUT, &KermitSettings::sendTimeout},
    {IDC_KM_WINDOW_SIZE, &KermitSettings::windowSize},
    {IDC_KM_WINDOW_MAX, &KermitSettings::windowMaxSize},
};

// The labels are listed too, so that they are greyed together with their edits.
constexpr int kWindowControls[] = {IDC_KM_WINDOW_SIZE, IDC_KM_WINDOW_MAX, IDC_KM_WINDOW_SIZE_LABEL,
                                   IDC_KM_WINDOW_MAX_LABEL};

// Rewrites the edit with the allowed value: with long packets off, 500 becomes 200 and 3 becomes
// 10.
void ClampInPlace(HWND dialog, int id)
{
    ShowSigned16(dialog, id, ClampPacketSize(dialog, id, ReadFlag(dialog, IDC_KM_LONG_PACKET)));
}

void EnableWindowControls(HWND dialog)
{
    BOOL on = ReadFlag(dialog, IDC_KM_SLIDING_WINDOW);
    for (int id : kWindowControls)
        EnableWindow(GetDlgItem(dialog, id), on);
}

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kKermitHelp);
    kermitSettings = DecodeKermitSettings(settingsScratch);
    // The limit applies to what the user types; text set by the program may be longer.
    SendDlgItemMessageA(dialog, IDC_KM_RECEIVE_PACKET, EM_LIMITTEXT, kEditLimit, 0);
    SendDlgItemMessageA(dialog, IDC_KM_SEND_PACKET, EM_LIMITTEXT, kEditLimit, 0);
    for (const Edit& edit : kValueEdits)
        SendDlgItemMessageA(dialog, edit.id, EM_LIMITTEXT, kEditLimit, 0);

    // Stored sizes are shown as they are, without clamping, until one of the later checks runs.
    ShowSigned16(dialog, IDC_KM_RECEIVE_PACKET, kermitSettings.receivePacketSize);
    ShowSigned16(dialog, IDC_KM_SEND_PACKET, kermitSettings.sendPacketSize);
    for (const Edit& edit : kValueEdits)
        ShowSigned16(dialog, edit.id, kermitSettings.*edit.field);

    ShowFlag(dialog, IDC_KM_NEED_QUOTE, kermitSettings.needQuoteChar);
    ShowFlag(dialog, IDC_KM_LONG_PACKET, kermitSettings.longPacket);
    ShowFlag(dialog, IDC_KM_FILENAME_WARN, kermitSettings.filenameWarn);
    ShowGroupButton(dialog, kCheckMethods, kermitSettings.checkMethod);
    // Any other type checks neither.
    if (kermitSettings.fileType == 'A' || kermitSettings.fileType == 'B')
        ShowGroupButton(dialog, kFileTypes, kermitSettings.fileType - 'A');
    ShowFlag(dialog, IDC_KM_SLIDING_WINDOW, kermitSettings.slidingWindow);
    // Reads the check box, so it must come after the box has been set.
    EnableWindowControls(dialog);
    return TRUE;
}

void OnOk(HWND dialog)
{
    BOOL longPackets = ReadFlag(dialog, IDC_KM_LONG_PACKET);
    // Clamped again because pressing Enter can confirm the dialog without the edit losing the
    // focus, which would skip the check in OnCommand.
    kermitSettings.receivePacketSize = ClampPacketSize(dialog, IDC_KM_RECEIVE_PACKET, longPackets);
    kermitSettings.sendPacketSize = ClampPacketSize(dialog, IDC_KM_SEND_PACKET, longPackets);
    // No range check here: the fields are unsigned 16-bit, so -1 is stored as 65535.
    for (const Edit& edit : kValueEdits)
        kermitSettings.*edit.field = ReadSignedWord(dialog, edit.id);
    kermitSettings.needQuoteChar = ReadFlag(dialog, IDC_KM_NEED_QUOTE);
    kermitSettings.longPacket = ReadFlag(dialog, IDC_KM_LONG_PACKET);
    kermitSettings.filenameWarn = ReadFlag(dialog, IDC_KM_FILENAME_WARN);
    // The choice is read from the buttons now, because OnCommand does not keep what
    // ChooseGroupButton returns.
    ReadGroupButton(dialog, kCheckMethods, &kermitSettings.checkMethod);
    // If neither button is checked, the type is stored as 'B'.
    kermitSettings.fileType = ReadFlag(dialog, IDC_KM_TEXT) ? 'A' : 'B';
    kermitSettings.slidingWindow = ReadFlag(dialog, IDC_KM_SLIDING_WINDOW);
    // Comes after all the fields are set, since this call carries them to settingsScratch.
    EncodeKermitSettings(kermitSettings, settingsScratch);
    EndDialog(dialog, IDOK);
}

BOOL OnCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_KM_RECEIVE_PACKET:
    case IDC_KM_SEND_PACKET:
        // Waits until the user leaves the edit. Clamping at each keystroke would turn the first 1
        // of 150 into 10.
        if (code == EN_KILLFOCUS)
            ClampInPlace(dialog, id);
        break;
    case IDC_KM_LONG_PACKET:
        // Toggled first, because the clamping below reads the new state. Turning long packets off
        // cuts 1000 to 200; turning them on again does not bring 1000 back.
        ToggleCheckBox(dialog, id);
        ClampInPlace(dialog, IDC_KM_RECEIVE_PACKET);
        ClampInPlace(dialog, IDC_KM_SEND_PACKET);
        break;
    case IDC_KM_SLIDING_WINDOW:
        ToggleCheckBox(dialog, id);
        // The toggle must come first here as well, so that the controls follow the new state.
        EnableWindowControls(dialog);
        break;
    case IDC_KM_NEED_QUOTE:
    case IDC_KM_FILENAME_WARN:
        ToggleCheckBox(dialog, id);
        break;
    case IDC_KM_CHECK_METHOD:
    case IDC_KM_CHECK_CRC2:
    case IDC_KM_CHECK_CRC3:
        ChooseGroupButton(dialog, kCheckMethods, id);
        break;
    case IDC_KM_TEXT:
    case IDC_KM_BINARY:
        ChooseGroupButton(dialog, kFileTypes, id);
        break;
    }
    return TRUE;
}

}  // namespace

// Returns a size from 10 up to 9024 with long packets, or up to 200 without, and leaves the edit's
// text alone; ClampInPlace does the rewriting. The limit comes from the caller's flag, not from
// the check box.
uint16_t ClampPacketSize(HWND dialog, int id, BOOL longPackets)
{
    // Held as unsigned, so a negative entry counts as a large one: -5 becomes 65531 and ends at
    // the upper limit, not at 10.
    uint16_t entry = ReadSignedWord(dialog, id);
    uint16_t limit = longPackets ? kLongPacketLimit : kShortPacketLimit;
    if (entry < kSmallestPacket)
        return kSmallestPacket;
    return entry > limit ? limit : entry;
}

INT_PTR CALLBACK KERMITSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return HandleDialogMessage(dialog, message, wParam, {OnInitDialog, OnOk, OnCommand});
}
