// Which phone book the host hands the library, and the question before it makes one.
#pragma once

#include <windows.h>

#include <string>

// The phone book beside the host's .exe that a start with no book opens, when it is there.
std::string BookBesideHost();

// The store makes a new, empty book of any name that does not exist, so a mistyped name
// would make one: the user is asked first. True when the book is there or the user said Yes.
bool BookExistsOrMayBeMade(HWND owner, const std::string& path);
