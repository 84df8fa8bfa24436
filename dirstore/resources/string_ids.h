// Numbers of dirstore.dll's own strings; the status texts use the status numbers of
// dirstore.h.
#pragma once

#define IDS_MESSAGE_CAPTION 100
#define IDS_MESSAGE_FILE 101 /* followed by the phone book's path */
#define IDS_MESSAGE_SERVER_SAID 102 /* followed by the ODBC driver's words */
#define IDS_MESSAGE_SQLITE_SAID 103 /* followed by SQLite's words */
