/* TIPWARD: context help for the dialogs of a thread. While a registration is open, F1 in
   a dialog shows the topic of the innermost window carrying TIPWARD_HELP_PROPERTY, whose
   value is the topic's context number. */
#ifndef TIPWARD_H
#define TIPWARD_H

#include <windows.h>

#define TIPWARD_HELP_PROPERTY "TELTERM_HELP_PROPERTY"

#ifdef __cplusplus
extern "C" {
#endif

void WINAPI REGISTERHELP(void);
void WINAPI UNREGISTERHELP(void);

#ifdef __cplusplus
}
#endif

#endif
