// The connection settings templates as the real DLL holds them: every control's id,
// class, style and text in tab order; each control inside the group it belongs to; and
// no control overlapping another or cut off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installed_module.h"
#include "resources/settings_ids.h"
#include "template_check.h"

namespace {

// Holds the expected contents of four dialog templates as tables and compares them with the real
// ones. Ours wraps each table as a TemplateCase, and ExpectTemplates takes them all in one call. A
// second test makes two of the dialogs from the installed module and compares the rectangles of
// their controls. It is needed because a group box is a sibling of the controls drawn inside it,
// not their parent, so a list of controls cannot show which group one belongs to.
constexpr DWORD kTab = WS_TABSTOP;
// BS_CHECKBOX, unlike BS_AUTOCHECKBOX, does not change its own tick when clicked: the dialog
// procedure has to do it.
constexpr DWORD kCheck = BS_CHECKBOX | kTab;
// Not the automatic kind either, so choosing one button does not clear the others by itself.
constexpr DWORD kRadio = BS_RADIOBUTTON | kTab;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | kTab;
// SS_NOPREFIX shows an ampersand as it is, which matters for a value such as a file name; without
// it the next letter would be underlined.
constexpr DWORD kValue = SS_LEFT | SS_NOPREFIX;

// The layout is ours: only the dialog's size is checked, besides every control.
TemplateCase Ours(const char* name, const char* caption, SIZE size, std::vector<ExpectedControl> controls)
{
    return {{name, caption, {0, 0, size.cx, size.cy}, std::move(controls)}, Places::ours, true};
}

void ExpectInGroup(const MadeDialog& made, const char* group, std::initializer_list<int> ids)
{
    // The group box is looked up by its caption because its id is -1, which it shares with the
    // static labels.
    RECT box = made.Place(group);
    for (int id : ids)
        EXPECT_TRUE(Inside(made.Place(id), box)) << id << " outside \"" << group << "\"";
}

std::vector<ExpectedControl> ZmodemStatusControls()
{
    std::vector<ExpectedControl> controls;
    const char* labels[] = {"Protocol:",    "Transfer status:", "File number:",       "File name:",
                            "File size:",   "Block check:",     "Bytes left:",        "Bytes transferred:",
                            "Transfer time:", "Corrections:",   "Errors:"};
    // Value ids run upward from IDC_ZS_PROTOCOL, one for each label, so the eleven labels take
    // offsets 0 to 10. A label put in the middle shifts the expected id of every value after it.
    int id = IDC_ZS_PROTOCOL;
    for (const char* label : labels) {
        controls.push_back({-1, "Static", SS_LEFT, label, {}});
        controls.push_back({id++, "Static", kValue, "", {}});
    }
    controls.push_back({2, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {}});
    return controls;
}

}  // namespace

TEST(SettingsTemplates, holdTheirControlsInTabOrderWithNoneOverlappingOrCutOff)
{
    // Rows stand in tab order, which is not id order: in the terminal dialog 105 comes before 104.
    // A label must stay just before its control, since its mnemonic moves the focus to the next
    // control that can take it. Only the Startup combo box has CBS_SORT; the terminal one keeps
    // its entries in the order they are inserted.
    ExpectTemplates({
        Ours("TERMINALSETTINGS", "Terminal Settings", {198, 125},
             {
                 {-1, "Static", SS_LEFT, "&Terminal emulation:", {}},
                 {100, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | kTab, "", {}},
                 {-1, "Button", BS_GROUPBOX, "Filters", {}},
                 {101, "Button", kCheck, "C&onvert to upper case", {}},
                 {102, "Button", kCheck, "&Local echo", {}},
                 {103, "Button", kCheck, "&Auto linefeed", {}},
                 {105, "Button", kCheck, "&Input filter (strip high bit)", {}},
                 {-1, "Button", BS_GROUPBOX, "Break", {}},
                 {-1, "Static", SS_LEFT, "&Break time:", {}},
                 {104, "Edit", kEdit, "", {}},
                 {-1, "Static", SS_LEFT, "1/100 sec", {}},
                 {1, "Button", BS_DEFPUSHBUTTON | kTab, "&OK", {}},
                 {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {}},
             }),
        Ours("STARTUP", "Startup", {139, 51},
             {
                 {-1, "Static", SS_LEFT, "&Script file:", {}},
                 {201, "ComboBox", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | kTab, "", {}},
                 {1, "Button", BS_PUSHBUTTON | kTab, "&OK", {}},
                 {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {}},
             }),
        Ours("FILETRANSFERS", "File Transfers", {274, 203},
             {
                 {-1, "Button", BS_GROUPBOX, "Ascii file transfers", {}},
                 {-1, "Static", SS_LEFT, "Char delay:", {}},
                 {103, "Button", kRadio, "Delay", {}},
                 {109, "Edit", kEdit, "", {}},
                 {-1, "Static", SS_LEFT, "1/100 seconds", {}},
                 {104, "Button", kRadio, "Echo (wait for a char)", {}},
                 {100, "Button", kCheck, "Expand tabs", {}},
                 {101, "Edit", kEdit, "", {}},
                 {-1, "Static", SS_LEFT, "chars", {}},
                 {-1, "Static", SS_LEFT, "to", {}},
                 {102, "Button", kCheck, "Blank lines", {}},
                 {-1, "Static", SS_LEFT, "Line delay:", {}},
                 {105, "Button", kRadio, "Delay", {}},
                 {110, "Edit", kEdit, "", {}},
                 {-1, "Static", SS_LEFT, "1/10 seconds", {}},
                 {106, "Button", kRadio, "Echo (wait for a line feed char)", {}},
                 {107, "Button", kRadio, "Manual (wait for a key)", {}},
                 {108, "Button", kRadio, "Char (wait for", {}},
                 {111, "Edit", kEdit, "", {}},
                 {-1, "Static", SS_LEFT, "char)", {}},
                 {-1, "Button", BS_GROUPBOX, "Binary file transfers", {}},
                 {-1, "Static", SS_LEFT, "Protocol:", {}},
                 {112, "Static", SS_LEFT, "Xmodem", {}},
                 {113, "ListBox", LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | kTab, "", {}},
                 {1, "Button", BS_DEFPUSHBUTTON | kTab, "&OK", {}},
                 {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {}},
             }),
        Ours("ZMODEMSTATUS", "Zmodem File Transfer Status", {200, 168}, ZmodemStatusControls()),
    });
}

TEST(SettingsTemplates, controlsSitInTheirGroups)
{
    // Declared before the dialogs so that it is destroyed after them, as they are made from its
    // handle.
    InstalledModule module;
    MadeDialog terminal(module.Handle(), "TERMINALSETTINGS");
    ExpectInGroup(terminal, "Filters", {101, 102, 103, 105});
    ExpectInGroup(terminal, "Break", {104});
    // These two labels have the id -1, so they are found by their text, ampersand included, and
    // not through ExpectInGroup.
    EXPECT_TRUE(Inside(terminal.Place("&Break time:"), terminal.Place("Break")));
    EXPECT_TRUE(Inside(terminal.Place("1/100 sec"), terminal.Place("Break")));

    MadeDialog transfers(module.Handle(), "FILETRANSFERS");
    // Ids are unique only within one dialog: 100 to 105 also occur in the terminal template for
    // other controls.
    ExpectInGroup(transfers, "Ascii file transfers", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111});
    ExpectInGroup(transfers, "Binary file transfers", {112, 113});
    // "to" reads between the check box and the tab width.
    RECT to = transfers.Place("to");
    // The tab order cannot show this, as "to" comes after the edit field there. Edges may touch,
    // hence GE and LE.
    EXPECT_GE(to.left, transfers.Place(IDC_FT_EXPAND_TABS).right);
    EXPECT_LE(to.right, transfers.Place(IDC_FT_TAB_WIDTH).left);
}
