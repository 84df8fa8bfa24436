// The connection settings templates as the real DLL holds them: every control's id,
// class, style and text in tab order; each control inside the group it belongs to; and
// no control overlapping another or cut off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_template.h"
#include "installed_module.h"
#include "resources/settings_ids.h"

namespace {

struct ControlSpec {
    int id;
    const char* className;
    DWORD style;  // beside WS_CHILD | WS_VISIBLE
    std::string text;
};

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kCheck = BS_CHECKBOX | kTab;
constexpr DWORD kRadio = BS_RADIOBUTTON | kTab;
constexpr DWORD kEdit = WS_BORDER | kTab;
constexpr DWORD kValue = SS_LEFT | SS_NOPREFIX;

void ExpectTemplate(const char* name, const char* caption, SIZE size, const std::vector<ControlSpec>& controls)
{
    InstalledModule module;
    DialogTemplate dialog;
    ASSERT_TRUE(ReadDialogTemplate(module.Handle(), name, &dialog)) << name;
    EXPECT_EQ(dialog.caption, caption) << name;
    EXPECT_EQ(dialog.style, kDialogStyle) << name << std::hex << " style " << dialog.style;
    EXPECT_EQ(dialog.fontName, "Helv") << name;
    EXPECT_EQ(dialog.pointSize, 8) << name;
    if (size.cx) {
        EXPECT_EQ(dialog.units.right, size.cx) << name << " width";
        EXPECT_EQ(dialog.units.bottom, size.cy) << name << " height";
    }
    ASSERT_EQ(dialog.items.size(), controls.size()) << name;
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlSpec& expected = controls[i];
        const DialogTemplateItem& item = dialog.items[i];
        std::string where = std::string(name) + " control " + std::to_string(i + 1) + " (" +
                            std::to_string(expected.id) + " \"" + expected.text + "\")";
        EXPECT_EQ(item.id, expected.id) << where << ": tab order";
        EXPECT_STRCASEEQ(item.className.c_str(), expected.className) << where;
        EXPECT_EQ(item.style, expected.style | WS_CHILD | WS_VISIBLE) << where << std::hex << " style " << item.style;
        EXPECT_EQ(item.text, expected.text) << where;
    }
}

// The dialog as Wine made it: each control's place in client pixels.
class MadeDialog {
public:
    explicit MadeDialog(const char* name)
        : dialog_(CreateDialogA(module_.Handle(), name, nullptr,
                                [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }))
    {
    }
    ~MadeDialog() { DestroyWindow(dialog_); }
    HWND Handle() const { return dialog_; }

    RECT Place(HWND control) const
    {
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    RECT Place(int id) const { return Place(GetDlgItem(dialog_, id)); }
    // A control without an id of its own, found by its text.
    RECT Place(const char* text) const { return Place(FindWindowExA(dialog_, nullptr, nullptr, text)); }

private:
    InstalledModule module_;
    HWND dialog_;
};

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(HWND control)
{
    char text[64] = "";
    GetWindowTextA(control, text, sizeof text);
    return std::to_string(GetDlgCtrlID(control)) + " \"" + text + "\"";
}

bool IsGroupBox(HWND control)
{
    char className[16] = "";
    GetClassNameA(control, className, sizeof className);
    return lstrcmpiA(className, "Button") == 0 && (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Every control within the dialog; no two overlapping, but for controls inside a group box.
void ExpectLaidOut(const char* name)
{
    MadeDialog made(name);
    ASSERT_NE(made.Handle(), nullptr) << name;
    std::vector<HWND> controls;
    for (HWND child = GetWindow(made.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        controls.push_back(child);
    RECT client;
    GetClientRect(made.Handle(), &client);
    for (size_t i = 0; i < controls.size(); ++i) {
        RECT a = made.Place(controls[i]);
        EXPECT_TRUE(Inside(a, client)) << name << ": " << Describe(controls[i]) << " is cut off";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            RECT b = made.Place(controls[j]);
            if ((IsGroupBox(controls[i]) && Inside(b, a)) || (IsGroupBox(controls[j]) && Inside(a, b)))
                continue;
            RECT overlap;
            EXPECT_FALSE(IntersectRect(&overlap, &a, &b))
                << name << ": " << Describe(controls[i]) << " overlaps " << Describe(controls[j]);
        }
    }
}

void ExpectInGroup(const MadeDialog& made, const char* group, std::initializer_list<int> ids)
{
    RECT box = made.Place(group);
    for (int id : ids)
        EXPECT_TRUE(Inside(made.Place(id), box)) << id << " outside \"" << group << "\"";
}

}  // namespace

TEST(SettingsTemplates, terminalSettings)
{
    ExpectTemplate("TERMINALSETTINGS", "Terminal Settings", {198, 125},
                   {
                       {-1, "Static", SS_LEFT, "&Terminal emulation:"},
                       {100, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | kTab, ""},
                       {-1, "Button", BS_GROUPBOX, "Filters"},
                       {101, "Button", kCheck, "C&onvert to upper case"},
                       {102, "Button", kCheck, "&Local echo"},
                       {103, "Button", kCheck, "&Auto linefeed"},
                       {105, "Button", kCheck, "&Input filter (strip high bit)"},
                       {-1, "Button", BS_GROUPBOX, "Break"},
                       {-1, "Static", SS_LEFT, "&Break time:"},
                       {104, "Edit", kEdit, ""},
                       {-1, "Static", SS_LEFT, "1/100 sec"},
                       {1, "Button", BS_DEFPUSHBUTTON | kTab, "&OK"},
                       {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel"},
                   });
}

TEST(SettingsTemplates, startup)
{
    ExpectTemplate("STARTUP", "Startup", {139, 51},
                   {
                       {-1, "Static", SS_LEFT, "&Script file:"},
                       {201, "ComboBox", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | kTab, ""},
                       {1, "Button", BS_PUSHBUTTON | kTab, "&OK"},
                       {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel"},
                   });
}

TEST(SettingsTemplates, fileTransfers)
{
    ExpectTemplate("FILETRANSFERS", "File Transfers", {274, 203},
                   {
                       {-1, "Button", BS_GROUPBOX, "Ascii file transfers"},
                       {-1, "Static", SS_LEFT, "Char delay:"},
                       {103, "Button", kRadio, "Delay"},
                       {109, "Edit", kEdit, ""},
                       {-1, "Static", SS_LEFT, "1/100 seconds"},
                       {104, "Button", kRadio, "Echo (wait for a char)"},
                       {100, "Button", kCheck, "Expand tabs"},
                       {101, "Edit", kEdit, ""},
                       {-1, "Static", SS_LEFT, "chars"},
                       {-1, "Static", SS_LEFT, "to"},
                       {102, "Button", kCheck, "Blank lines"},
                       {-1, "Static", SS_LEFT, "Line delay:"},
                       {105, "Button", kRadio, "Delay"},
                       {110, "Edit", kEdit, ""},
                       {-1, "Static", SS_LEFT, "1/10 seconds"},
                       {106, "Button", kRadio, "Echo (wait for a line feed char)"},
                       {107, "Button", kRadio, "Manual (wait for a key)"},
                       {108, "Button", kRadio, "Char (wait for"},
                       {111, "Edit", kEdit, ""},
                       {-1, "Static", SS_LEFT, "char)"},
                       {-1, "Button", BS_GROUPBOX, "Binary file transfers"},
                       {-1, "Static", SS_LEFT, "Protocol:"},
                       {112, "Static", SS_LEFT, "Xmodem"},
                       {113, "ListBox", LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | kTab, ""},
                       {1, "Button", BS_DEFPUSHBUTTON | kTab, "&OK"},
                       {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel"},
                   });
}

TEST(SettingsTemplates, zmodemStatus)
{
    std::vector<ControlSpec> controls;
    const char* labels[] = {"Protocol:",    "Transfer status:", "File number:",       "File name:",
                            "File size:",   "Block check:",     "Bytes left:",        "Bytes transferred:",
                            "Transfer time:", "Corrections:",   "Errors:"};
    int id = IDC_ZS_PROTOCOL;
    for (const char* label : labels) {
        controls.push_back({-1, "Static", SS_LEFT, label});
        controls.push_back({id++, "Static", kValue, ""});
    }
    controls.push_back({2, "Button", BS_PUSHBUTTON | kTab, "&Cancel"});
    ExpectTemplate("ZMODEMSTATUS", "Zmodem File Transfer Status", {0, 0}, controls);
}

TEST(SettingsTemplates, noControlOverlapsAnotherOrIsCutOff)
{
    for (const char* name : {"TERMINALSETTINGS", "STARTUP", "FILETRANSFERS", "ZMODEMSTATUS"})
        ExpectLaidOut(name);
}

TEST(SettingsTemplates, controlsSitInTheirGroups)
{
    MadeDialog terminal("TERMINALSETTINGS");
    ExpectInGroup(terminal, "Filters", {101, 102, 103, 105});
    ExpectInGroup(terminal, "Break", {104});
    EXPECT_TRUE(Inside(terminal.Place("&Break time:"), terminal.Place("Break")));
    EXPECT_TRUE(Inside(terminal.Place("1/100 sec"), terminal.Place("Break")));

    MadeDialog transfers("FILETRANSFERS");
    ExpectInGroup(transfers, "Ascii file transfers", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111});
    ExpectInGroup(transfers, "Binary file transfers", {112, 113});
    // "to" reads between the check box and the tab width.
    RECT to = transfers.Place("to");
    EXPECT_GE(to.left, transfers.Place(IDC_FT_EXPAND_TABS).right);
    EXPECT_LE(to.right, transfers.Place(IDC_FT_TAB_WIDTH).left);
}
