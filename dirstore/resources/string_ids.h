// Numbers of dirstore.dll's own strings; the status texts use the status numbers of
// dirstore.h.
#pragma once

#define IDS_MESSAGE_CAPTION 100
#define IDS_MESSAGE_FILE 101 /* followed by the phone book's path */
#define IDS_MESSAGE_SERVER_SAID 102 /* followed by the ODBC driver's words */
#define IDS_MESSAGE_SQLITE_SAID 103 /* followed by SQLite's words */
#define IDS_MESSAGE_CONTACTS_FAULT 104 /* followed by a contacts file's line and fault */
#define IDS_MESSAGE_LINK_FILE 105 /* followed by a server phone book's link file */
/* A server phone book's texts for the statuses whose file texts speak of files and folders. */
#define IDS_SERVER_CANNOT_CREATE 110
#define IDS_SERVER_READ_ONLY 111
