// The record ID that add mode proposes from the names, until the user types one.
#include "editor/editor.h"
#include "resources/editor_ids.h"

WORD recordIdTyped;
WORD settingRecordId;

void ClearRecordIdFlags()
{
    recordIdTyped = 0;
    settingRecordId = 0;
}

void OnRecordIdChanged(HWND dialog)
{
    if (settingRecordId == 0)
        recordIdTyped = 1;
    // An emptied field hands the ID back to the proposal.
    if (SendDlgItemMessageA(dialog, IDC_ED_RECORD_ID, WM_GETTEXTLENGTH, 0, 0) == 0)
        recordIdTyped = 0;
}

void ProposeRecordId(HWND dialog)
{
    if (recordIdTyped == 1)
        return;
    char lastName[sizeof(PhoneBookRecord::lastName)];
    char firstName[sizeof(PhoneBookRecord::firstName)];
    char company[sizeof(PhoneBookRecord::company)];
    GetDlgItemTextA(dialog, IDC_ED_LAST_NAME, lastName, sizeof lastName);
    GetDlgItemTextA(dialog, IDC_ED_FIRST_NAME, firstName, sizeof firstName);
    GetDlgItemTextA(dialog, IDC_ED_COMPANY, company, sizeof company);
    char proposal[sizeof(PhoneBookRecord::recordId)];
    MakeRecordIdProposal(lastName, firstName, company, proposal);
    if (proposal[0] == '\0')
        return;
    settingRecordId = 1;
    SetDlgItemTextA(dialog, IDC_ED_RECORD_ID, proposal);
    settingRecordId = 0;
}
