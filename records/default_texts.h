/* The texts a new phone book entry starts with. Only #defines: marldex's string table
   takes them from here as well, so the store's defaults and the library's agree. */
#ifndef DEFAULT_TEXTS_H
#define DEFAULT_TEXTS_H

#define DEFAULT_TEXT_RECORD_ID "Default"
#define DEFAULT_TEXT_LAST_NAME "Last"
#define DEFAULT_TEXT_FIRST_NAME "First"
#define DEFAULT_TEXT_COMPANY "Company"
#define DEFAULT_TEXT_COMMENTS "Comments"
#define DEFAULT_TEXT_LOCATION "Work"
#define DEFAULT_TEXT_PROTOCOL "ZMODEM"

#endif
