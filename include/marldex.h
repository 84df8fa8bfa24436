/* MARLDEX: the phone book library of the Telvane terminal program. */
#ifndef MARLDEX_H
#define MARLDEX_H

#include <windows.h>

#include "phonebook.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of SELECTPHONEBOOKENTRY besides -1 and other failures. */
#define MARLDEX_RESULT_OK 1
#define MARLDEX_RESULT_DIAL 0x8001
#define MARLDEX_RESULT_CANCEL 2

/* The index of the number chosen for dialling; 999 when none was chosen. */
WORD WINAPI GETDLLNUMBER(void);

int WINAPI WEP(int exitCode);
int WINAPI ___EXPORTEDSTUB(void);

/* A dialog procedure that ends its dialog with OK (1) or Cancel (2). */
INT_PTR CALLBACK DLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif

#endif
