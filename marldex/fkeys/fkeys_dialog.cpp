// The "Function Keys" dialog: twelve keys in two pages of six, opened from and saved to
// key files in the module directory.
#include "core/dialog_help.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "core/shared_dialogs.h"
#include "fkeys/fkeys.h"
#include "marldex.h"
#include "resources/fkeys_ids.h"
#include "resources/string_ids.h"

namespace {

constexpr UINT_PTR kFunctionKeysHelp = 5263;
constexpr int kFileNameLength = 8;  // typed; ".key" is added
constexpr RadioGroup kPages = {IDC_FK_PAGE_FIRST, 2};

WORD currentPage;
bool keysModified;
bool fileOpened;

// The record's file name, terminated even when the record's field is full.
void CopyKeyFileName(char (&name)[sizeof workingRecord.functionKeyFile])
{
    CopyField(name, workingRecord.functionKeyFile);
}

void FillColourCombos(HWND dialog)
{
    for (int i = 0; i < kColours; ++i) {
        char name[32];
        LoadStringA(instanceHandle, IDS_COLOUR_BLACK + i, name, sizeof name);
        for (int r = 0; r < kKeysPerPage; ++r)
            SendDlgItemMessageA(dialog, IDC_FK_COLOUR_FIRST + r, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

void LimitKeyFields(HWND dialog)
{
    for (int r = 0; r < kKeysPerPage; ++r) {
        SendDlgItemMessageA(dialog, IDC_FK_KEY_FIRST + r, EM_LIMITTEXT, kKeyNameLength, 0);
        SendDlgItemMessageA(dialog, IDC_FK_LABEL_FIRST + r, EM_LIMITTEXT, kLabelLength, 0);
        SendDlgItemMessageA(dialog, IDC_FK_COMMAND_FIRST + r, EM_LIMITTEXT, kCommandLength, 0);
    }
}

void ShowButtonNumbers(HWND dialog, int page)
{
    for (int r = 0; r < kKeysPerPage; ++r)
        SetDlgItemInt(dialog, IDC_FK_NUMBER_FIRST + r, page * kKeysPerPage + r + 1, FALSE);
}

void ShowKeyPage(HWND dialog, int page)
{
    for (int r = 0; r < kKeysPerPage; ++r) {
        const FunctionKeyEntry& key = keySet->keys[page * kKeysPerPage + r];
        char name[kKeyNameLength + 1];
        KeyCodeToName(key.keyCode, name);
        SetDlgItemTextA(dialog, IDC_FK_KEY_FIRST + r, name);
        SetDlgItemTextA(dialog, IDC_FK_LABEL_FIRST + r, key.label);
        SetDlgItemTextA(dialog, IDC_FK_COMMAND_FIRST + r, key.command);
        // A colour outside the table selects nothing.
        SendDlgItemMessageA(dialog, IDC_FK_COLOUR_FIRST + r, CB_SETCURSEL, ColourIndex(key.colour), 0);
    }
}

void SaveKeyPage(HWND dialog, int page)
{
    for (int r = 0; r < kKeysPerPage; ++r) {
        FunctionKeyEntry& key = keySet->keys[page * kKeysPerPage + r];
        char name[kKeyNameLength + 1];
        GetDlgItemTextA(dialog, IDC_FK_KEY_FIRST + r, name, sizeof name);
        key.keyCode = KeyNameToCode(name);
        GetDlgItemTextA(dialog, IDC_FK_LABEL_FIRST + r, key.label, sizeof key.label);
        GetDlgItemTextA(dialog, IDC_FK_COMMAND_FIRST + r, key.command, sizeof key.command);
        auto colour = SendDlgItemMessageA(dialog, IDC_FK_COLOUR_FIRST + r, CB_GETCURSEL, 0, 0);
        if (colour >= 0 && colour < kColours)
            key.colour = ColourTable[colour];
    }
}

void UpdateOpenSaveButtons(HWND dialog, WORD code)
{
    LRESULT length;
    if (code == CBN_EDITCHANGE) {
        length = SendDlgItemMessageA(dialog, IDC_FK_FILE_NAME, WM_GETTEXTLENGTH, 0, 0);
    } else if (code == CBN_SELCHANGE) {
        // The edit field still shows the old name: measure the picked one.
        auto picked = SendDlgItemMessageA(dialog, IDC_FK_FILE_NAME, CB_GETCURSEL, 0, 0);
        length = picked == CB_ERR ? 0 : SendDlgItemMessageA(dialog, IDC_FK_FILE_NAME, CB_GETLBTEXTLEN, picked, 0);
    } else {
        return;
    }
    EnableWindow(GetDlgItem(dialog, IDC_FK_OPEN), length >= 1);
    EnableWindow(GetDlgItem(dialog, IDC_FK_SAVE), length >= 1);
}

void ListKeyFileNames(HWND dialog)
{
    char name[sizeof workingRecord.functionKeyFile];
    CopyKeyFileName(name);
    ListKeyFiles(dialog, IDC_FK_FILE_NAME);
    SetDlgItemTextA(dialog, IDC_FK_FILE_NAME, name);
}

// Reads the record's key file into the set; false, after its message, when it cannot.
bool OpenKeyFile(HWND dialog)
{
    char name[sizeof workingRecord.functionKeyFile];
    CopyKeyFileName(name);
    // A name that may not be joined to the module directory is refused by the read
    // itself, as an unreadable file is.
    if (IsPlainFileName(name) && !FileExists(name)) {
        ShowFormattedMessage(dialog, IDS_KEY_FILE_NOT_FOUND, IDS_FUNCTION_KEYS_CAPTION, name, MB_OK);
        return false;
    }
    if (ReadKeyFile() != 0) {
        ShowErrorMessage(dialog, IDS_KEY_FILE_OPEN_ERROR);
        return false;
    }
    return true;
}

// Steps shared by Save and OK, up to the file name's check; false when one stopped.
bool PrepareSave(HWND dialog)
{
    ReadKeyFileName(dialog);
    if (!CheckDuplicateKeyNames(dialog))
        return false;
    SaveKeyPage(dialog, currentPage);
    if (FindCommandWithoutKey(dialog))
        return false;
    if (workingRecord.functionKeyFile[0] == '\0') {
        ShowErrorMessage(dialog, IDS_KEY_FILE_NAME_MISSING);
        return false;
    }
    return true;
}

int AskReplace(HWND dialog, UINT style)
{
    char name[sizeof workingRecord.functionKeyFile];
    CopyKeyFileName(name);
    return ShowFormattedMessage(dialog, IDS_CONFIRM_REPLACE_KEY_FILE, IDS_FUNCTION_KEYS_CAPTION, name, style);
}

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kFunctionKeysHelp);
    if (!AllocKeySet(dialog)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    FillColourCombos(dialog);
    LimitKeyFields(dialog);
    ClearKeySet();
    if (workingRecord.functionKeyFile[0] != '\0')
        OpenKeyFile(dialog);
    SendDlgItemMessageA(dialog, IDC_FK_FILE_NAME, CB_LIMITTEXT, kFileNameLength, 0);
    ListKeyFileNames(dialog);
    currentPage = 0;
    ShowGroupButton(dialog, kPages, currentPage);
    ShowButtonNumbers(dialog, currentPage);
    ShowKeyPage(dialog, currentPage);
    UpdateOpenSaveButtons(dialog, CBN_EDITCHANGE);
    // Filling the fields notified EN_CHANGE; that is no change of the user's.
    keysModified = false;
    fileOpened = false;
    return FALSE;
}

// An unknown key name is refused as soon as its field is left for another control. Focus
// that leaves the dialog (Escape ending it, a message box of Save or OK) is not checked:
// the message would stand over a dialog that has ended, or over another message.
void CheckKeyNameField(HWND dialog, int id)
{
    if (!IsChild(dialog, GetFocus()))
        return;
    char name[kKeyNameLength + 1];
    GetDlgItemTextA(dialog, id, name, sizeof name);
    if (name[0] == '\0' || KeyNameToCode(name) != kNoKey)
        return;
    ShowFormattedMessage(dialog, IDS_INVALID_KEY_NAME, IDS_FUNCTION_KEYS_CAPTION, name, MB_OK);
    SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, id));
}

void OnPageClicked(HWND dialog, int id)
{
    bool modified = keysModified;
    SaveKeyPage(dialog, currentPage);
    currentPage = ChooseGroupButton(dialog, kPages, id);
    ShowButtonNumbers(dialog, currentPage);
    ShowKeyPage(dialog, currentPage);
    keysModified = modified;
}

void OnOpenClicked(HWND dialog)
{
    ReadKeyFileName(dialog);
    if (!OpenKeyFile(dialog))
        return;
    ShowKeyPage(dialog, currentPage);
    fileOpened = true;
}

void OnSaveClicked(HWND dialog)
{
    if (!PrepareSave(dialog))
        return;
    char name[sizeof workingRecord.functionKeyFile];
    CopyKeyFileName(name);
    if (FileExists(name) && AskReplace(dialog, MB_YESNO) == IDNO)
        return;
    if (WriteKeyFile() != 0) {
        ShowErrorMessage(dialog, IDS_KEY_FILE_SAVE_ERROR);
        return;
    }
    SendDlgItemMessageA(dialog, IDC_FK_FILE_NAME, CB_RESETCONTENT, 0, 0);
    ListKeyFileNames(dialog);
    keysModified = false;
}

// True when the dialog ended.
bool OnOkClicked(HWND dialog)
{
    if (!keysModified && !fileOpened) {
        FreeKeySet();
        EndDialog(dialog, IDCANCEL);
        return true;
    }
    if (!PrepareSave(dialog))
        return false;
    char name[sizeof workingRecord.functionKeyFile];
    CopyKeyFileName(name);
    int answer = IDYES;
    if (!fileOpened && FileExists(name))
        answer = AskReplace(dialog, MB_YESNOCANCEL);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES && WriteKeyFile() != 0) {
        ShowErrorMessage(dialog, IDS_KEY_FILE_SAVE_ERROR);
        return false;
    }
    FreeKeySet();
    EndDialog(dialog, IDOK);
    return true;
}

BOOL OnCommand(HWND dialog, int id, WORD code)
{
    if (id >= IDC_FK_KEY_FIRST && id < IDC_FK_KEY_FIRST + kKeysPerPage) {
        if (code == EN_KILLFOCUS)
            CheckKeyNameField(dialog, id);
        else if (code == EN_CHANGE)
            keysModified = true;
        return FALSE;
    }
    if (id >= IDC_FK_LABEL_FIRST && id < IDC_FK_COMMAND_FIRST + kKeysPerPage) {
        if (code == EN_CHANGE)
            keysModified = true;
        return FALSE;
    }
    if (id >= IDC_FK_COLOUR_FIRST && id < IDC_FK_COLOUR_FIRST + kKeysPerPage) {
        if (code == CBN_SELCHANGE)
            keysModified = true;
        return FALSE;
    }
    switch (id) {
    case IDC_FK_FILE_NAME:
        UpdateOpenSaveButtons(dialog, code);
        return FALSE;
    case IDC_FK_PAGE_FIRST:
    case IDC_FK_PAGE_SECOND:
        OnPageClicked(dialog, id);
        return FALSE;
    case IDC_FK_OPEN:
        OnOpenClicked(dialog);
        return FALSE;
    case IDC_FK_SAVE:
        OnSaveClicked(dialog);
        return FALSE;
    case IDOK:
        return OnOkClicked(dialog);
    case IDCANCEL:
        FreeKeySet();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK FKEYSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_DESTROY:
        // A dialog can end without OK or Cancel: the host quitting, its window destroyed.
        FreeKeySet();
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}
