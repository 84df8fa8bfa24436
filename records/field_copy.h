// Copying text into a record's fixed-size text fields.
#pragma once

#include <cstddef>

namespace records {

// Copies at most size - 1 characters of source and a terminator, as lstrcpyn does.
void CopyCut(char* dest, const char* source, size_t size);

}  // namespace records
