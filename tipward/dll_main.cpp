// Entry point of tipward.dll.
#include <windows.h>

#include "help_window.h"
#include "registration.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        tipwardInstance = instance;
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded while a dialog is still registered: a hook left behind would call into
        // code that is gone. At process exit (reserved set) the hooks go with the threads.
        RemoveHelpHooks();
    }
    return TRUE;
}
