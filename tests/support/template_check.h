// Checks of a dialog template as the DLL holds it: every control's id, class, style, text
// and place in tab order, and, for layouts of our own, that nothing overlaps or is cut off.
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

// The template's style is a modal pop-up with caption and system menu, font 8 "Helv".
void ExpectTemplate(HMODULE module, const ExpectedTemplate& expected, Places places = Places::given);

// Made from the template, every control lies within the dialog and none overlaps another,
// but for controls inside a group box.
void ExpectLaidOut(HMODULE module, const char* name);
