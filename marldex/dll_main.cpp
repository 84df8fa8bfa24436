// Entry point of marldex.dll: the library's start-up runs when it is first loaded.
#include <windows.h>

#include "core/module_state.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return InitLibrary(instance);
    }
    return TRUE;
}
