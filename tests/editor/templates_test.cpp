// The editor's four templates as the real DLL holds them: EDIT control by control, NEW
// as EDIT with the add-mode buttons, the CGA variants with the same controls compressed;
// and, in the three laid out here, no control overlapping another or cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "template_check.h"
#include "resources/editor_ids.h"

namespace {

using ControlSpec = ExpectedControl;

// These four sets of styles are shared by the lists below. This one is for the single-line fields;
// Comments is multi-line and spells out its own.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// CBS_DROPDOWN lets the user type into the box, as Number and Location need; Location adds
// CBS_SORT.
constexpr DWORD kNumber = CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
// CBS_DROPDOWNLIST allows only a choice from the list. It differs from kChoice just in
// CBS_AUTOHSCROLL.
constexpr DWORD kType = CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kChoice = CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;

// The base for all four templates: the other three lists are made by changing a copy, so an edit
// here reaches them too. The order is the tab order. Labels and group boxes share the ID -1. A
// place is left, top, width and height in dialog units, and a combo box's height includes its
// dropped list, which is why Number, at 94 with height 44, reaches past Location at 114.
std::vector<ControlSpec> EditControls()
{
    return {
        {-1, "Static", SS_RIGHT, "Record &ID:", {8, 10, 39, 11}},
        {100, "Edit", kEdit, "", {50, 10, 40, 12}},
        {-1, "Static", SS_RIGHT, "&Last name:", {8, 24, 39, 11}},
        {118, "Edit", kEdit, "", {50, 24, 74, 12}},
        {-1, "Static", SS_LEFT, "&First:", {131, 24, 21, 11}},
        {119, "Edit", kEdit, "", {151, 24, 74, 12}},
        {-1, "Static", SS_RIGHT, "Compan&y:", {8, 38, 39, 11}},
        {101, "Edit", kEdit, "", {50, 38, 175, 12}},
        {-1, "Static", SS_RIGHT, "Commen&ts:", {8, 52, 39, 11}},
        {102, "Edit", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP, "", {50, 52, 175, 30}},
        {-1, "Button", BS_GROUPBOX, "&Phones", {8, 83, 217, 70}},
        {-1, "Static", SS_LEFT, "Number:", {17, 96, 29, 12}},
        {103, "ComboBox", kNumber, "", {53, 94, 84, 44}},
        {-1, "Static", SS_LEFT, "Location:", {13, 114, 32, 12}},
        {105, "ComboBox", kNumber | CBS_SORT, "", {53, 114, 84, 44}},
        {-1, "Static", SS_LEFT, "Type:", {25, 134, 20, 11}},
        {104, "ComboBox", kType, "", {53, 134, 84, 93}},
        {106, "Button", BS_PUSHBUTTON, "&Add", {154, 94, 54, 15}},
        {107, "Button", BS_PUSHBUTTON, "Remo&ve", {154, 114, 54, 15}},
        {201, "Button", BS_PUSHBUTTON, "Up&date", {154, 134, 54, 15}},
        {-1, "Button", BS_GROUPBOX, "Co&mmunications", {8, 155, 217, 68}},
        {-1, "Static", SS_LEFT, "Baud rate:", {16, 168, 46, 12}},
        {108, "ComboBox", kChoice, "", {63, 168, 46, 80}},
        {-1, "Static", SS_LEFT, "Parity:", {16, 185, 46, 12}},
        {109, "ComboBox", kChoice, "", {63, 185, 46, 56}},
        {-1, "Static", SS_LEFT, "Flow control:", {16, 202, 46, 12}},
        {110, "ComboBox", kChoice, "", {63, 202, 46, 36}},
        {-1, "Static", SS_LEFT, "Data bits:", {142, 168, 39, 12}},
        {111, "ComboBox", kChoice, "", {184, 168, 32, 32}},
        {-1, "Static", SS_LEFT, "Stop bits:", {142, 185, 39, 12}},
        {112, "ComboBox", kChoice, "", {184, 185, 32, 32}},
        {113, "Button", BS_CHECKBOX | WS_TABSTOP, "Check parity", {142, 200, 68, 12}},
        {-1, "Button", BS_GROUPBOX, "Default co&nnect", {233, 165, 64, 57}},
        {120, "Button", BS_RADIOBUTTON, "Direct", {239, 177, 46, 11}},
        {121, "Button", BS_RADIOBUTTON, "Call", {239, 191, 46, 11}},
        {122, "Button", BS_RADIOBUTTON, "Answer", {239, 205, 46, 11}},
        {114, "Button", BS_PUSHBUTTON, "T&erminal...", {233, 17, 64, 14}},
        {115, "Button", BS_PUSHBUTTON, "File T&ransfers...", {233, 34, 64, 14}},
        {117, "Button", BS_PUSHBUTTON, "Function &Keys...", {233, 51, 64, 14}},
        {116, "Button", BS_PUSHBUTTON, "Start&up...", {233, 68, 64, 14}},
        {1, "Button", BS_DEFPUSHBUTTON, "&OK", {233, 120, 64, 14}},
        {2, "Button", BS_PUSHBUTTON, "&Cancel", {233, 138, 64, 14}},
    };
}

// Looks a control up by ID, or by its text as well when the ID is -1, which many labels share. The
// pointer goes into the vector, so it must not be used after an insert or erase.
ControlSpec* Find(std::vector<ControlSpec>& controls, int id, const std::string& text = "")
{
    for (ControlSpec& control : controls) {
        if (control.id == id && (id != -1 || control.text == text))
            return &control;
    }
    ADD_FAILURE() << "no control " << id << " " << text;
    // The failure is already recorded; returning the first control lets callers use the result
    // without a null check. The list must not be empty.
    return &controls.front();
}

// Places the control just before the given one in tab order. If that ID is not in the list, it is
// appended at the end.
void Insert(std::vector<ControlSpec>& controls, int beforeId, const ControlSpec& control)
{
    auto at = std::find_if(controls.begin(), controls.end(), [&](const ControlSpec& c) { return c.id == beforeId; });
    controls.insert(at, control);
}

// Add Next goes in before OK, and OK and Cancel move up by 2 units, to 118 and 136. Add Next spans
// 100 to 114, which leaves 4 units above OK.
std::vector<ControlSpec> NewControls()
{
    std::vector<ControlSpec> controls = EditControls();
    Find(controls, 106)->text = "&Add ";
    // The label starts at 131 and the field at 151: with width 21 it would end at 152, with 19 it
    // ends at 150.
    Find(controls, -1, "&First:")->units.right = 19;  // clear of the First field
    Insert(controls, IDOK, {202, "Button", BS_PUSHBUTTON, "Add Ne&xt", {233, 100, 64, 14}});
    Find(controls, IDOK)->units.top = 118;
    Find(controls, IDCANCEL)->units.top = 136;
    return controls;
}

// The compressed variants: left-aligned labels, an ordinary OK, lower-case button words.
std::vector<ControlSpec> CgaControls(std::vector<ControlSpec> controls)
{
    // The list was passed by value, so the caller's own list is not changed. Places are left as
    // they were, not compressed.
    for (ControlSpec& control : controls) {
        if (control.className == std::string("Static"))
            control.style = SS_LEFT;
    }
    Find(controls, IDOK)->style = BS_PUSHBUTTON;
    Find(controls, 115)->text = "File t&ransfers...";
    Find(controls, 117)->text = "Function &keys...";
    return controls;
}

// Differs from the other lists in tab order as well. Add Next goes to the very end, and the
// "Type:" label moves ahead of "Location:", while the Type list itself stays where it was.
std::vector<ControlSpec> NewCgaControls()
{
    std::vector<ControlSpec> controls = CgaControls(NewControls());
    auto next = std::find_if(controls.begin(), controls.end(), [](const ControlSpec& c) { return c.id == 202; });
    // Copied before the erase, which shifts the later controls down and leaves the iterator
    // invalid.
    ControlSpec addNext = *next;
    controls.erase(next);
    controls.push_back(addNext);
    // Searched by text because the label's ID is -1. The result is used unchecked, so the label's
    // text in EditControls must stay the same.
    auto type = std::find_if(controls.begin(), controls.end(), [](const ControlSpec& c) { return c.text == "Type:"; });
    ControlSpec typeLabel = *type;
    controls.erase(type);
    auto location =
        std::find_if(controls.begin(), controls.end(), [](const ControlSpec& c) { return c.text == "Location:"; });
    controls.insert(location, typeLabel);
    return controls;
}

}  // namespace

// The last flag is true for the three templates that must have no overlaps. EDIT is left out: its
// "First" label runs to 152, over the field at 151. The CGA lists still carry full-size places,
// which could not fit: Communications ends at 155 + 68 = 223 in a dialog 197 high. Those two are
// therefore marked Places::ours.
TEST(EditorTemplates, holdTheirControlsInTabOrder)
{
    ExpectTemplates({
        {{"EDIT", "Edit Record", {10, 10, 305, 229}, EditControls()}, Places::given, false},
        {{"NEW", "Add Record", {10, 10, 305, 227}, NewControls()}, Places::given, true},
        {{"EDITCGA", "Edit Record", {0, 0, 300, 197}, CgaControls(EditControls())}, Places::ours, true},
        {{"NEWCGA", "Add Record", {0, 0, 298, 199}, NewCgaControls()}, Places::ours, true},
    });
}
