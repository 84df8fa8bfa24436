// Numbers of the library's strings, shared by strings.rc and the code.
#pragma once

// Settings file
#define IDS_INI_EXTENSION 106
#define IDS_INI_INIT_STRING_SECTION 11000 /* followed by the modem number */
#define IDS_INI_CONNECT_TYPE_KEY 11001    /* followed by 0..9 */
#define IDS_INI_INITIAL_STRING_KEY 11002  /* followed by 0..9; read by the host only */
#define IDS_INI_NAME 11003
#define IDS_INI_MODEM_SECTION 11008
#define IDS_INI_MODEM_NUMBER_KEY 11009
#define IDS_INI_MISC_SECTION 11010
#define IDS_INI_SORT_KEY 11011

// Built-in default record
#define IDS_DEFAULT_RECORD_ID 130
#define IDS_DEFAULT_LAST_NAME 131
#define IDS_DEFAULT_FIRST_NAME 132
#define IDS_DEFAULT_COMPANY 133
#define IDS_DEFAULT_COMMENTS 134
#define IDS_DEFAULT_NUMBER 135 /* deliberately absent from the table: the number stays empty */
#define IDS_DEFAULT_LOCATION 136
#define IDS_DEFAULT_PROTOCOL 139

// Serial line choices
#define IDS_PARITY_NONE 200 /* 200..204: None, Odd, Even, Mark, Space */
#define IDS_FLOW_NONE 205   /* 205..207: None, Xon/Xoff, Hardware */

// Phone book dialog, Search, Sort By and Restore Deleted Entries
#define IDS_CONFIRM_DELETE 184
#define IDS_PHONE_BOOK_CAPTION 195
#define IDS_RESTORE_DELETED_COMMAND 197 /* the system menu item that opens Restore Deleted Entries */
#define IDS_SORT_CHOICE_RECORD_ID 600 /* 600..602: Sort By list lines Record ID, Name, Company */
#define IDS_SORT_LABEL_RECORD_ID 650
#define IDS_SORT_LABEL_NAME 651
#define IDS_SORT_LABEL_COMPANY 652
#define IDS_ENTRY_LIST_ADD_ERROR 1003 /* the list box refused a line */
#define IDS_RECORD_NOT_FOUND 1010     /* Search found no matching line */

// Record editor
#define IDS_EDITOR_TOTAL_ENTRIES 111 /* appended to the editor caption */
#define IDS_CONFIRM_REPLACE_RECORD 182
#define IDS_ENTRY_CHANGED_ELSEWHERE 183 /* another program changed the edited entry */
#define IDS_ENTRY_DELETED_ELSEWHERE 185 /* another program deleted the edited entry */
#define IDS_ERROR_CAPTION 1022
#define IDS_NO_PHONE_NUMBER 1023
#define IDS_EMPTY_PHONE_NUMBER 1024
#define IDS_RECORD_ID_EMPTY 11005

// Phone number list
#define IDS_PHONE_TYPE_DEFAULT_DATA 300
#define IDS_PHONE_TYPE_FAX 301
#define IDS_PHONE_TYPE_VOICE 302
#define IDS_LOCATION_WORK 310
#define IDS_LOCATION_HOME 311
#define IDS_PHONE_LIST_FULL 1000
#define IDS_PHONE_LIST_EMPTY 1001
#define IDS_LOCATION_UNSPECIFIED 11004

// Terminal settings
#define IDS_EMULATION_TTY 11007 /* entry 0 of the emulation list: no emulation file */

// File transfer protocols
#define IDS_PROTOCOL_ASCII 380 /* 380..384: ASCII, Xmodem, Ymodem, Kermit, Zmodem */

// Zmodem file management (crash recovery) choices
#define IDS_RECOVERY_PROTECT 500
#define IDS_RECOVERY_OVERWRITE 501
#define IDS_RECOVERY_APPEND 502
#define IDS_RECOVERY_UPDATE_NEWER_LONGER 503
#define IDS_RECOVERY_UPDATE_NEWER 504
#define IDS_RECOVERY_UPDATE_DIFFERENT 505

// Function keys
#define IDS_CONFIRM_REPLACE_KEY_FILE 186
#define IDS_CONFIRM_CREATE_KEY_FILE 187 /* not shown at present */
#define IDS_INVALID_KEY_NAME 188
#define IDS_KEY_NAME_MISSING 189        /* a button has a command but no key name */
#define IDS_KEY_FILE_NOT_FOUND 190
#define IDS_DUPLICATE_KEY_NAME 191
#define IDS_FUNCTION_KEYS_CAPTION 196
#define IDS_COLOUR_BLACK 350 /* 350..357: Black, Red, Green, Yellow, Blue, Magenta, Cyan, White */
#define IDS_BAD_KEY_NAME 1002 /* without the name; not shown at present */
#define IDS_MEMORY_ALLOC_ERROR 1004
#define IDS_MEMORY_LOCK_ERROR 1005
#define IDS_MEMORY_UNLOCK_ERROR 1006 /* not shown at present */
#define IDS_MEMORY_FREE_ERROR 1007   /* not shown at present */
#define IDS_KEY_FILE_OPEN_ERROR 1008
#define IDS_KEY_FILE_SAVE_ERROR 1009
#define IDS_KEY_FILE_NAME_MISSING 1011

// Phone book store failures (1012..1040 but 1022..1024) are the store's statuses, under
// their own numbers (include/dirstore.h), with texts from include/dirstore_texts.rc.
