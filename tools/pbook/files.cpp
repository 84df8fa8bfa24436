// Reading and writing whole files with Win32.
#include "files.h"

#include <windows.h>

#include <cstdint>

namespace pbook {
namespace {

std::string SystemReason(DWORD error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so LocalFree has to release it. On failure text stays null and length 0, which
    // leads to the bare error number.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", length);
    LocalFree(text);
    // System messages end in a period and a line break, which would split the one-line complaint
    // the reason goes into.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
        wide.pop_back();
    if (wide.empty())
        return "system error " + std::to_string(error);
    // MakeFileName serves here only to turn UTF-16 into the shown form.
    return MakeFileName(wide).shown;
}

// Owns the handle and closes it on every return path. Copying is deleted because two owners would
// close the same handle twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return handle_; }
    // Forgets the handle before closing it, so the destructor does not close it again. Meant to be
    // called once, by a caller that needs to know whether closing worked.
    bool Close()
    {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        // WriteFile counts in a DWORD, so larger texts go out in pieces of at most 1 GiB: 2.5 GiB
        // takes pieces of 1, 1 and 0.5.
        DWORD chunk = static_cast<DWORD>(bytes.size() - at < (1u << 30) ? bytes.size() - at : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + at, chunk, &written, nullptr))
            return false;
        at += written;
    }
    return true;
}

}  // namespace

bool ReadFileBytes(const FileName& file, std::string* bytes, std::string* reason, size_t limit)
{
    FileHandle handle(CreateFileW(file.wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (handle.Get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle.Get(), &size)) {
        *reason = SystemReason(GetLastError());
        return false;
    }
    // Compared as 64-bit numbers before narrowing, so a size too big for size_t is cut to limit
    // instead of wrapping.
    size_t wanted = static_cast<uint64_t>(size.QuadPart) < limit ? static_cast<size_t>(size.QuadPart) : limit;
    bytes->assign(wanted, '\0');
    for (size_t at = 0; at < wanted;) {
        DWORD chunk = static_cast<DWORD>(wanted - at < (1u << 30) ? wanted - at : (1u << 30));
        DWORD read = 0;
        if (!ReadFile(handle.Get(), &(*bytes)[at], chunk, &read, nullptr)) {
            *reason = SystemReason(GetLastError());
            return false;
        }
        // The file became shorter after its size was taken; the unread zero bytes are cut off and
        // the read still succeeds.
        if (read == 0) {
            bytes->resize(at);
            break;
        }
        at += read;
    }
    return true;
}

bool ReplaceFile(const FileName& file, const std::string& bytes, std::string* reason)
{
    // Kept in the target's own folder, so that the move below is a rename within one volume.
    // CREATE_ALWAYS overwrites one left by an earlier run.
    std::wstring temporary = file.wide + L".pbook-new";
    FileHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (handle.Get() == INVALID_HANDLE_VALUE) {
        *reason = SystemReason(GetLastError());
        return false;
    }
    bool written = WriteAll(handle.Get(), bytes) && FlushFileBuffers(handle.Get());
    // Taken at once, because Close and DeleteFileW may replace the thread's last error.
    DWORD error = GetLastError();
    // Close stands first so that it runs even after a failed write: the file was opened without
    // sharing, and neither the move nor the delete would work while it is open.
    written = handle.Close() && written;
    if (written && MoveFileExW(temporary.c_str(), file.wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // If written is still true here, it was the move that failed, so its error is the one to
    // report.
    if (written)
        error = GetLastError();
    DeleteFileW(temporary.c_str());
    *reason = SystemReason(error);
    return false;
}

bool SameFile(const FileName& a, const FileName& b)
{
    wchar_t fullA[MAX_PATH * 4];
    wchar_t fullB[MAX_PATH * 4];
    // Both names are made absolute and compared without letter case, so "a.csv" and ".\A.CSV"
    // match. A result of 0 is a failure, and one of 1,040 or more means the buffer was too small;
    // either counts as not the same.
    DWORD lengthA = GetFullPathNameW(a.wide.c_str(), MAX_PATH * 4, fullA, nullptr);
    DWORD lengthB = GetFullPathNameW(b.wide.c_str(), MAX_PATH * 4, fullB, nullptr);
    return lengthA && lengthB && lengthA < MAX_PATH * 4 && lengthB < MAX_PATH * 4 &&
           CompareStringOrdinal(fullA, -1, fullB, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace pbook
