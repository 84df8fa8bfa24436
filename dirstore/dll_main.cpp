// Entry point of dirstore.dll. The phone book kept open is closed by its static owner
// when the DLL is unloaded; every change was committed when its call returned.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    return TRUE;
}
