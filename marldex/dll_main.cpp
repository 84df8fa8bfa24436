// Entry point of marldex.dll: the library's start-up and the card tab class, when it is
// first loaded.
#include <windows.h>

#include "browser/browser.h"
#include "core/module_state.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        if (!InitLibrary(instance))
            return FALSE;
        RegisterCardTabClass();
        return TRUE;
    }
    return TRUE;
}
