// The function keys: the twelve-key set, key names and colours, the key file, and what
// the Function Keys dialog shares with them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "fkeys/key_file_parser.h"
#include "fkeys/key_set.h"

constexpr int kKeysPerPage = 6;

// The block that holds keySet while the dialog is open (key_set.cpp).
extern HGLOBAL keySetMemory;

// False, after its message, when there is no memory.
bool AllocKeySet(HWND dialog);
// Does nothing when the set is already freed.
void FreeKeySet();
void ClearKeySet();

// False, after its message with the field selected, when two visible key names are equal.
bool CheckDuplicateKeyNames(HWND dialog);
// True, after its message, when a button has a command but no key.
bool FindCommandWithoutKey(HWND dialog);

// The key file (key_file.cpp): the file named by workingRecord.functionKeyFile in the
// module directory. 0 on success, -1 on failure.
int ReadKeyFile();
int WriteKeyFile();

// A name without a path separator, a drive colon or "..", and no device name ("nul.key"):
// only such a name is joined to the module directory.
bool IsPlainFileName(const char* name);
// True when the plain name is a file of the module directory.
bool FileExists(const char* name);
void ReadKeyFileName(HWND dialog);
// Appends extension when the name part has no dot and the result fits in size; an empty
// name stays empty.
void AddDefaultExtension(char* path, size_t size, const char* extension);
char* FileNamePart(char* path);
// The module directory's key files that fit in functionKeyFile, into the combo box id.
void ListKeyFiles(HWND dialog, int id);
