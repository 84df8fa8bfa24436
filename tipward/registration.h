// The help registrations of the host's dialogs (REGISTERHELP, UNREGISTERHELP in tipward.h).
#pragma once

// Takes every thread's F1 hook away, whatever the counts; for the DLL's unloading.
void RemoveHelpHooks();
