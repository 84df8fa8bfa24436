// Text fields of a record from a host or a file may lack their terminator: read them
// only up to the field's size.
#pragma once

#include <windows.h>

#include <cstddef>

// Copies a record's text field into dest, which holds at least N characters.
template <size_t N>
void CopyField(char* dest, const char (&field)[N])
{
    lstrcpynA(dest, field, static_cast<int>(N));
}
