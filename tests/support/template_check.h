// Table-driven checks of dialog templates as the DLL holds them: every control's id, class,
// style, text and place in tab order, the dialog made from each, and, where asked, that
// nothing overlaps or is cut off.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ExpectedControl {
    int id;
    const char* className;
    DWORD style;  // beside WS_CHILD | WS_VISIBLE
    std::string text;
    RECT units;   // x, y, width, height in dialog units
};

struct ExpectedTemplate {
    const char* name;
    std::string caption;
    RECT units;  // x, y, width, height in dialog units
    std::vector<ExpectedControl> controls;
};

// given: every place as expected; ours: the dialog's size only, the places are our layout.
enum class Places { given, ours };

// One row of a template table.
struct TemplateCase {
    ExpectedTemplate expected;
    Places places;
    // Made from the template, every control lies within the dialog and none overlaps
    // another, but for controls inside a group box.
    bool laidOut;
};

// Each case against the installed marldex.dll: a modal pop-up with caption and system
// menu, font 8 "Helv", its controls as expected, and a dialog can be made from it (every
// class it names is registered); laid out where the case asks.
void ExpectTemplates(const std::vector<TemplateCase>& cases);

// A dialog made from a template of module, with a procedure that does nothing, to see
// where Wine put its controls.
class MadeDialog {
public:
    MadeDialog(HMODULE module, const char* name);
    ~MadeDialog();
    MadeDialog(const MadeDialog&) = delete;
    MadeDialog& operator=(const MadeDialog&) = delete;

    HWND Handle() const { return dialog_; }
    // In the dialog's client pixels.
    RECT Place(HWND control) const;
    RECT Place(int id) const { return Place(GetDlgItem(dialog_, id)); }
    // A control without an id of its own, found by its text.
    RECT Place(const char* text) const { return Place(FindWindowExA(dialog_, nullptr, nullptr, text)); }

private:
    HWND dialog_;
};

bool Inside(const RECT& inner, const RECT& outer);
