// The FUNCTIONKEYS template as the real DLL holds it.
#include <gtest/gtest.h>

#include "resources/fkeys_ids.h"
#include "template_check.h"

namespace {

constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The colour can only be picked from the list, whereas the file name box further down is
// CBS_DROPDOWN and also takes typed text.
constexpr DWORD kColour = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The number statics first, then row by row, then the headings and the rows below.
std::vector<ExpectedControl> Controls()
{
    // The order of this list is part of what is expected: it is the order in which Tab and the
    // group keys go through the dialog.
    std::vector<ExpectedControl> controls;
    // Six rows serve twelve buttons: the radio buttons "1-6" and "7-12" name the two halves.
    for (int r = 0; r < 6; ++r)
        controls.push_back({IDC_FK_NUMBER_FIRST + r, "Static", SS_CENTER, "", {}});
    for (int r = 0; r < 6; ++r) {
        controls.push_back({IDC_FK_KEY_FIRST + r, "Edit", kEdit, "", {}});
        controls.push_back({IDC_FK_LABEL_FIRST + r, "Edit", kEdit, "", {}});
        controls.push_back({IDC_FK_COMMAND_FIRST + r, "Edit", kEdit, "", {}});
        controls.push_back({IDC_FK_COLOUR_FIRST + r, "ComboBox", kColour, "", {}});
    }
    // These statics have no ID of their own, hence the -1.
    for (const char* heading : {"Button:", "Key:", "Label:", "Command:", "Color:"})
        controls.push_back({-1, "Static", SS_LEFT, heading, {}});
    // WS_GROUP on "1-6" starts the radio group and WS_GROUP on the Filename static ends it, so the
    // arrow keys stay between the two radio buttons. The static has to come right before the file
    // name box, because its mnemonic moves the focus to the next control that can take it.
    std::vector<ExpectedControl> rest = {
        {-1, "Static", SS_LEFT, "Buttons:", {}},
        {IDC_FK_PAGE_FIRST, "Button", BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, "&1-6", {}},
        {IDC_FK_PAGE_SECOND, "Button", BS_RADIOBUTTON, "&7-12", {}},
        {-1, "Static", SS_LEFT | WS_GROUP, "&Filename:", {}},
        {IDC_FK_FILE_NAME, "ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, "", {}},
        {IDC_FK_OPEN, "Button", BS_PUSHBUTTON | WS_TABSTOP, "Ope&n", {}},
        {IDC_FK_SAVE, "Button", BS_PUSHBUTTON | WS_TABSTOP, "&Save", {}},
        {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, "&OK", {}},
        {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, "&Cancel", {}},
    };
    controls.insert(controls.end(), rest.begin(), rest.end());
    return controls;
}

}  // namespace

TEST(FunctionKeysTemplate, holdsEveryControlInTabOrderWithNoneOverlappingOrCutOff)
{
    ExpectTemplates({{{"FUNCTIONKEYS", "Function Keys", {0, 0, 276, 161}, Controls()}, Places::ours, true}});
}
