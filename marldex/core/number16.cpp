// 16-bit number fields on top of Win32's 32-bit GetDlgItemInt and SetDlgItemInt.
#include "number16.h"

namespace {

// Narrows Win32's 32-bit dialog numbers to 16 bits. A value that does not fit is reported as
// untranslated and read as 0, not cut down to its low bits.
bool HasMinusSign(HWND dialog, int id)
{
    char text[32];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* c = text;
    while (*c == ' ' || *c == '\t')
        ++c;
    return *c == '-';
}

}  // namespace

uint16_t ReadUnsigned16(HWND dialog, int id, BOOL* translated)
{
    BOOL ok = FALSE;
    UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
    // 65535 passes; 65536 and text with a leading minus fail.
    ok = ok && value <= 0xFFFF && !HasMinusSign(dialog, id);
    if (translated)
        *translated = ok;
    return ok ? static_cast<uint16_t>(value) : 0;
}

int16_t ReadSigned16(HWND dialog, int id, BOOL* translated)
{
    BOOL ok = FALSE;
    int value = static_cast<int>(GetDlgItemInt(dialog, id, &ok, TRUE));
    ok = ok && value >= INT16_MIN && value <= INT16_MAX;
    // Callers that need no verdict may pass null, but then cannot tell a typed 0 from a failure.
    if (translated)
        *translated = ok;
    return ok ? static_cast<int16_t>(value) : 0;
}

void ShowUnsigned16(HWND dialog, int id, uint16_t word)
{
    SetDlgItemInt(dialog, id, word, FALSE);
}

void ShowSigned16(HWND dialog, int id, uint16_t word)
{
    // The cast reads the top bit as a sign: 0xFFFF shows as -1.
    SetDlgItemInt(dialog, id, static_cast<int16_t>(word), TRUE);
}
