// The user's message for a status, with the file it concerns and a server's own words.
#pragma once

#include <windows.h>

#include <string>

namespace dirstore {

// Remembers which phone book the last failure with this status concerned, and the words
// of a server's driver noted during the call, if any.
void RememberFailure(const char* path, WORD status) noexcept;
// Who said the words noted for a failure.
enum class Speaker { ServerDriver, Sqlite };

// The driver's (or SQLite's) own words on the failure the store is about to report;
// never a connection string.
void NoteDriverWords(const std::string& words, Speaker speaker = Speaker::ServerDriver) noexcept;
// The text shown for a status; empty for 0. Reads what RememberFailure wrote: call it in
// the store's turn.
std::string StatusMessage(WORD status) noexcept;
// Shows a status's text in a message box owned by window; its result, 0 for status 0.
int ShowStatusMessage(HWND window, WORD status, const std::string& text) noexcept;

}  // namespace dirstore
