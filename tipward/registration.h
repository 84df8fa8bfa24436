// The help registrations of the host's dialogs (REGISTERHELP, UNREGISTERHELP in tipward.h).
#pragma once

// Takes the F1 hook away, whatever the count; for the DLL's unloading.
void RemoveHelpHook();
