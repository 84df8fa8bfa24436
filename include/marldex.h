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

/* Shows the Phone Book dialog over the phone book at path, starting from record. Returns
   MARLDEX_RESULT_OK or MARLDEX_RESULT_DIAL with the chosen entry copied into record,
   MARLDEX_RESULT_CANCEL, or another value such as -1 with record untouched. */
int WINAPI SELECTPHONEBOOKENTRY(PhoneBookRecord* record, HWND parent, const char* path);

/* The index of the number chosen for dialling; 999 when none was chosen. */
WORD WINAPI GETDLLNUMBER(void);

int WINAPI WEP(int exitCode);
int WINAPI ___EXPORTEDSTUB(void);

/* A dialog procedure that ends its dialog with OK (1) or Cancel (2). */
INT_PTR CALLBACK DLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The store's callback while the entry list is filled: 0 when the line was added. */
WORD WINAPI ENUMPHONEBOOKENTRYNAME(char* first, char* second, WORD flag);

/* Window procedure of the card tab class "ctitle". */
LRESULT CALLBACK CARDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

INT_PTR CALLBACK PHONEBOOKDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SEARCHDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SORTBYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The record editor, "Edit Record" and "Add Record". */
INT_PTR CALLBACK EDITDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The "Function Keys" dialog, template "FunctionKeys": the keys of the key file named by
   the working record's functionKeyFile. */
INT_PTR CALLBACK FKEYSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* Connection settings: "Terminal Settings" and "Startup" edit the working record for the
   record editor; the host opens "File Transfers" itself, with this module's instance. */
INT_PTR CALLBACK TERMINALDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK STARTUPDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FILETRANSFERSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The file-transfer protocol: "Select Protocol", template "SelectProtocol", for the record
   editor, and the settings dialog of each protocol that it opens. */
INT_PTR CALLBACK SELECTPROTOCOLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ASCIISETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK XMODEMSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK YMODEMSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ZMODEMSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK KERMITSETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif

#endif
