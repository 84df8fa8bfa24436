// Entry point of dirstore.dll. The module pins itself at the end of its first call (a
// thread of its own closes idle books), so it is detached only when the process exits;
// nothing is closed then: every change was committed when its call returned, and the
// system closes the books' files and connections, with no server traffic under the
// loader's lock.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    return TRUE;
}
