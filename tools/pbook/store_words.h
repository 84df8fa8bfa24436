// The store's words for a status, as a console tool says them (pbook, copy_book).
#pragma once

#include <windows.h>

#include <string>

// The first paragraph of the status's message from dirstore.dll's string table, in code
// page 1252, without the "Error:" of a dialog's title: the rest tells a dialog's user what
// to click.
std::string StoreWords(WORD status);
