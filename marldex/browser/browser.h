// The phone book browser's state and routines that other parts of the library reach.
#pragma once

#include <windows.h>

#include <cstdint>

// Sort modes: the order of the entry list. Any other value behaves as record ID order.
constexpr WORD kSortByRecordId = 600;
constexpr WORD kSortByName = 601;
constexpr WORD kSortByCompany = 602;

constexpr int kListLineSize = 51;  // a list line holds at most 50 characters
constexpr int kSearchTextSize = 51;

// Phone book dialog (phonebook_dialog.cpp).
extern HWND phoneBookDialog;
extern WORD sortMode;
extern WORD packOnClose;
extern WORD packAfterFill;
extern WORD editorAddMode;

INT_PTR OpenEditDialog(HINSTANCE instance, HWND owner);
// Set by the editor when it met another program's change: the list is then behind the
// book even when the editor stored nothing.
extern bool editorSawOtherChange;
// Edit and Delete act on the current line: enabled only while the list has one, in a
// book that may be changed.
void EnableLineCommands(HWND dialog);
INT_PTR OpenAddDialog(HINSTANCE instance, HWND owner);

// Entry list and current-record panel (entry_list.cpp).
extern WORD widestLine;
extern RECT listRect;
extern char currentLineText[kListLineSize];

WORD FillEntryList(HWND window, WORD mode);
// The store's field names a list line of the sort mode is made of; second may be null.
void ListFields(WORD mode, const char** first, const char** second);
// A line made from an entry's texts as a fill makes it, put in at index of the list; false
// when the list refused it. The texts are trimmed in place.
bool InsertEntryLine(int index, char* first, char* second);
void TrimTrailingSpaces(char* text);
BOOL LocateWorkingRecord(HWND dialog);
WORD LoadCurrentEntry(HWND dialog);
void ShowCurrentRecord(HWND dialog, const char* lineText);
// A line's place by its first character, letter case ignored: 1 to 26 for A to Z, 0 for any
// other character before "a", 27 for one after "z", where the store's indexes put them.
int LetterRank(char first);
// Whether the rank of the lines never falls from one line to the next, so that the lines of
// a range of letters are one run; true for a list filled in the order of a store index.
BOOL LinesInLetterOrder();

// After another program's change (list_refresh.cpp): the list refilled, the entry it
// showed selected again by record ID, and the user told. FillTag is the tag a fill in mode
// reads by, which ListTag then gives until the next fill (null for physical order).
void BringListUpToDate(HWND dialog);
// The same without a word, for a change the user was already told of; false when a refill
// is under way.
bool RefillListOnShownEntry(HWND dialog);
const char* FillTag(WORD mode);
const char* ListTag();
// After a fill: selects the line of the entry the working record holds, by its key and
// then its record ID among lines alike; false when no line has its key.
bool SelectShownEntry(HWND dialog, HWND list);
// False, with the list brought up to date, when its lines are older than another
// program's change: a step that finds the entry afresh would then leave them wrong.
bool ListIsCurrent(HWND dialog);

// Following other programs' changes while the dialog waits for input (follow_changes.cpp):
// a look at the store about once a second, from a timer of the dialog's own.
void StartFollowingChanges(HWND dialog);
// The dialog's timer message: true when it was the follower's.
bool OnFollowTimer(HWND dialog, UINT_PTR timer);
// Brings the list up to date at once when another program changed the book, keeping the
// entry of that record ID selected; the panel then shows the selected entry as stored.
// False when the book had not changed.
bool FollowChangesNow(HWND dialog, const char* shownRecordId);

// The store's index name for a sort mode, and the string that names the order.
const char* SortModeTag(WORD mode);
UINT SortLabel(WORD mode);

// Card index tabs (card_tabs.cpp).
extern WORD selectedTab;
extern HWND selectedTabWindow;

void RegisterCardTabClass();
void PaintCardTab(HWND tab);
WORD JumpToTab(HWND tab);
// The highlight of a dialog that has ended must not reach into the next one.
void ForgetSelectedTabWindow();

// Search and Sort By (search_dialog.cpp, sort_dialog.cpp, sort_mode.cpp).
extern char searchText[kSearchTextSize];

WORD ReadSortMode();
void WriteSortMode();

// Restore Deleted Entries (restore_deleted_dialog.cpp), over the Phone Book dialog owner:
// the entries deleted from the book, to put back; the Phone Book's list shows each
// restored entry at once.
INT_PTR OpenRestoreDeletedDialog(HINSTANCE instance, HWND owner);
