// Every dialog template of the real DLL: what a user types into a field is bounded by the
// text limit its dialog sets, never by the width of the field's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "installed_module.h"

namespace {

// Collects names through the pointer passed as the last argument. A resource may be known by a
// number instead of a string, and reading that as text would crash; it is stored as "#" and the
// number, a form the resource functions accept as a name. Returning TRUE keeps the enumeration
// going.
BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names)
{
    auto* list = reinterpret_cast<std::vector<std::string>*>(names);
    list->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<UINT_PTR>(name)) : name);
    return TRUE;
}

// Window class names do not depend on case, so neither does this.
bool IsClass(const DialogTemplateItem& item, const char* name)
{
    return lstrcmpiA(item.className.c_str(), name) == 0;
}

}  // namespace

TEST(TypedFields, everySingleLineFieldOfEveryTemplateScrollsSideways)
{
    InstalledModule module;
    std::vector<std::string> names;
    EnumResourceNamesA(module.Handle(), RT_DIALOG, AddName, reinterpret_cast<LONG_PTR>(&names));
    EXPECT_NE(std::find(names.begin(), names.end(), "FILETRANSFERS"), names.end());
    int fields = 0;
    for (const std::string& name : names) {
        DialogTemplate dialog;
        ASSERT_TRUE(ReadDialogTemplate(module.Handle(), name.c_str(), &dialog)) << name;
        for (const DialogTemplateItem& item : dialog.items) {
            std::string where = name + " control " + std::to_string(item.id);
            if (IsClass(item, "Edit") && !(item.style & ES_MULTILINE)) {
                ++fields;
                EXPECT_TRUE(item.style & ES_AUTOHSCROLL) << where << " cuts what is typed at its width";
            } else if (IsClass(item, "ComboBox") && (item.style & 3) == CBS_DROPDOWN) {
                ++fields;
                EXPECT_TRUE(item.style & CBS_AUTOHSCROLL) << where << " cuts what is typed at its width";
            }
        }
    }
    // Without this, a run that found no fields would pass.
    EXPECT_GT(fields, 0);
}
