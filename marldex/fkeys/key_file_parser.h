// The key file's lines read into keySet. Plain C++, no Win32.
#pragma once

#include <cstddef>

// 0 when the line was applied to keySet, -1 when it was ignored; works in place.
int ParseKeyFileLine(char* line);
char* TrimBlanks(char* text);
char* StripQuotes(char* text);
// dest holds n + 1 characters.
void CopyLimited(char* dest, const char* source, size_t n);
