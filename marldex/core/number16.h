// 16-bit number fields: the record's words are 16 bits, so dialog reads and shows keep
// the 16-bit ranges that Win32's 32-bit GetDlgItemInt and SetDlgItemInt would widen.
#pragma once

#include <windows.h>

#include <cstdint>

// 0..65535; a minus sign or anything out of range is not translated (result 0).
uint16_t ReadUnsigned16(HWND dialog, int id, BOOL* translated);

// -32768..32767; anything out of range is not translated (result 0).
int16_t ReadSigned16(HWND dialog, int id, BOOL* translated);

void ShowUnsigned16(HWND dialog, int id, uint16_t word);

// A word shown as a signed number: 65535 shows "-1".
void ShowSigned16(HWND dialog, int id, uint16_t word);
