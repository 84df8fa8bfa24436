// The record editor, "Edit Record" and "Add Record": edits the working record and stores
// it under its record ID, or appends new entries one after another.
#include <cstring>
#include <iterator>

#include "browser/browser.h"
#include "core/dialog_help.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "core/shared_dialogs.h"
#include "dirstore.h"
#include "editor/editor.h"
#include "marldex.h"
#include "resources/editor_ids.h"
#include "resources/string_ids.h"

namespace {

constexpr UINT_PTR kAddRecordHelp = 5245;
constexpr UINT_PTR kEditRecordHelp = 5250;
constexpr int kCaptionSize = 32;
// Stores tried before the editor gives up on a book that other programs keep changing.
constexpr int kStoreAttempts = 3;

// The ID the entry was opened under. The check, the comparison and the delete use it, while
// workingRecord.recordId takes what the user typed.
char oldRecordId[sizeof(PhoneBookRecord::recordId)];
// The working record as it was before OK read the controls into it; AddNewRecord puts it back when
// the user declines a replacement.
PhoneBookRecord recordBackup;
// The caption before any count was added, so that each new title starts from it instead of
// growing.
char editorCaption[kCaptionSize];
// The caller's choice of number, set aside while the editor is open and put back on Cancel or when
// a deleted entry is left alone.
WORD savedChosenPhoneIndex;
// Set by AddNewRecord to tell OnAccept that OK must not close the dialog.
WORD addDeclined;

bool EditMode()
{
    return editorAddMode != 1;
}

void SetField(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
}

// N comes from the field itself, so the local copy has room for all of it and CopyField ends it
// with a terminator even when the field has none.
template <size_t N>
void ShowRecordField(HWND dialog, int id, const char (&field)[N])
{
    char text[N];
    CopyField(text, field);
    SetField(dialog, id, text);
}

void LimitText(HWND dialog, int id, UINT message, int length)
{
    SendDlgItemMessageA(dialog, id, message, length, 0);
}

void ShowStoreStatus(HWND dialog, WORD status)
{
    SHOWPHONEBOOKERRORMESSAGE(dialog, status);
}

// position fills the number in the string; a string without one ignores it.
int ShowEditorError(HWND dialog, UINT stringId, int position = 0)
{
    return ShowNumberMessage(dialog, stringId, IDS_ERROR_CAPTION, position, MB_OK);
}

void ShowTextFields(HWND dialog)
{
    ShowRecordField(dialog, IDC_ED_RECORD_ID, workingRecord.recordId);
    ShowRecordField(dialog, IDC_ED_FIRST_NAME, workingRecord.firstName);
    ShowRecordField(dialog, IDC_ED_LAST_NAME, workingRecord.lastName);
    ShowRecordField(dialog, IDC_ED_COMPANY, workingRecord.company);
    ShowRecordField(dialog, IDC_ED_COMMENTS, workingRecord.comments);
}

BOOL OnInitDialog(HWND dialog)
{
    LoadConnectTypeNames();
    // Must come before ShowEditorTitle, which builds on this text and replaces the window's
    // caption.
    GetWindowTextA(dialog, editorCaption, sizeof editorCaption);
    ShowEditorTitle(dialog);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));

    // Each limit is the field's size less one, which leaves room for the terminator when the text
    // is read back.
    LimitText(dialog, IDC_ED_RECORD_ID, EM_LIMITTEXT, sizeof(PhoneBookRecord::recordId) - 1);
    LimitText(dialog, IDC_ED_LAST_NAME, EM_LIMITTEXT, sizeof(PhoneBookRecord::lastName) - 1);
    LimitText(dialog, IDC_ED_FIRST_NAME, EM_LIMITTEXT, sizeof(PhoneBookRecord::firstName) - 1);
    LimitText(dialog, IDC_ED_COMPANY, EM_LIMITTEXT, sizeof(PhoneBookRecord::company) - 1);
    LimitText(dialog, IDC_ED_COMMENTS, EM_LIMITTEXT, sizeof(PhoneBookRecord::comments) - 1);

    RegisterDialogHelp(dialog, EditMode() ? kEditRecordHelp : kAddRecordHelp);
    if (EditMode()) {
        // Taken before the user can edit anything, as the state CheckOpenedEntry later compares
        // the stored entry with.
        RememberOpenedEntry(workingRecord);
        CopyField(oldRecordId, workingRecord.recordId);
        ShowTextFields(dialog);
    } else {
        ClearEditorFields(dialog);
    }
    EnableWindow(GetDlgItem(dialog, IDOK), TRUE);

    ShowSerialChoices(dialog);
    LimitText(dialog, IDC_ED_NUMBER, CB_LIMITTEXT, kNumberTextSize - 1);
    LimitText(dialog, IDC_ED_LOCATION, CB_LIMITTEXT, kLocationTextSize - 1);
    if (EditMode())
        LoadPhonesFromRecord(dialog, workingRecord);
    else
        EmptyPhoneTable(dialog);
    ShowParityCheckAndConnect(dialog);

    savedChosenPhoneIndex = chosenPhoneIndex;
    chosenPhoneIndex = kNoPhoneChosen;
    FocusEditorField(dialog, 0);
    // Comes after the fields are filled, because setting the record ID's text sends EN_CHANGE and
    // so runs OnRecordIdChanged as typing would.
    ClearRecordIdFlags();
    if (EditMode() && savedChosenPhoneIndex != kNoPhoneChosen) {
        // The number chosen in the browser becomes current as if the user had picked it.
        SendDlgItemMessageA(dialog, IDC_ED_NUMBER, CB_SETCURSEL, savedChosenPhoneIndex, 0);
        // CB_SETCURSEL sends no notification of its own, so the selection change is sent by hand
        // to run OnNumberNotification.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ED_NUMBER, CBN_SELCHANGE), 0);
    }
    SetOpeningPhoneButtons(dialog);
    // FALSE keeps the focus FocusEditorField has set; TRUE would let Windows move it to the first
    // control.
    return FALSE;
}

bool IsEnabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// The checks that keep the dialog open; true when the entry may be stored.
bool ValidateEntry(HWND dialog)
{
    if (GetWindowTextLengthA(GetDlgItem(dialog, IDC_ED_RECORD_ID)) == 0) {
        ShowErrorMessage(dialog, IDS_RECORD_ID_EMPTY);
        FocusEditorField(dialog, 5);
        return false;
    }
    auto count = static_cast<int>(SendDlgItemMessageA(dialog, IDC_ED_NUMBER, CB_GETCOUNT, 0, 0));
    // Also catches CB_ERR, which is -1.
    if (count <= 0) {
        ShowEditorError(dialog, IDS_NO_PHONE_NUMBER);
        FocusEditorField(dialog, 2);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (SendDlgItemMessageA(dialog, IDC_ED_NUMBER, CB_GETLBTEXTLEN, i, 0) == 0) {
            // The message counts from 1, so an empty text at list index 0 is reported as number 1.
            ShowEditorError(dialog, IDS_EMPTY_PHONE_NUMBER, i + 1);
            FocusEditorField(dialog, 2);
            return false;
        }
    }
    return true;
}

BOOL OnAccept(HWND dialog, int id)
{
    // A number still waiting in the controls is taken in first, as if its button had been clicked.
    // Add goes before Update, and just one of them runs.
    if (IsEnabled(dialog, IDC_ED_ADD_PHONE))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ED_ADD_PHONE, 0), 0);
    else if (IsEnabled(dialog, IDC_ED_UPDATE_PHONE))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ED_UPDATE_PHONE, 0), 0);
    PACKPHONEBOOK(phoneBookPath);
    // The list is refilled after that click, since ValidateEntry counts and measures the list's
    // items rather than the phone table.
    FillNumberCombo(dialog);
    if (!ValidateEntry(dialog))
        return FALSE;

    // With nothing selected CB_GETCURSEL gives CB_ERR, -1, which the cast makes 65535.
    chosenPhoneIndex = static_cast<WORD>(SendDlgItemMessageA(dialog, IDC_ED_NUMBER, CB_GETCURSEL, 0, 0));
    // Must precede ReadEditorControls, which overwrites the working record.
    recordBackup = workingRecord;
    ReadEditorControls(dialog, &workingRecord);
    if (EditMode()) {
        switch (SaveEditedRecord(dialog)) {
        case EditOutcome::StayOpen:
            return FALSE;
        case EditOutcome::LeftDeleted:
            // Nothing was stored, so the caller sees the same as after Cancel.
            chosenPhoneIndex = savedChosenPhoneIndex;
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case EditOutcome::Stored:
            break;
        }
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    // AddNewRecord sets the flag but does not clear it, so one refusal would otherwise keep later
    // OKs from closing the dialog.
    addDeclined = 0;
    AddNewRecord(dialog);
    FocusEditorField(dialog, 0);
    // IDC_ED_ADD_NEXT shares this path but leaves the dialog open for another entry.
    if (id == IDOK && addDeclined == 0) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

BOOL OnCommand(HWND dialog, int id, WORD code)
{
    switch (id) {
    case IDC_ED_RECORD_ID:
        if (code == EN_CHANGE)
            OnRecordIdChanged(dialog);
        break;
    case IDC_ED_LAST_NAME:
    case IDC_ED_FIRST_NAME:
    case IDC_ED_COMPANY:
        // An ID is proposed just in add mode; an existing entry keeps its ID unless the user
        // changes it.
        if (code == EN_KILLFOCUS && editorAddMode == 1)
            ProposeRecordId(dialog);
        break;
    case IDC_ED_NUMBER:
        OnNumberNotification(dialog, code);
        break;
    case IDC_ED_TYPE:
    case IDC_ED_LOCATION:
        if (code == CBN_SELCHANGE)
            OnTypeOrLocationPicked(dialog);
        break;
    case IDC_ED_ADD_PHONE:
        OnAddPhoneClicked(dialog);
        break;
    case IDC_ED_REMOVE_PHONE:
        OnRemovePhoneClicked(dialog);
        break;
    case IDC_ED_UPDATE_PHONE:
        OnUpdatePhoneClicked(dialog);
        break;
    case IDC_ED_CHECK_PARITY:
        ToggleCheckBox(dialog, id);
        break;
    case IDC_ED_DIRECT:
    case IDC_ED_CALL:
    case IDC_ED_ANSWER:
        ChooseGroupButton(dialog, kConnectButtons, id);
        break;
    // The settings dialogs' own procedures come with those dialogs; until their templates
    // are there too, DialogBox returns -1 and the editor goes on.
    case IDC_ED_TERMINAL:
        RunModalDialog(instanceHandle, dialog, "TerminalSettings", TERMINALDLGBOXPROC);
        break;
    case IDC_ED_FILE_TRANSFERS:
        RunModalDialog(instanceHandle, dialog, "SelectProtocol", SELECTPROTOCOLDLGPROC);
        break;
    case IDC_ED_STARTUP:
        RunModalDialog(instanceHandle, dialog, "StartUp", STARTUPDLGBOXPROC);
        break;
    case IDC_ED_FUNCTION_KEYS:
        RunModalDialog(instanceHandle, dialog, "FunctionKeys", FKEYSDLGBOXPROC);
        break;
    case IDOK:
    case IDC_ED_ADD_NEXT:
        return OnAccept(dialog, id);
    case IDCANCEL:
        // Undoes the reset made in OnInitDialog, so the caller keeps the number it had chosen.
        chosenPhoneIndex = savedChosenPhoneIndex;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// The entry under the old ID goes once the edited one stands elsewhere; one that another
// program deleted, as the user saw, is not looked for.
void DeleteOldEntry(HWND dialog, bool oldEntryThere)
{
    if (!oldEntryThere)
        return;
    // Looked up now instead of reusing the position from the earlier check, because the edited
    // entry has been stored in between.
    DWORD position = 0;
    WORD status = FINDPHONEBOOKENTRYNAME(phoneBookPath, oldRecordId, &position);
    ShowStoreStatus(dialog, status);
    if (status != 0)
        return;
    status = DELETEPHONEBOOKENTRY(phoneBookPath, position, nullptr);
    ShowStoreStatus(dialog, status);
    if (status == 0)
        PACKPHONEBOOK(phoneBookPath);
}

// Stores the working record over the entry at position, which bears its new ID; false
// when another program's change made the position stale, so that OK can be pressed again.
bool ReplaceEntry(HWND dialog, DWORD position, bool oldEntryThere)
{
    WORD status = SETPHONEBOOKENTRY(phoneBookPath, position, &workingRecord, -1, nullptr);
    ShowStoreStatus(dialog, status);
    // The old entry goes only once the edited one stands in the other's place.
    if (status != 0)
        return status != DIRSTORE_CHANGED_ELSEWHERE;
    ClearEditorFields(dialog);
    ResetPhoneTable(dialog);
    ShowEditorTitle(dialog);
    DeleteOldEntry(dialog, oldEntryThere);
    return true;
}

// The entry moves to a free ID: the new one is added before the old one is deleted, so
// that a failure on the way leaves the entry in the store under one of its IDs.
void RekeyEntry(HWND dialog, bool oldEntryThere)
{
    if (!ISOURPHONEBOOK(phoneBookPath))
        return;
    WORD status = ADDPHONEBOOKENTRY(phoneBookPath, &workingRecord);
    ShowStoreStatus(dialog, status);
    if (status == 0)
        DeleteOldEntry(dialog, oldEntryThere);
    FillEntryList(dialog, kSortByRecordId);
}

// Over the entry at position, the one checked (appended when it is gone): the store refuses
// the position when another program committed since the check, and false asks for a check
// again.
bool StoreOverCheckedEntry(HWND dialog, DWORD position)
{
    // Position 0 means the entry is gone, so there is no place to write over and the record is
    // saved by its ID.
    WORD status = position != 0 ? SETPHONEBOOKENTRY(phoneBookPath, position, &workingRecord, -1, nullptr)
                                : SAVEPHONEBOOKENTRY(phoneBookPath, workingRecord.recordId, &workingRecord, 0);
    // Not shown to the user here: SaveEditedRecord checks again and reports this status once its
    // attempts run out.
    if (status == DIRSTORE_CHANGED_ELSEWHERE)
        return false;
    ShowStoreStatus(dialog, status);
    return true;
}

// Another program's version of the entry in the controls, edited from as if just opened.
void ShowOtherVersion(HWND dialog, const PhoneBookRecord& other)
{
    // Assigned first, since the calls below fill the controls from the working record; what the
    // user had typed is replaced. oldRecordId stays, so the next OK checks the same entry.
    workingRecord = other;
    ShowTextFields(dialog);
    ShowSerialChoices(dialog);
    LoadPhonesFromRecord(dialog, workingRecord);
    ShowParityCheckAndConnect(dialog);
    // As at opening, this follows the filling of the record ID field, whose EN_CHANGE runs
    // OnRecordIdChanged.
    ClearRecordIdFlags();
    SetOpeningPhoneButtons(dialog);
    ShowEditorTitle(dialog);
    FocusEditorField(dialog, 0);
}

}  // namespace

void ShowEditorTitle(HWND dialog)
{
    DWORD count = 0;
    GETNUMPHONEBOOKENTRIES(phoneBookPath, &count);
    char format[64];
    LoadStringA(instanceHandle, IDS_EDITOR_TOTAL_ENTRIES, format, sizeof format);
    // The caption takes at most 31 characters and wsprintf adds at most 1,024, so with the
    // terminator the title needs no more than these 1,056 bytes.
    char title[kCaptionSize + 1024];
    lstrcpyA(title, editorCaption);
    wsprintfA(title + lstrlenA(title), format, static_cast<unsigned long>(count));
    SetWindowTextA(dialog, title);
}

void ClearEditorFields(HWND dialog)
{
    for (int id : {IDC_ED_RECORD_ID, IDC_ED_FIRST_NAME, IDC_ED_LAST_NAME, IDC_ED_COMPANY, IDC_ED_COMMENTS})
        SetField(dialog, id, "");
}

void FocusEditorField(HWND dialog, int which)
{
    static const int kFields[] = {IDC_ED_LAST_NAME, IDC_ED_COMPANY,  IDC_ED_NUMBER,
                                  IDC_ED_BAUD,      IDC_ED_COMMENTS, IDC_ED_RECORD_ID};
    int id = which >= 0 && which < static_cast<int>(std::size(kFields)) ? kFields[which] : IDC_ED_COMPANY;
    // The two combo boxes take a selection through CB_SETEDITSEL, with start and end packed in
    // lParam; the edit controls use EM_SETSEL. In both, 0 to -1 selects the whole text, so typing
    // replaces it.
    if (id == IDC_ED_NUMBER || id == IDC_ED_BAUD)
        SendDlgItemMessageA(dialog, id, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    else
        SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, id));
}

void ReadEditorControls(HWND dialog, PhoneBookRecord* record)
{
    GetDlgItemTextA(dialog, IDC_ED_RECORD_ID, record->recordId, sizeof record->recordId);
    GetDlgItemTextA(dialog, IDC_ED_LAST_NAME, record->lastName, sizeof record->lastName);
    GetDlgItemTextA(dialog, IDC_ED_FIRST_NAME, record->firstName, sizeof record->firstName);
    GetDlgItemTextA(dialog, IDC_ED_COMPANY, record->company, sizeof record->company);
    GetDlgItemTextA(dialog, IDC_ED_COMMENTS, record->comments, sizeof record->comments);
    ReadSerialChoices(dialog, record);
    // The texts in the Number and Location boxes go into the current slot before
    // StorePhonesToRecord, which would otherwise store the slot without them.
    PhoneEntry& current = editorPhones[editorCurrentPhone];
    GetDlgItemTextA(dialog, IDC_ED_NUMBER, current.number, sizeof current.number);
    GetDlgItemTextA(dialog, IDC_ED_LOCATION, current.location, sizeof current.location);
    StorePhonesToRecord(record);
    ReadDefaultConnect(dialog, record);
}

EditOutcome SaveEditedRecord(HWND dialog)
{
    // Each attempt starts with a new check, because a refused store means that the position found
    // before is stale. Choices that end the edit, or hand it back to the user, return at once.
    for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
        DWORD position = 0;
        PhoneBookRecord other;
        switch (CheckOpenedEntry(dialog, oldRecordId, &position, &other)) {
        case OpenedEntryCheck::StayOpen:
            return EditOutcome::StayOpen;
        case OpenedEntryCheck::LeaveDeleted:
            return EditOutcome::LeftDeleted;
        case OpenedEntryCheck::ShowOther:
            ShowOtherVersion(dialog, other);
            return EditOutcome::StayOpen;
        case OpenedEntryCheck::Store:
            break;
        }
        // The comparison is exact: "Abc" changed to "ABC" counts as a new ID and goes through the
        // lookup below.
        if (std::strcmp(workingRecord.recordId, oldRecordId) != 0) {
            DWORD taken = 0;
            // A status other than 0 is taken as a free ID, so the entry moves there; 0 means an
            // entry already bears it, and taken is its position.
            if (FINDPHONEBOOKENTRYNAME(phoneBookPath, workingRecord.recordId, &taken) != 0) {
                RekeyEntry(dialog, position != 0);
                return EditOutcome::Stored;
            }
            if (ShowFormattedMessage(dialog, IDS_CONFIRM_REPLACE_RECORD, IDS_PHONE_BOOK_CAPTION,
                                     workingRecord.recordId, MB_YESNO) == IDYES)
                return ReplaceEntry(dialog, taken, position != 0) ? EditOutcome::Stored : EditOutcome::StayOpen;
            // The user declined to replace the other entry, so the old ID returns and the
            // remaining edits are stored under it. On a further attempt the IDs are equal and the
            // question is not asked again.
            lstrcpynA(workingRecord.recordId, oldRecordId, sizeof workingRecord.recordId);
        }
        if (StoreOverCheckedEntry(dialog, position))
            return EditOutcome::Stored;
    }
    // Reached when all three attempts were refused; the controls are not cleared, so OK can be
    // pressed again.
    ShowStoreStatus(dialog, DIRSTORE_CHANGED_ELSEWHERE);
    return EditOutcome::StayOpen;
}

void AddNewRecord(HWND dialog)
{
    DWORD position = 0;
    WORD status;
    // As in SaveEditedRecord, a status other than 0 means the ID is free to add; 0 leads to the
    // question whether to replace the entry at position.
    if (FINDPHONEBOOKENTRYNAME(phoneBookPath, workingRecord.recordId, &position) != 0) {
        status = ADDPHONEBOOKENTRY(phoneBookPath, &workingRecord);
    } else if (ShowFormattedMessage(dialog, IDS_CONFIRM_REPLACE_RECORD, IDS_PHONE_BOOK_CAPTION,
                                    workingRecord.recordId, MB_YESNO) == IDYES) {
        status = SETPHONEBOOKENTRY(phoneBookPath, position, &workingRecord, -1, nullptr);
    } else {
        // The record returns to its state before OK, while the controls keep the input so that the
        // user can choose another ID.
        workingRecord = recordBackup;
        addDeclined = 1;
        return;
    }
    ShowStoreStatus(dialog, status);
    // An entry that was not stored keeps the user's input in the dialog; after another
    // program's change the dialog stays open too, so that OK can be pressed again.
    if (status == DIRSTORE_CHANGED_ELSEWHERE)
        addDeclined = 1;
    if (status != 0)
        return;
    // Done just after a successful store, so that the next entry starts with empty text fields and
    // no numbers, and the title shows the new count.
    ClearEditorFields(dialog);
    EmptyPhoneTable(dialog);
    ShowEditorTitle(dialog);
}

INT_PTR CALLBACK EDITDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_DESTROY:
        // Pairs with the registration in OnInitDialog; WM_DESTROY comes whichever way the dialog
        // ends.
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}
