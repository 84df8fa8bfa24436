// The module-wide state and the start-up sequence that fills it.
#include "module_state.h"

#include <cstring>

#include "value_tables.h"

HINSTANCE instanceHandle;
char moduleDirectory[MAX_PATH];
char phoneBookPath[MAX_PATH];
PhoneBookRecord workingRecord;
PhoneBookRecord defaultsRecord;
WORD chosenPhoneIndex;
char scratchText[kScratchTextSize];

BOOL InitLibrary(HINSTANCE instance)
{
    instanceHandle = instance;
    BuildModuleDirectory();
    BuildValueTableTexts();
    return TRUE;
}

void BuildModuleDirectory()
{
    DWORD length = GetModuleFileNameA(instanceHandle, scratchText, kScratchTextSize);
    if (length >= sizeof scratchText)
        length = 0;
    scratchText[length] = '\0';

    // Cut at the last backslash; a path without one leaves nothing.
    char* cut = scratchText;
    if (length > 0) {
        cut = scratchText + length - 1;
        while (cut > scratchText && *cut != '\\')
            --cut;
    }
    *cut = '\0';

    // A directory that cannot take its backslash stays empty rather than cut short.
    size_t size = std::strlen(scratchText);
    if (size + 2 > sizeof moduleDirectory) {
        moduleDirectory[0] = '\0';
        return;
    }
    std::memcpy(moduleDirectory, scratchText, size);
    moduleDirectory[size] = '\\';
    moduleDirectory[size + 1] = '\0';
    for (char* c = moduleDirectory; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
    }
}
