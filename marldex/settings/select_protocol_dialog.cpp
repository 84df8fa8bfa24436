// The "Select Protocol" dialog: the entry's file-transfer protocol, with one settings
// text per protocol kept while it is open, so that several can be edited in one visit.
#include "core/dialog_help.h"
#include "core/dialog_procedure.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "core/shared_dialogs.h"
#include "marldex.h"
#include "resources/protocol_ids.h"
#include "resources/string_ids.h"
#include "settings/protocol_settings.h"

// The names are empty until LoadProtocolNames fills them; the flags decide whether the Settings
// button is enabled.
ProtocolEntry protocolTable[kProtocolCount] = {
    {"", TRUE}, {"", TRUE}, {"", TRUE}, {"", TRUE}, {"", TRUE},
};
// The texts being edited, one per protocol. They reach workingRecord only through OnOk, and only
// the selected one does.
char protocolBuffers[kProtocolCount][kSettingsTextSize];
// The one channel to a settings dialog: filled before it runs, decoded when it opens and rewritten
// by its OK.
char settingsScratch[kSettingsScratchSize];

namespace {

constexpr UINT_PTR kSelectProtocolHelp = 5260;

struct SettingsDialog {
    const char* templateName;
    DLGPROC procedure;
};

// In protocol index order.
const SettingsDialog kSettingsDialogs[kProtocolCount] = {
    {"AsciiSettings", ASCIISETTINGSDLGBOXPROC},   {"XmodemSettings", XMODEMSETTINGSDLGBOXPROC},
    {"YmodemSettings", YMODEMSETTINGSDLGBOXPROC}, {"KermitSettings", KERMITSETTINGSDLGBOXPROC},
    {"ZmodemSettings", ZMODEMSETTINGSDLGBOXPROC},
};

// Gives LB_ERR, which is -1, when no line is selected, so callers check the range before using it
// as an index.
int SelectedProtocol(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_SP_LIST, LB_GETCURSEL, 0, 0));
}

// Indexes the table unchecked; the caller must pass a valid protocol.
void EnableSettingsButton(HWND dialog, int protocol)
{
    EnableWindow(GetDlgItem(dialog, IDC_SP_SETTINGS), protocolTable[protocol].hasSettingsDialog);
}

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kSelectProtocolHelp);
    // Must come before the loop, which puts these names into the list.
    LoadProtocolNames();
    for (int k = 0; k < kProtocolCount; ++k) {
        // Buffers from an earlier visit are emptied; the decoders turn an empty text into the
        // protocol's defaults.
        protocolBuffers[k][0] = '\0';
        SendDlgItemMessageA(dialog, IDC_SP_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(protocolTable[k].name));
    }
    char name[sizeof workingRecord.protocolName];
    CopyField(name, workingRecord.protocolName);
    // Starting at -1 searches the whole list. LB_FINDSTRING ignores case and matches a line that
    // begins with the name.
    auto found = SendDlgItemMessageA(dialog, IDC_SP_LIST, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(name));
    // With no matching line the first protocol is selected, and the stored settings go into no
    // buffer, as they belong to none of the listed protocols.
    if (found == LB_ERR) {
        SendDlgItemMessageA(dialog, IDC_SP_LIST, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    int protocol = static_cast<int>(found);
    SendDlgItemMessageA(dialog, IDC_SP_LIST, LB_SETCURSEL, protocol, 0);
    CopyField(protocolBuffers[protocol], workingRecord.protocolSettings);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the button has to be set here.
    EnableSettingsButton(dialog, protocol);
    return TRUE;
}

void OnSettings(HWND dialog)
{
    int protocol = SelectedProtocol(dialog);
    if (protocol < 0 || protocol >= kProtocolCount)
        return;
    lstrcpynA(settingsScratch, protocolBuffers[protocol], sizeof settingsScratch);
    // Any other end code leaves the buffer as it was, so cancelling a settings dialog drops only
    // that dialog's edits.
    if (RunProtocolSettingsDialog(protocol, dialog) == IDOK)
        lstrcpynA(protocolBuffers[protocol], settingsScratch, sizeof protocolBuffers[protocol]);
}

void OnOk(HWND dialog)
{
    int protocol = SelectedProtocol(dialog);
    // Without a selection nothing is stored and the dialog stays open.
    if (protocol < 0 || protocol >= kProtocolCount)
        return;
    // The list's lines are the names of protocolTable, which fit.
    char name[kProtocolNameSize];
    SendDlgItemMessageA(dialog, IDC_SP_LIST, LB_GETTEXT, protocol, reinterpret_cast<LPARAM>(name));
    char storedName[sizeof workingRecord.protocolName];
    char storedSettings[sizeof workingRecord.protocolSettings];
    CopyField(storedName, workingRecord.protocolName);
    CopyField(storedSettings, workingRecord.protocolSettings);
    // The record is written only if the name or the text differs, and then both are written
    // together, so that the settings always belong to the named protocol. Texts edited for other
    // protocols are dropped.
    if (lstrcmpA(name, storedName) != 0 || lstrcmpA(protocolBuffers[protocol], storedSettings) != 0) {
        lstrcpynA(workingRecord.protocolName, name, sizeof workingRecord.protocolName);
        lstrcpynA(workingRecord.protocolSettings, protocolBuffers[protocol], sizeof workingRecord.protocolSettings);
    }
    EndDialog(dialog, IDOK);
}

BOOL OnCommand(HWND dialog, int id, int notification)
{
    switch (id) {
    case IDC_SP_SETTINGS:
        OnSettings(dialog);
        break;
    case IDC_SP_LIST:
        if (notification == LBN_DBLCLK) {
            // Sends the command the OK button would send, so a double click takes the same path.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        } else if (notification == LBN_SELCHANGE) {
            int protocol = SelectedProtocol(dialog);
            if (protocol >= 0 && protocol < kProtocolCount)
                EnableSettingsButton(dialog, protocol);
        }
        break;
    }
    return TRUE;
}

}  // namespace

void LoadProtocolNames()
{
    // Needs the five string ids to be consecutive and in protocol order, starting with ASCII.
    for (int k = 0; k < kProtocolCount; ++k)
        LoadStringA(instanceHandle, IDS_PROTOCOL_ASCII + k, protocolTable[k].name, kProtocolNameSize);
}

INT_PTR RunProtocolSettingsDialog(int protocol, HWND parent)
{
    // 0 is not IDOK, so OnSettings copies nothing back.
    if (protocol < 0 || protocol >= kProtocolCount)
        return 0;
    const SettingsDialog& settings = kSettingsDialogs[protocol];
    return RunModalDialog(instanceHandle, parent, settings.templateName, settings.procedure);
}

INT_PTR CALLBACK SELECTPROTOCOLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return HandleDialogMessage(dialog, message, wParam, {OnInitDialog, OnOk, OnCommand});
}
