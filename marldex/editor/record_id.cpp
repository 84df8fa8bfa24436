// The record ID that add mode proposes from the names, until the user types one.
#include <cstring>

#include "editor/editor.h"
#include "resources/editor_ids.h"

WORD recordIdTyped;
WORD settingRecordId;

namespace {

constexpr size_t kRecordIdLength = sizeof(PhoneBookRecord::recordId) - 1;

}  // namespace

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

void RemoveChars(char* text, const char* set)
{
    char* kept = text;
    for (; *text != '\0'; ++text) {
        if (std::strchr(set, *text) == nullptr)
            *kept++ = *text;
    }
    *kept = '\0';
}

void MakeRecordIdProposal(const char* lastName, const char* firstName, const char* company,
                          char (&proposal)[sizeof(PhoneBookRecord::recordId)])
{
    char candidate[sizeof(PhoneBookRecord::company) + sizeof(PhoneBookRecord::lastName)] = "";
    if (lastName[0] == '\0' && firstName[0] == '\0') {
        lstrcpynA(candidate, company, sizeof candidate);
    } else if (lastName[0] == '\0') {
        lstrcpynA(candidate, firstName, sizeof candidate);
    } else {
        candidate[0] = firstName[0];
        lstrcpynA(candidate + (firstName[0] != '\0' ? 1 : 0), lastName, sizeof candidate - 1);
    }
    RemoveChars(candidate, " ");
    // A long candidate loses its vowels, all but a leading one, before it is cut.
    if (std::strlen(candidate) > kRecordIdLength)
        RemoveChars(candidate + 1, "aeiouAEIOU");
    lstrcpynA(proposal, candidate, sizeof proposal);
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
