// Parsing a classic (non-extended) DLGTEMPLATE and its DLGITEMTEMPLATEs.
#include "dialog_template.h"

#include <cstdint>

namespace {

// Walks a dialog resource from front to back with a Reader that holds one pointer, each read
// moving it past what it took. Names and texts vary in length, so the fields have to be read in
// order, even those whose value is dropped. Reader knows no length and needs a complete classic
// template. ReadDialogTemplate fills a local result and assigns it at the end, so a missing
// resource leaves *result untouched.
class Reader {
public:
    explicit Reader(const uint8_t* at) : at_(at) {}

    WORD Word()
    {
        WORD value = static_cast<WORD>(at_[0] | (at_[1] << 8));
        at_ += 2;
        return value;
    }
    DWORD Dword()
    {
        // A separate statement fixes the order, low word first: bytes 34 12 78 56 give 0x56781234.
        DWORD low = Word();
        return low | (static_cast<DWORD>(Word()) << 16);
    }
    short Short() { return static_cast<short>(Word()); }
    std::string Text()
    {
        std::string text;
        for (WORD c = Word(); c != 0; c = Word())
            text += static_cast<char>(c < 0x100 ? c : '?');
        return text;
    }
    // A name or, after 0xFFFF, an ordinal.
    std::string NameOrOrdinal(WORD* ordinal)
    {
        *ordinal = 0;
        // An absent name is a single zero word, which Text reads as an empty string.
        if (Peek() == 0xFFFF) {
            Word();
            *ordinal = Word();
            return "";
        }
        return Text();
    }
    void AlignToDword()
    {
        while (reinterpret_cast<uintptr_t>(at_) % 4)
            ++at_;
    }
    void Skip(size_t bytes) { at_ += bytes; }

private:
    WORD Peek() const { return static_cast<WORD>(at_[0] | (at_[1] << 8)); }
    const uint8_t* at_;
};

std::string PredefinedClass(WORD atom)
{
    switch (atom) {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    }
    // An unknown class keeps its number: 0x86 gives "#134".
    return "#" + std::to_string(atom);
}

RECT Units(Reader& reader)
{
    RECT units;
    units.left = reader.Short();
    units.top = reader.Short();
    units.right = reader.Short();
    units.bottom = reader.Short();
    return units;
}

}  // namespace

bool ReadDialogTemplate(HMODULE module, const char* name, DialogTemplate* result)
{
    HRSRC resource = FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!data)
        return false;
    Reader reader(data);
    DialogTemplate dialog;
    dialog.style = reader.Dword();
    reader.Dword();  // extended style
    WORD count = reader.Word();
    dialog.units = Units(reader);
    WORD ordinal;
    reader.NameOrOrdinal(&ordinal);  // menu
    reader.NameOrOrdinal(&ordinal);  // class
    dialog.caption = reader.Text();
    // The font fields exist only with this style; reading them without it would consume the first
    // item.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = reader.Word();
        dialog.fontName = reader.Text();
    }
    for (WORD i = 0; i < count; ++i) {
        reader.AlignToDword();
        DialogTemplateItem item;
        item.style = reader.Dword();
        reader.Dword();  // extended style
        item.units = Units(reader);
        // Sign-extended, so an id stored as 0xFFFF becomes -1, the usual IDC_STATIC.
        item.id = static_cast<short>(reader.Word());
        item.className = reader.NameOrOrdinal(&ordinal);
        if (item.className.empty())
            item.className = PredefinedClass(ordinal);
        item.text = reader.NameOrOrdinal(&ordinal);
        reader.Skip(reader.Word());  // creation data
        dialog.items.push_back(item);
    }
    *result = dialog;
    return true;
}
