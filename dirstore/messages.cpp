// The user's message for a status, from this module's string table.
#include "messages.h"

#include "dirstore.h"
#include "file_bytes.h"
#include "resources/string_ids.h"
#include "server/link_file.h"

namespace dirstore {
namespace {

// Builds the message shown for a status by joining its string-table text with what was kept about
// the last failure. Driver words are noted first, then RememberFailure claims them together with
// the path and status, and StatusMessage adds them only when asked about that same status. All of
// this sits in unguarded module-wide variables, so calls must not overlap.
WORD lastFailureStatus = 0;
std::string lastFailurePath;
bool lastFailureOnServer = false;
std::string lastFailureWords;
UINT lastFailureSpeaker = IDS_MESSAGE_SERVER_SAID;
std::string notedWords;
UINT notedSpeaker = IDS_MESSAGE_SERVER_SAID;

// The module holding this code: dirstore.dll, or a test program linking it statically.
HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    // Looks the module up by this function's own address; the reference count stays unchanged, so
    // there is no handle to free.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

std::string LoadText(UINT id)
{
    char buffer[1024];
    // A missing string gives length 0 and so an empty text, which StatusMessage tests for; longer
    // texts are cut to 1023 characters.
    int length = LoadStringA(ThisModule(), id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

// Whether a path names a server phone book: its link file's first line, as the store reads it.
bool IsServerBook(const char* path) noexcept
{
    try {
        return path && IsLinkFile(ReadFileStart(path, kLinkFileMarker.size() + 8));
    } catch (...) {
        // A file that cannot be read counts as no server book, so its failure gets the ordinary
        // wording.
        return false;
    }
}

// A server book's own text, where a file's would speak of files and folders.
UINT TextId(WORD status, bool onServer)
{
    if (onServer && status == DIRSTORE_CANNOT_CREATE)
        return IDS_SERVER_CANNOT_CREATE;
    if (onServer && status == DIRSTORE_READ_ONLY)
        return IDS_SERVER_READ_ONLY;
    // Statuses double as string ids, so other cases need no table.
    return status;
}

}  // namespace

void RememberFailure(const char* path, WORD status) noexcept
{
    try {
        lastFailureStatus = status;
        lastFailurePath = path ? path : "";
        lastFailureOnServer = IsServerBook(path);
        // The swap hands over the noted words without allocating; the clear below drops the older
        // failure's words, so they cannot attach to the next one.
        lastFailureWords.swap(notedWords);
        lastFailureSpeaker = notedSpeaker;
        notedWords.clear();
    } catch (...) {
        lastFailurePath.clear();
        lastFailureWords.clear();
    }
}

void NoteDriverWords(const std::string& words, Speaker speaker) noexcept
{
    try {
        notedSpeaker = speaker == Speaker::Sqlite         ? IDS_MESSAGE_SQLITE_SAID
                       : speaker == Speaker::ContactsFile ? IDS_MESSAGE_CONTACTS_FAULT
                                                          : IDS_MESSAGE_SERVER_SAID;
        notedWords = words;
    } catch (...) {
        notedWords.clear();
    }
}

std::string StatusMessage(WORD status) noexcept
{
    if (status == DIRSTORE_OK)
        return "";
    try {
        bool onServer = status == lastFailureStatus && lastFailureOnServer;
        std::string text = LoadText(TextId(status, onServer));
        // A status without a text, say 99, gets the unexpected-error text followed by " (99)".
        if (text.empty())
            text = LoadText(DIRSTORE_UNEXPECTED) + " (" + std::to_string(status) + ")";
        if (status == lastFailureStatus && !lastFailurePath.empty())
            text += "\n\n" + LoadText(onServer ? IDS_MESSAGE_LINK_FILE : IDS_MESSAGE_FILE) + lastFailurePath;
        if (status == lastFailureStatus && !lastFailureWords.empty())
            text += "\n\n" + LoadText(lastFailureSpeaker) + lastFailureWords;
        return text;
    } catch (...) {
        return "";
    }
}

int ShowStatusMessage(HWND window, WORD status, const std::string& text) noexcept
{
    if (status == DIRSTORE_OK)
        return 0;
    try {
        std::string caption = LoadText(IDS_MESSAGE_CAPTION);
        if (!text.empty())
            return MessageBoxA(window, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
    }
    // Reached when the text is empty or loading the caption threw; fixed text needs no resources
    // or allocation here.
    return MessageBoxA(window, "Phone Book error", nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace dirstore
