/*
 * Reads the leading bytes of a file and finds its identity through Win32 handles, each opened and
 * closed within one call. Both functions share the file for reading, writing and deleting, so they
 * can work while other programs have it open. Reading reports failure through Fail, while identity
 * lookup just returns false.
 */
#include "file_bytes.h"

#include <windows.h>

#include <algorithm>

#include "dirstore.h"
#include "core/store.h"

namespace dirstore {

std::string ReadFileStart(const std::string& path, uint64_t limit, uint64_t* fileSize)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(GetLastError() == ERROR_SHARING_VIOLATION ? DIRSTORE_BUSY : DIRSTORE_CANNOT_OPEN);
    std::string bytes;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file, &size);
    if (read) {
        try {
            bytes.resize(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), limit)));
        } catch (...) {
            CloseHandle(file);
            throw;
        }
        // ReadFile may return less than asked, so done tracks what has arrived. A 2.5 MiB read
        // takes at least three passes, as each asks for at most 1 MiB.
        size_t done = 0;
        while (read && done < bytes.size()) {
            DWORD got = 0;
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
            read = ReadFile(file, &bytes[done], chunk, &got, nullptr);
            if (got == 0)
                break;  // shorter now than when its size was taken
            done += got;
        }
        bytes.resize(done);
    }
    CloseHandle(file);
    if (!read)
        Fail(DIRSTORE_IO_ERROR);
    if (fileSize)
        *fileSize = static_cast<uint64_t>(size.QuadPart);
    return bytes;
}

bool FileIdentity(const std::string& path, uint32_t* volume, uint64_t* index)
{
    // Access 0 asks only for metadata, so no right to read the contents is needed.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known)
        return false;
    *volume = info.dwVolumeSerialNumber;
    *index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

}  // namespace dirstore
