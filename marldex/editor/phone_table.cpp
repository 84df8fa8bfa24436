// The editor's table of up to eight phone numbers, the Number, Type and Location boxes
// that show it, and the Add, Remove and Update buttons that change it.
#include <cstring>

#include "core/module_state.h"
#include "core/record_text.h"
#include "core/shared_dialogs.h"
#include "editor/editor.h"
#include "resources/editor_ids.h"
#include "resources/string_ids.h"

// Holds the phone numbers of the open entry in a working table, with its count and current slot
// shared by all the functions below. Loading a record or emptying the table fills the array first
// and the three boxes from it; storing copies the array back into a record. Add and Update read
// the boxes into a slot, Remove closes a gap, and picking a number moves it to the front. The Type
// list must be filled before the number list, because filling the latter also selects a type.
PhoneEntry editorPhones[PHONEBOOK_MAX_PHONES + 1];
WORD editorPhoneCount;
WORD editorCurrentPhone;
char numberText[kNumberTextSize];

namespace {

// The extra ninth element, index 8, is only a temporary for the swap in OnNumberNotification. The
// loops over the phones stop before it, so it is never listed or stored.
constexpr int kSpareSlot = PHONEBOOK_MAX_PHONES;
// The Location box reads at most eight characters of "Unspecified".
constexpr char kUnspecifiedCut[] = "Unspecif";

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

int NumberListCount(HWND dialog)
{
    return static_cast<int>(Send(dialog, IDC_ED_NUMBER, CB_GETCOUNT));
}

void EnableButton(HWND dialog, int id, bool enabled)
{
    EnableWindow(GetDlgItem(dialog, id), enabled);
}

void SetPhoneButtons(HWND dialog, bool add, bool remove, bool update)
{
    EnableButton(dialog, IDC_ED_ADD_PHONE, add);
    EnableButton(dialog, IDC_ED_REMOVE_PHONE, remove);
    EnableButton(dialog, IDC_ED_UPDATE_PHONE, update);
}

void AddItem(HWND dialog, int id, const char* text)
{
    Send(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void AddStringItem(HWND dialog, int id, UINT stringId)
{
    char text[64];
    LoadStringA(instanceHandle, stringId, text, sizeof text);
    AddItem(dialog, id, text);
}

void ReadNumberText(HWND dialog)
{
    GetDlgItemTextA(dialog, IDC_ED_NUMBER, numberText, sizeof numberText);
}

// The current slot stays 0 when the table is empty, so this then gives slot 0 although the count
// does not include it.
PhoneEntry& CurrentSlot()
{
    return editorPhones[editorCurrentPhone];
}

}  // namespace

// Positions 0 to 10 are their own codes; from 11 on the codes go up in hundreds: 11 gives 100, 12
// gives 200.
uint16_t TypeIndexToCode(int position)
{
    return static_cast<uint16_t>(position <= 10 ? position : position * 100 - 1000);
}

// The inverse for the codes above: 200 / 100 + 10 gives 12. The division drops the remainder, so
// 250 also gives 12.
int TypeCodeToIndex(uint16_t code)
{
    return code <= 90 ? code : code / 100 + 10;
}

void LoadPhonesFromRecord(HWND dialog, const PhoneBookRecord& record)
{
    // A record from a host or a file may count more numbers than it has slots for, or
    // name a slot past them: the editor works on what the eight slots hold.
    editorPhoneCount = record.phoneCount <= PHONEBOOK_MAX_PHONES ? record.phoneCount : PHONEBOOK_MAX_PHONES;
    // Tested against the limited count, not the record's: with a count of 12 cut to 8, a current
    // phone of 9 becomes 0.
    editorCurrentPhone = record.currentPhone < editorPhoneCount ? record.currentPhone : 0;
    for (int i = 0; i < PHONEBOOK_MAX_PHONES; ++i) {
        CopyField(editorPhones[i].number, record.phones[i].number);
        editorPhones[i].typeCode = record.phones[i].typeCode;
        CopyField(editorPhones[i].location, record.phones[i].location);
    }
    FillTypeCombo(dialog);
    FillNumberCombo(dialog);
    FillLocationCombo(dialog);
}

void StorePhonesToRecord(PhoneBookRecord* record)
{
    record->phoneCount = editorPhoneCount;
    record->currentPhone = editorCurrentPhone;
    for (int i = 0; i < PHONEBOOK_MAX_PHONES; ++i) {
        record->phones[i] = editorPhones[i];
        // Compares eight characters without the terminator, so the cut text and the full word both
        // count as unspecified and are stored as an all-zero field.
        if (std::strncmp(editorPhones[i].location, kUnspecifiedCut, sizeof kUnspecifiedCut - 1) == 0)
            std::memset(record->phones[i].location, 0, sizeof record->phones[i].location);
    }
}

// Writes only slot 0 and leaves the count and the current slot alone. Each text is emptied before
// its load, so a string that fails to load does not leave the old one behind.
void ResetPhoneTable(HWND dialog)
{
    PhoneEntry& first = editorPhones[0];
    first.number[0] = '\0';
    LoadStringA(instanceHandle, IDS_DEFAULT_NUMBER, first.number, sizeof first.number);
    first.typeCode = 0;
    first.location[0] = '\0';
    LoadStringA(instanceHandle, IDS_DEFAULT_LOCATION, first.location, sizeof first.location);
    FillTypeCombo(dialog);
    FillNumberCombo(dialog);
    FillLocationCombo(dialog);
}

void EmptyPhoneTable(HWND dialog)
{
    std::memset(editorPhones, 0, sizeof editorPhones);
    editorPhoneCount = 0;
    // A current slot past the count would show and overwrite a slot that is not in the list.
    editorCurrentPhone = 0;
    ResetPhoneTable(dialog);
}

// An item's position is what TypeIndexToCode turns into the stored code, so adding or reordering
// items here changes the meaning of the codes.
void FillTypeCombo(HWND dialog)
{
    Send(dialog, IDC_ED_TYPE, CB_RESETCONTENT);
    AddStringItem(dialog, IDC_ED_TYPE, IDS_PHONE_TYPE_DEFAULT_DATA);
    for (const char* name : connectTypeNames)
        AddItem(dialog, IDC_ED_TYPE, name);
    AddStringItem(dialog, IDC_ED_TYPE, IDS_PHONE_TYPE_FAX);
    AddStringItem(dialog, IDC_ED_TYPE, IDS_PHONE_TYPE_VOICE);
}

void FillNumberCombo(HWND dialog)
{
    Send(dialog, IDC_ED_NUMBER, CB_RESETCONTENT);
    for (int i = 0; i < editorPhoneCount; ++i)
        AddItem(dialog, IDC_ED_NUMBER, editorPhones[i].number);
    // Selecting by message sends no CBN_SELCHANGE, so this does not re-enter OnNumberNotification.
    // It does replace the text in the edit field.
    Send(dialog, IDC_ED_NUMBER, CB_SETCURSEL, editorCurrentPhone);
    Send(dialog, IDC_ED_TYPE, CB_SETCURSEL, TypeCodeToIndex(CurrentSlot().typeCode));
}

void FillLocationCombo(HWND dialog)
{
    Send(dialog, IDC_ED_LOCATION, CB_RESETCONTENT);
    AddStringItem(dialog, IDC_ED_LOCATION, IDS_LOCATION_WORK);
    AddStringItem(dialog, IDC_ED_LOCATION, IDS_LOCATION_HOME);
    for (int i = 0; i < editorPhoneCount; ++i) {
        const char* location = editorPhones[i].location;
        // CB_FINDSTRING matches beginnings without regard to case: "Off" is not added when
        // "Office" is already listed.
        if (location[0] != '\0' &&
            Send(dialog, IDC_ED_LOCATION, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(location)) ==
                CB_ERR)
            AddItem(dialog, IDC_ED_LOCATION, location);
    }
    char unspecified[32];
    LoadStringA(instanceHandle, IDS_LOCATION_UNSPECIFIED, unspecified, sizeof unspecified);
    AddItem(dialog, IDC_ED_LOCATION, unspecified);
    const char* current = CurrentSlot().location[0] != '\0' ? CurrentSlot().location : unspecified;
    // This also matches by beginning, so a location cut short can still select its full item.
    Send(dialog, IDC_ED_LOCATION, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(current));
}

void ReadPhoneControls(HWND dialog, PhoneEntry* slot)
{
    GetDlgItemTextA(dialog, IDC_ED_NUMBER, slot->number, sizeof slot->number);
    // With no type selected (a loaded code the box has no item for) the slot keeps its code
    // rather than taking that of position -1.
    auto position = static_cast<int>(Send(dialog, IDC_ED_TYPE, CB_GETCURSEL));
    if (position != CB_ERR)
        slot->typeCode = TypeIndexToCode(position);
    GetDlgItemTextA(dialog, IDC_ED_LOCATION, slot->location, sizeof slot->location);
    // An empty location is how the table marks "unspecified"; FillLocationCombo turns it back into
    // the list item.
    if (std::strcmp(slot->location, kUnspecifiedCut) == 0)
        slot->location[0] = '\0';
}

void OnNumberNotification(HWND dialog, WORD code)
{
    switch (code) {
    case CBN_DROPDOWN:
        // The list shows the table as it is now; what the user typed stays in the field.
        ReadNumberText(dialog);
        FillNumberCombo(dialog);
        SetDlgItemTextA(dialog, IDC_ED_NUMBER, numberText);
        ReadNumberText(dialog);
        break;
    case CBN_SELCHANGE: {
        auto picked = static_cast<int>(Send(dialog, IDC_ED_NUMBER, CB_GETCURSEL));
        // The picked number trades places with the first: picking C in A, B, C gives C, B, A.
        // Position 0 needs no swap, and CB_ERR moves nothing.
        if (picked >= 1 && picked < editorPhoneCount) {
            editorPhones[kSpareSlot] = editorPhones[picked];
            editorPhones[picked] = editorPhones[0];
            editorPhones[0] = editorPhones[kSpareSlot];
            editorCurrentPhone = 0;
        } else if (picked == 0) {
            editorCurrentPhone = 0;
        }
        FillNumberCombo(dialog);
        FillLocationCombo(dialog);
        ReadNumberText(dialog);
        SetPhoneButtons(dialog, false, numberText[0] != '\0', false);
        break;
    }
    case CBN_EDITCHANGE:
        ReadNumberText(dialog);
        // Typed text can be added as a new number, but it can update only when the list has one to
        // overwrite.
        SetPhoneButtons(dialog, numberText[0] != '\0', false, NumberListCount(dialog) > 0 && numberText[0] != '\0');
        break;
    }
}

void OnTypeOrLocationPicked(HWND dialog)
{
    if (NumberListCount(dialog) > 0)
        EnableButton(dialog, IDC_ED_UPDATE_PHONE, true);
}

void OnAddPhoneClicked(HWND dialog)
{
    if (editorPhoneCount >= PHONEBOOK_MAX_PHONES) {
        ShowErrorMessage(dialog, IDS_PHONE_LIST_FULL);
        return;
    }
    ++editorPhoneCount;
    // Runs from the end so that each slot is copied before it is overwritten. Slot 0 keeps its old
    // contents until the boxes are read, so with no type selected the new number takes the former
    // first number's code.
    for (int k = editorPhoneCount - 1; k > 0; --k)
        editorPhones[k] = editorPhones[k - 1];
    editorCurrentPhone = 0;
    ReadPhoneControls(dialog, &editorPhones[0]);
    FillNumberCombo(dialog);
    SetPhoneButtons(dialog, false, true, false);
}

void OnRemovePhoneClicked(HWND dialog)
{
    if (editorPhoneCount == 0) {
        ShowErrorMessage(dialog, IDS_PHONE_LIST_EMPTY);
    } else {
        for (int k = editorCurrentPhone; k + 1 < editorPhoneCount; ++k)
            editorPhones[k] = editorPhones[k + 1];
        // After the shift the last slot holds a duplicate, or the removed number itself if that
        // was last; clearing it keeps it out of the stored record.
        std::memset(&editorPhones[editorPhoneCount - 1], 0, sizeof editorPhones[0]);
        --editorPhoneCount;
        // Removing the last of three leaves count 2 and moves the current slot from 2 to 1;
        // removing the only number leaves it at 0.
        if (editorCurrentPhone >= editorPhoneCount && editorCurrentPhone > 0)
            --editorCurrentPhone;
        FillNumberCombo(dialog);
    }
    FillLocationCombo(dialog);
    bool listed = NumberListCount(dialog) > 0;
    SetPhoneButtons(dialog, false, listed, false);
}

// Overwrites the current slot in place, so count and order stay. The number list is not refilled
// here; it takes up the new text when it is next dropped down.
void OnUpdatePhoneClicked(HWND dialog)
{
    ReadPhoneControls(dialog, &CurrentSlot());
    FillLocationCombo(dialog);
    SetPhoneButtons(dialog, false, true, false);
}

// Add and Update start disabled and wait for an edit or a pick; Remove depends on the text the
// Number box already shows, so call this after the box is filled.
void SetOpeningPhoneButtons(HWND dialog)
{
    SetPhoneButtons(dialog, false, GetWindowTextLengthA(GetDlgItem(dialog, IDC_ED_NUMBER)) > 0, false);
}
