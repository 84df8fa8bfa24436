// The user's message for a status, with the file it concerns.
#pragma once

#include <windows.h>

#include <string>

namespace dirstore {

// Remembers which phone book the last failure with this status concerned.
void RememberFailure(const char* path, WORD status) noexcept;
// The text shown for a status; empty for 0. Reads what RememberFailure wrote: call it in
// the store's turn.
std::string StatusMessage(WORD status) noexcept;
// Shows a status's text in a message box owned by window; its result, 0 for status 0.
int ShowStatusMessage(HWND window, WORD status, const std::string& text) noexcept;

}  // namespace dirstore
