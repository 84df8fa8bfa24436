// Copying text into a record's fixed-size text fields.
#include "field_copy.h"

namespace records {

void CopyCut(char* dest, const char* source, size_t size)
{
    if (size == 0)
        return;
    size_t i = 0;
    for (; i + 1 < size && source[i] != '\0'; ++i)
        dest[i] = source[i];
    dest[i] = '\0';
}

}  // namespace records
