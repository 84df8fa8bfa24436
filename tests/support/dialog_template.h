// A dialog template read from a module's resources, as the dialog manager reads it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct DialogTemplateItem {
    int id;
    std::string className;  // "Button", "Edit", "Static", "ListBox", "ComboBox" or a registered name
    DWORD style;
    std::string text;
    RECT units;  // left, top, width, height in dialog units
};

struct DialogTemplate {
    DWORD style = 0;
    std::string caption;
    std::string fontName;
    int pointSize = 0;
    RECT units{};  // left, top, width, height in dialog units
    std::vector<DialogTemplateItem> items;  // in tab order
};

// Reads the classic DIALOG template name of module; false when there is none.
bool ReadDialogTemplate(HMODULE module, const char* name, DialogTemplate* result);
