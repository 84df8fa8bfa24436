// Template checks against the installed DLL's own resources.
#include "template_check.h"

#include <gtest/gtest.h>

#include "dialog_template.h"
#include "installed_module.h"

namespace {

// Checks dialog templates in two ways: as resource data against a table, and as real windows. For
// each case ExpectTemplates compares the stored template, then makes a dialog from it and, if
// asked, has ExpectLaidOut test the controls' positions. The two halves use RECT differently:
// template units hold width and height in right and bottom, while window rectangles hold edges in
// client pixels. Mismatches are recorded without stopping, so one run reports the later cases too.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;

struct Placed {
    std::string what;
    RECT rect;  // in the dialog's client pixels, as Wine made the control
    // Marks a group box, which may enclose other controls without counting as overlapped.
    bool group;
};

Placed Describe(const MadeDialog& made, HWND child)
{
    char text[40] = "";
    GetWindowTextA(child, text, sizeof text);
    char className[16] = "";
    GetClassNameA(child, className, sizeof className);
    // The button type is a number in the low style bits, not a flag, so it is masked out and
    // compared whole.
    bool group = lstrcmpiA(className, "Button") == 0 && (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
    // The cast to short shows the ID 65535, common for static controls, as -1.
    return {std::to_string(static_cast<short>(GetDlgCtrlID(child))) + " \"" + text + "\"", made.Place(child), group};
}

void ExpectUnits(const RECT& actual, const RECT& expected, const std::string& where)
{
    EXPECT_EQ(actual.left, expected.left) << where << " x";
    EXPECT_EQ(actual.top, expected.top) << where << " y";
    EXPECT_EQ(actual.right, expected.right) << where << " width";
    EXPECT_EQ(actual.bottom, expected.bottom) << where << " height";
}

void ExpectTemplate(HMODULE module, const ExpectedTemplate& expected, Places places)
{
    const char* name = expected.name;
    DialogTemplate dialog;
    // A failed ASSERT leaves only this function; the caller still tries to make the dialog.
    ASSERT_TRUE(ReadDialogTemplate(module, name, &dialog)) << name;
    EXPECT_EQ(dialog.caption, expected.caption) << name;
    EXPECT_EQ(dialog.style, kDialogStyle) << name << std::hex << " style " << dialog.style;
    EXPECT_EQ(dialog.fontName, "Helv") << name;
    EXPECT_EQ(dialog.pointSize, 8) << name;
    if (places == Places::given) {
        ExpectUnits(dialog.units, expected.units, name);
    } else {
        EXPECT_EQ(dialog.units.right, expected.units.right) << name << " width";
        EXPECT_EQ(dialog.units.bottom, expected.units.bottom) << name << " height";
    }

    // Must stop on a different count, since the loop indexes both lists by the same i.
    ASSERT_EQ(dialog.items.size(), expected.controls.size()) << name;
    for (size_t i = 0; i < expected.controls.size(); ++i) {
        const ExpectedControl& control = expected.controls[i];
        const DialogTemplateItem& item = dialog.items[i];
        std::string where = std::string(name) + " control " + std::to_string(i + 1) + " (" +
                            std::to_string(control.id) + " \"" + control.text + "\")";
        EXPECT_EQ(item.id, control.id) << where << ": tab order";
        EXPECT_STRCASEEQ(item.className.c_str(), control.className) << where;
        EXPECT_EQ(item.style, control.style | WS_CHILD | WS_VISIBLE) << where << std::hex << " style " << item.style;
        EXPECT_EQ(item.text, control.text) << where;
        if (places == Places::given)
            ExpectUnits(item.units, control.units, where);
    }
}

void ExpectLaidOut(const MadeDialog& made, const char* name)
{
    std::vector<Placed> placed;
    // The dialog's own controls, not the parts of its combo boxes.
    for (HWND child = GetWindow(made.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        placed.push_back(Describe(made, child));
    RECT client;
    GetClientRect(made.Handle(), &client);
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(Inside(placed[i].rect, client)) << name << ": " << placed[i].what << " is cut off";
        // Starting at i + 1 tests each pair once: three controls give 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            // Only full enclosure is excused. In a group box from x 10 to 100, a control from 20
            // to 50 may pass, but one from 90 to 120 sticks out and is reported as overlapping.
            if ((a.group && Inside(b.rect, a.rect)) || (b.group && Inside(a.rect, b.rect)))
                continue;
            RECT overlap;
            // Right and bottom edges are exclusive, so controls that merely touch, such as 0 to 50
            // and 50 to 80, do not intersect.
            EXPECT_FALSE(IntersectRect(&overlap, &a.rect, &b.rect)) << name << ": " << a.what << " overlaps " << b.what;
        }
    }
}

}  // namespace

void ExpectTemplates(const std::vector<TemplateCase>& cases)
{
    InstalledModule module;
    for (const TemplateCase& c : cases) {
        ExpectTemplate(module.Handle(), c.expected, c.places);
        // Destroyed at the end of each round, so one dialog exists at a time and none outlives
        // module.
        MadeDialog made(module.Handle(), c.expected.name);
        EXPECT_NE(made.Handle(), nullptr) << c.expected.name << " cannot be made";
        if (made.Handle() && c.laidOut)
            ExpectLaidOut(made, c.expected.name);
    }
}

namespace {

INT_PTR CALLBACK IgnoringDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // FALSE leaves every message to the default dialog handling.
    return FALSE;
}

}  // namespace

// Makes a modeless dialog, so no message loop is entered; on failure Handle returns null, which
// callers must check.
MadeDialog::MadeDialog(HMODULE module, const char* name)
    : dialog_(CreateDialogA(module, name, nullptr, IgnoringDialogProc))
{
}

MadeDialog::~MadeDialog()
{
    if (dialog_)
        DestroyWindow(dialog_);
}

RECT MadeDialog::Place(HWND control) const
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // Converts both corners from screen to client coordinates, treating the RECT as two POINTs.
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Shared edges count as inside, so a control that fills the dialog exactly is not cut off.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
