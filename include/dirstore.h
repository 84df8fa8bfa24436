/* DIRSTORE: the phone book store. A phone book is an SQLite database file, or a table on a
   PostgreSQL server named by a link file ("[Server phone book]"); positions and
   counts are 32-bit and counted from 1; every call returns a status, 0 on success.

   A status is also the number of its text in the string tables of dirstore.dll and of
   marldex.dll, so SHOWPHONEBOOKERRORMESSAGE and the library show the same words. */
#ifndef DIRSTORE_H
#define DIRSTORE_H

#define DIRSTORE_OK 0
/* 1012 "Error opening Phone Book file": the file or its folder cannot be opened (no such
   folder, a folder instead of a file, no access). */
#define DIRSTORE_CANNOT_OPEN 1012
/* 1013: the file does not exist and cannot be created in its folder. */
#define DIRSTORE_CANNOT_CREATE 1013
/* 1014: the file is read-only; it can be read but not changed. */
#define DIRSTORE_READ_ONLY 1014
/* 1015: the file was written by a newer version; it can be read but not changed. */
#define DIRSTORE_NEWER_VERSION 1015
/* 1016: the file is a phone book but damaged; it is not changed. */
#define DIRSTORE_DAMAGED 1016
/* 1017: another program holds the phone book locked beyond the wait (about 2 seconds). */
#define DIRSTORE_BUSY 1017
/* 1018: the disk is full; the change was not made. */
#define DIRSTORE_DISK_FULL 1018
/* 1019: reading or writing the file failed (disk or network error). */
#define DIRSTORE_IO_ERROR 1019
/* 1020: no entry at that position or with that record ID. */
#define DIRSTORE_NOT_FOUND 1020
/* 1021: the tag name is not one of GETPHONEBOOKTAG's. */
#define DIRSTORE_UNKNOWN_TAG 1021
/* 1022..1024 are marldex's own texts. */
/* 1025: the field name is not one of GETPHONEBOOKFIELD's. */
#define DIRSTORE_UNKNOWN_FIELD 1025
/* 1026: a null path, record or callback. */
#define DIRSTORE_BAD_ARGUMENT 1026
/* 1027: the callback asked to stop; not every entry was listed. */
#define DIRSTORE_LISTING_STOPPED 1027
/* 1028: not enough memory. */
#define DIRSTORE_OUT_OF_MEMORY 1028
/* 1029: any other failure of the store. */
#define DIRSTORE_UNEXPECTED 1029
/* 1030: another program changed the phone book since this program last listed, found or
   counted its entries, so a position it holds may name another entry now; nothing was done.
   List the entries again (the count, an enumeration or a find renews the baseline). */
#define DIRSTORE_CHANGED_ELSEWHERE 1030
/* 1031: the phone book server named by a link file cannot be reached (not running, the
   network is down, or the connection was lost twice in one call); nothing was changed
   unless the call's commit itself was cut off. The message carries the driver's words. */
#define DIRSTORE_SERVER_UNREACHABLE 1031
/* 1032: a link file holds a password (PWD= or Password=) or a connection key it may not
   hold (pqopt, any key but the allowed ones); it is not used. The password belongs in the
   DSN's own configuration or the PostgreSQL password file. */
#define DIRSTORE_LINK_PASSWORD 1032
/* 1033: a link file names no server (no Connection= line). */
#define DIRSTORE_LINK_INCOMPLETE 1033
/* 1034: the server or the ODBC set-up turned the connection down: no such DSN, no such
   driver, the login or database refused. The message carries the driver's words. */
#define DIRSTORE_SERVER_REFUSED 1034
/* 1035: the entry's record ID is held by another entry now; nothing was restored. Restore
   it under another record ID. */
#define DIRSTORE_ID_TAKEN 1035
/* 1036: the book's kept history does not reach back to that moment; nothing was restored. */
#define DIRSTORE_HISTORY_TOO_SHORT 1036
/* 1037: the restore would change more entries than the caller allowed; nothing was done. */
#define DIRSTORE_TOO_MANY_CHANGES 1037
/* 1040 "Error:  Invalid Phone Book": the file is not a phone book; it is not changed. */
#define DIRSTORE_NOT_PHONE_BOOK 1040

#ifndef RC_INVOKED

#include <windows.h>

#include "phonebook.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Called once per entry in the tag's order; flag is 1 for an entry marked deleted. The
   texts are writable copies. A nonzero result stops the listing. */
typedef WORD(WINAPI* PhoneBookEnumProc)(char* first, char* second, WORD flag);

/* Nonzero for a native phone book of this version that may be written. A path that does
   not exist becomes a new, empty phone book on first use by any call. */
BOOL WINAPI ISOURPHONEBOOK(const char* path);
BOOL WINAPI ISTAGAVAILABLE(const char* path, const char* tag);
/* Creates the tags (indexes) that are missing. */
WORD WINAPI ADDTAGS(const char* path);
/* 0 record ID, 1 name (last, then first), 2 company; "" for any other index. */
const char* WINAPI GETPHONEBOOKTAG(WORD index);
/* 0 record ID, 1 last name, 2 first name, 3 company; "" for any other index. */
const char* WINAPI GETPHONEBOOKFIELD(WORD index);
/* Lists every entry, marked ones included, in the tag's order (null: physical order). The
   listing is read whole first and handed to the callback with the store's lock given back:
   the callback may call the store, or wait on the user, while other threads use it. */
WORD WINAPI TELVANEENUMENTRIES(const char* path, PhoneBookEnumProc callback, const char* field1,
                               const char* field2, const char* tag);
/* The entry at a position of the tag's order, or at a physical position when tag is null. */
WORD WINAPI GETPHONEBOOKENTRY(const char* path, DWORD position, PhoneBookRecord* record, const char* tag);
/* The physical position of the first unmarked entry whose record ID is exactly recordId. */
WORD WINAPI FINDPHONEBOOKENTRYNAME(const char* path, const char* recordId, DWORD* position);
/* Every entry, marked ones included. */
WORD WINAPI GETNUMPHONEBOOKENTRIES(const char* path, DWORD* count);
WORD WINAPI ADDPHONEBOOKENTRY(const char* path, const PhoneBookRecord* record);
/* Overwrites the entry at a physical position and clears its deletion mark. */
WORD WINAPI SETPHONEBOOKENTRY(const char* path, DWORD position, const PhoneBookRecord* record,
                              short reserved, const void* reserved2);
/* Overwrites the entry FINDPHONEBOOKENTRYNAME finds under recordId, or appends. */
WORD WINAPI SAVEPHONEBOOKENTRY(const char* path, const char* recordId, const PhoneBookRecord* record,
                               WORD reserved);
/* Marks the entry deleted; it keeps its position until PACKPHONEBOOK. */
WORD WINAPI DELETEPHONEBOOKENTRY(const char* path, DWORD position, const void* reserved);
/* Removes the marked entries; the others are renumbered in their order. */
WORD WINAPI PACKPHONEBOOK(const char* path);
/* Saves each record as SAVEPHONEBOOKENTRY does, all in one change: when one cannot be
   saved, none is. */
WORD WINAPI SAVEPHONEBOOKENTRIES(const char* path, const PhoneBookRecord* records, DWORD count);
/* Reads the whole phone book and checks it, every record and every tag's order: 0, or the
   "damaged" status. */
WORD WINAPI CHECKPHONEBOOK(const char* path);

/* Called by READPHONEBOOKENTRIES once per entry, in physical order (position 1..N), marked
   entries included (flag 1). status is 0, or DIRSTORE_DAMAGED when this entry fails the
   store's checks: then record is all zeros and recordId is the ID the store's key holds
   ("" when even that is unreadable). The texts and record are the store's; copy what you
   keep. A nonzero result stops the reading (DIRSTORE_LISTING_STOPPED). The callback must
   not call the store: such a call fails with DIRSTORE_BAD_ARGUMENT. */
typedef WORD(WINAPI* PhoneBookRecordProc)(void* context, DWORD position, WORD flag, WORD status,
                                         const char* recordId, const PhoneBookRecord* record);

/* Reads every entry of the book, verified as GETPHONEBOOKENTRY verifies, in parts of a
   few thousand entries: each part is read in a transaction of its own and handed to the
   callback with nothing of the book held, so that other programs may change it meanwhile.
   What the callback sees is one state of the book: a change of another program between
   two parts stops the reading with DIRSTORE_CHANGED_ELSEWHERE (read it again), and no
   entry is ever handed over twice. Renews this program's baseline of the book, as a
   listing does. Returns 0, or DIRSTORE_DAMAGED after every entry was delivered when one of
   them was damaged, or the status that stopped it. */
WORD WINAPI READPHONEBOOKENTRIES(const char* path, PhoneBookRecordProc callback, void* context);

/* Saves as SAVEPHONEBOOKENTRIES does, all in one change, but only when no other program
   changed the book since this program last listed, found, counted or read it whole;
   otherwise returns DIRSTORE_CHANGED_ELSEWHERE and saves nothing. */
WORD WINAPI SAVEPHONEBOOKENTRIESIFUNCHANGED(const char* path, const PhoneBookRecord* records, DWORD count);
/* The store closes a book about a second after the last call on it, so that other
   programs may rename, replace or delete it; this closes it now. What this program saw of
   the book (its positions, while no other program changes it) is kept. */
WORD WINAPI RELEASEPHONEBOOK(const char* path);

/* Following other programs' changes while a book is shown.

   HASPHONEBOOKCHANGED: one cheap look at whether another program changed the book since
   this program last listed it (TELVANEENUMENTRIES or ENUMPHONEBOOKCHANGES): *changed is 1
   then, else 0. It writes nothing and holds no lock after it returns; asked at least once a
   second it opens no file by its path, as the book stays open between looks (a contacts
   file is looked at by its size and time of writing, and read anew when they changed).

   ENUMPHONEBOOKCHANGES: what changed since this program last listed the book, told as
   edits of that listing, for the same tag and fields: in order of position, each position
   counted in the listing as the edits before it left it (1 for the first line). After it
   returns 0, positions are current, as after an enumeration. When the book changed too much
   to tell (many changes, another tag or other fields than the last listing's, this
   program's own change since, a contacts file read anew), the callback is called once with
   PHONEBOOK_CHANGE_RELIST: list the entries again. Nothing changed: no call. The edits are
   handed over, as a listing is, with the store's lock given back. */
#define PHONEBOOK_CHANGE_RELIST 0
/* The entry at position left the listing. */
#define PHONEBOOK_CHANGE_REMOVE 1
/* An entry comes in at position: its texts, record ID and flag as a listing gives them. */
#define PHONEBOOK_CHANGE_INSERT 2
/* The entry at position was changed in place: its texts, record ID and flag now. */
#define PHONEBOOK_CHANGE_REPLACE 3
typedef WORD(WINAPI* PhoneBookChangeProc)(WORD change, DWORD position, char* first, char* second,
                                          const char* recordId, WORD flag);
WORD WINAPI HASPHONEBOOKCHANGED(const char* path, BOOL* changed);
WORD WINAPI ENUMPHONEBOOKCHANGES(const char* path, PhoneBookChangeProc callback, const char* field1,
                                 const char* field2, const char* tag);
/* History: every change this store makes to a book is kept in the book, with the entry as
   it was before it, when (UTC), who made it (a file book: the Windows user and computer,
   "USER@COMPUTER"; a server book: the database role and the client's address,
   "role@address"), and what kind of change it was. Changes are kept for the book's kept
   days (90 unless set) and at least the last 1,000 of them, whichever keeps more. Times are
   milliseconds since 1970-01-01 00:00 UTC. */
#define PHONEBOOK_HISTORY_ADDED 1
#define PHONEBOOK_HISTORY_CHANGED 2
/* Marked deleted (DELETEPHONEBOOKENTRY). */
#define PHONEBOOK_HISTORY_DELETED 3
/* Removed by a pack (the entry was marked deleted before). */
#define PHONEBOOK_HISTORY_REMOVED 4
/* Put back, or taken away, by a restore. */
#define PHONEBOOK_HISTORY_RESTORED 5
/* A kinds mask of ENUMPHONEBOOKHISTORY: PHONEBOOK_HISTORY_KIND(kind) | ...; 0 is every kind. */
#define PHONEBOOK_HISTORY_KIND(kind) (1u << (kind))
/* Added to the mask: the changes without the entries before them (before is null, beforeFlag
   0), for a listing that only shows them; much less is read. */
#define PHONEBOOK_HISTORY_WITHOUT_BEFORE 0x80000000u

typedef struct PhoneBookChange {
    LONGLONG number; /* the change's number in the book: a later change has a larger one */
    LONGLONG when;   /* milliseconds since 1970-01-01 00:00 UTC */
    WORD kind;       /* PHONEBOOK_HISTORY_... */
    /* 1 while the change still stands: no later kept change of the same entry (a pack's
       removal of the entry this change deleted aside). */
    WORD current;
    const char* who;
    /* The entry's record ID and name as the change left it; as it was, for a deletion or
       removal, or a restore that took the entry away. */
    const char* recordId;
    const char* lastName;
    const char* firstName;
    /* The entry just before the change; null when it was not in the book (an add). */
    const PhoneBookRecord* before;
    WORD beforeFlag; /* 1 when it was marked deleted just before */
} PhoneBookChange;

/* Called once per kept change; the texts and record are the store's, copy what you keep. A
   nonzero result stops the listing (DIRSTORE_LISTING_STOPPED). The changes are read whole
   first and handed over with the store's lock given back: the callback may call the store. */
typedef WORD(WINAPI* PhoneBookHistoryProc)(void* context, const PhoneBookChange* change);

/* The kept changes, newest first: of every entry when recordId is null, else of the entry
   that had that record ID (exactly) before or after a change; when since is not 0, only
   the changes made at or after it; kinds: a mask of PHONEBOOK_HISTORY_KIND, 0 for all, and
   PHONEBOOK_HISTORY_WITHOUT_BEFORE. */
WORD WINAPI ENUMPHONEBOOKHISTORY(const char* path, const char* recordId, LONGLONG since, DWORD kinds,
                                 PhoneBookHistoryProc callback, void* context);
/* Puts the entry back as it was just before the kept change numbered change, unmarked, at
   its own physical position (its place before a pack, when it was packed away), as one
   change that is itself kept. asRecordId, when not null, replaces the record ID it had.
   DIRSTORE_ID_TAKEN when another entry holds the record ID now; DIRSTORE_NOT_FOUND when no
   such change is kept, or it was an add (there was no entry before it). */
WORD WINAPI RESTOREPHONEBOOKENTRY(const char* path, LONGLONG change, const char* asRecordId);
/* Brings the whole book back to how it was at the moment when: every kept change made
   after it is undone, as one change that is itself kept (so a restore can be undone the
   same way). *entries (when not null) is set to how many entries it changes, added or
   removes; when that is more than most, nothing is done and the status is
   DIRSTORE_TOO_MANY_CHANGES. DIRSTORE_HISTORY_TOO_SHORT when the kept history does not
   reach back to when. */
WORD WINAPI RESTOREPHONEBOOK(const char* path, LONGLONG when, DWORD most, DWORD* entries);
/* The book's kept days: changes younger than that are kept, and at least the last 1,000.
   *keptSince (when not null) is the moment from which on every change is kept: the
   earliest moment RESTOREPHONEBOOK can go back to. */
WORD WINAPI GETPHONEBOOKHISTORY(const char* path, DWORD* keptDays, LONGLONG* keptSince);
/* Sets the kept days, 1 to 36,500; 0 is DIRSTORE_BAD_ARGUMENT. */
WORD WINAPI SETPHONEBOOKHISTORYDAYS(const char* path, DWORD keptDays);

/* Shows the status's text in a message box owned by window; 0 shows nothing. */
int WINAPI SHOWPHONEBOOKERRORMESSAGE(HWND window, WORD status);

#ifdef __cplusplus
}
#endif

#endif /* RC_INVOKED */

#endif
