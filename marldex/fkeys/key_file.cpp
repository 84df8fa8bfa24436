// The key file: a text file of "@keyword='value'" lines in the module directory, and the
// handling of its name.
#include <io.h>

#include <cstdio>
#include <cstring>

#include "core/directory_list.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "fkeys/fkeys.h"
#include "resources/fkeys_ids.h"

namespace {

// Lines are read 255 characters at a time; the rest of a longer line is a line of its own.
constexpr int kLineLength = 255;
constexpr char kKeyFileExtension[] = ".key";
constexpr char kKeyFilePattern[] = "*.key";

// A name the system opens as a device wherever it stands in a path: the part before the
// first dot, less blanks at its end, in any letter case ("nul.key", "Com3 .txt").
bool IsDeviceName(const char* name)
{
    size_t length = std::strcspn(name, ".");
    while (length > 0 && name[length - 1] == ' ')
        --length;
    static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* device : kDevices) {
        if (length == std::strlen(device) && _strnicmp(name, device, length) == 0)
            return true;
    }
    return length == 4 && (_strnicmp(name, "com", 3) == 0 || _strnicmp(name, "lpt", 3) == 0) && name[3] >= '1' &&
           name[3] <= '9';
}

// The module directory followed by name; false for a name that is not plain or a path
// that does not fit, since a cut path names another file.
bool BuildKeyFilePath(const char* name, char (&path)[MAX_PATH])
{
    if (!IsPlainFileName(name))
        return false;
    size_t directoryLength = std::strlen(moduleDirectory);
    size_t nameLength = std::strlen(name);
    if (directoryLength + nameLength >= sizeof path)
        return false;
    std::memcpy(path, moduleDirectory, directoryLength);
    std::memcpy(path + directoryLength, name, nameLength + 1);
    return true;
}

// The record's field may fill its array without a terminator.
bool RecordKeyFilePath(char (&path)[MAX_PATH])
{
    char name[sizeof workingRecord.functionKeyFile];
    CopyField(name, workingRecord.functionKeyFile);
    return BuildKeyFilePath(name, path);
}

// Formats one line into scratchText and writes it; false when the write fails.
template <typename... Arguments>
bool WriteLine(FILE* file, const char* format, Arguments... arguments)
{
    wsprintfA(scratchText, format, arguments...);
    return std::fputs(scratchText, file) >= 0;
}

}  // namespace

int ReadKeyFile()
{
    char path[MAX_PATH];
    if (!RecordKeyFilePath(path))
        return -1;
    FILE* file = std::fopen(path, "rt");
    if (!file)
        return -1;
    char line[kLineLength + 1];
    while (std::fgets(line, sizeof line, file))
        ParseKeyFileLine(line);
    bool readToEnd = !std::ferror(file);
    std::fclose(file);
    return readToEnd ? 0 : -1;
}

namespace {

// Writes the whole set to a new file and flushes it to the disk; false when any of that failed.
bool WriteKeyLines(const char* path)
{
    FILE* file = std::fopen(path, "wt");
    if (!file)
        return false;
    bool written = true;
    for (unsigned n = 1; written && n <= kFunctionKeys; ++n) {
        const FunctionKeyEntry& key = keySet->keys[n - 1];
        char name[kKeyNameLength + 1];
        KeyCodeToName(key.keyCode, name);
        written = WriteLine(file, "@FKKey%u='%s'\n", n, name) && WriteLine(file, "@FKLbl%u='%s'\n", n, key.label) &&
                  WriteLine(file, "@FKClr%u='%lu'\n", n, static_cast<unsigned long>(key.colour)) &&
                  (name[0] == '\0' || WriteLine(file, "@%s='%s'\n", name, key.command));
    }
    written = written && std::fflush(file) == 0 &&
              FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
    // Buffered lines that cannot be flushed are lines not written.
    if (std::fclose(file) != 0)
        written = false;
    return written;
}

}  // namespace

int WriteKeyFile()
{
    char path[MAX_PATH];
    if (!RecordKeyFilePath(path))
        return -1;
    // Wine running as root replaces a read-only file all the same: the attribute decides.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return -1;
    // The set goes to a new file beside the old one, which it replaces only once complete:
    // a write that fails part way (a full disk) leaves the old file as it was.
    char temporary[MAX_PATH];
    if (GetTempFileNameA(moduleDirectory, "key", 0, temporary) == 0)
        return -1;
    bool written = WriteKeyLines(temporary) &&
                   MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!written)
        DeleteFileA(temporary);
    return written ? 0 : -1;
}

bool IsPlainFileName(const char* name)
{
    return name[0] != '\0' && !std::strpbrk(name, "\\/:") && !std::strstr(name, "..") && !IsDeviceName(name);
}

bool FileExists(const char* name)
{
    char path[MAX_PATH];
    if (!BuildKeyFilePath(name, path))
        return false;
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ReadKeyFileName(HWND dialog)
{
    char* name = workingRecord.functionKeyFile;
    GetDlgItemTextA(dialog, IDC_FK_FILE_NAME, name, sizeof workingRecord.functionKeyFile);
    AddDefaultExtension(name, sizeof workingRecord.functionKeyFile, kKeyFileExtension);
    SetDlgItemTextA(dialog, IDC_FK_FILE_NAME, name);
}

void AddDefaultExtension(char* path, size_t size, const char* extension)
{
    if (path[0] == '\0' || std::strchr(FileNamePart(path), '.'))
        return;
    size_t length = std::strlen(path);
    if (length + std::strlen(extension) < size)
        std::strcpy(path + length, extension);
}

char* FileNamePart(char* path)
{
    char* cut = std::strrchr(path, '\\');
    if (!cut)
        cut = std::strrchr(path, ':');
    return cut ? cut + 1 : path;
}

void ListKeyFiles(HWND dialog, int id)
{
    ListModuleFiles(dialog, id, kKeyFilePattern);
}
