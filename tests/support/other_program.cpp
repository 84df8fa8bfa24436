// The other program's work, and starting it.
#include "other_program.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "dirstore.h"

namespace {

// Performs one operation on a book from a second process, which is this same executable started
// again. RunOtherProgram puts this marker, the action, the path and an argument on the command
// line; in the child the initialiser of kIsOtherProgram recognises them before main and exits with
// DoWork's result. That exit code is what the caller gets back: 0 for success, otherwise a number
// for the step that failed.
const char kOtherProgram[] = "--other-program";

// What a sync client, a backup tool or Explorer does to a book file, without the store.
bool TakeFile(const char* action, const std::string& path)
{
    // Sharing only reads makes the open fail while another handle to the file has write access.
    if (strcmp(action, "open-read-shared") == 0) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
        return true;
    }
    if (strcmp(action, "rename") == 0)
        return MoveFileA(path.c_str(), (path + ".renamed").c_str()) &&
               MoveFileA((path + ".renamed").c_str(), path.c_str());
    // The contents stay the same, but the path then leads to a different file.
    if (strcmp(action, "replace") == 0)
        return CopyFileA(path.c_str(), (path + ".new").c_str(), FALSE) &&
               MoveFileExA((path + ".new").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    return strcmp(action, "delete") == 0 && DeleteFileA(path.c_str());
}

int DoWork(const char* action, const char* path, const char* arg)
{
    if (strcmp(action, "open-read-shared") == 0 || strcmp(action, "rename") == 0 ||
        strcmp(action, "replace") == 0 || strcmp(action, "delete") == 0) {
        // "now": at the first try; "soon": within a bound far above the store's idle time.
        DWORD started = GetTickCount();
        // With any argument but "soon" the first failure returns 13; with "soon" it tries every 20
        // ms for about 20 seconds.
        while (!TakeFile(action, path)) {
            if (strcmp(arg, "soon") != 0 || GetTickCount() - started > 20000)
                return 13;
            Sleep(20);
        }
        return 0;
    }
    if (strcmp(action, "delete-first") == 0) {
        DWORD count = 0;
        if (GETNUMPHONEBOOKENTRIES(path, &count) != DIRSTORE_OK)
            return 10;
        // The pack runs only if the delete succeeded; 11 stands for either failing.
        return DELETEPHONEBOOKENTRY(path, 1, nullptr) == DIRSTORE_OK && PACKPHONEBOOK(path) == DIRSTORE_OK ? 0 : 11;
    }
    if (strcmp(action, "add-many") == 0) {
        // arg entries "M1", "M2", ... in one change.
        std::vector<PhoneBookRecord> entries(static_cast<size_t>(atoi(arg)));
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i] = PhoneBookRecord{};
            // Numbering starts at 1: an argument of "3" gives M1, M2 and M3.
            wsprintfA(entries[i].recordId, "M%u", static_cast<unsigned>(i + 1));
        }
        return SAVEPHONEBOOKENTRIES(path, entries.data(), static_cast<DWORD>(entries.size())) == DIRSTORE_OK ? 0 : 12;
    }
    // "ID" or "ID=Last name".
    const char* equals = strchr(arg, '=');
    // Splits at the first equals sign: "A=Smith" gives ID A and last name Smith, while "A" is all
    // ID and leaves equals null.
    std::string recordId(arg, equals ? equals - arg : strlen(arg));
    if (strcmp(action, "add") == 0) {
        PhoneBookRecord entry{};
        lstrcpynA(entry.recordId, recordId.c_str(), sizeof entry.recordId);
        if (equals)
            lstrcpynA(entry.lastName, equals + 1, sizeof entry.lastName);
        return ADDPHONEBOOKENTRY(path, &entry) == DIRSTORE_OK ? 0 : 12;
    }
    // The remaining actions need an existing entry, so an ID that is not found returns 13 before
    // the action is looked at.
    DWORD position = 0;
    if (FINDPHONEBOOKENTRYNAME(path, recordId.c_str(), &position) != DIRSTORE_OK)
        return 13;
    // Deletes without packing, which is the only difference from delete-entry.
    if (strcmp(action, "mark-entry") == 0)
        return DELETEPHONEBOOKENTRY(path, position, nullptr) == DIRSTORE_OK ? 0 : 14;
    if (strcmp(action, "delete-entry") == 0)
        return DELETEPHONEBOOKENTRY(path, position, nullptr) == DIRSTORE_OK && PACKPHONEBOOK(path) == DIRSTORE_OK ? 0 : 14;
    // Reads the record first so that the fields other than the last name are saved back as they
    // were. Without an equals sign the action falls through to 20.
    if (strcmp(action, "rename-entry") == 0 && equals) {
        PhoneBookRecord entry{};
        if (GETPHONEBOOKENTRY(path, position, &entry, nullptr) != DIRSTORE_OK)
            return 15;
        lstrcpynA(entry.lastName, equals + 1, sizeof entry.lastName);
        return SAVEPHONEBOOKENTRY(path, recordId.c_str(), &entry, 0) == DIRSTORE_OK ? 0 : 16;
    }
    return 20;
}

const bool kIsOtherProgram = [] {
    // Five arguments are the program, the marker, the action, the path and arg. ExitProcess does
    // not return, so the child never reaches the tests.
    if (__argc == 5 && strcmp(__argv[1], kOtherProgram) == 0)
        ExitProcess(DoWork(__argv[2], __argv[3], __argv[4]));
    return false;
}();

}  // namespace

unsigned RunOtherProgram(const std::string& action, const std::string& path, const std::string& arg)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The quotes around arg keep an empty one as an argument, without which the child would count
    // four and run as a normal test program. The action is not quoted and must not contain spaces.
    std::string command =
        std::string("\"") + self + "\" " + kOtherProgram + " " + action + " \"" + path + "\" \"" + arg + "\"";
    PROCESS_INFORMATION process = {};
    DWORD error = 0;
    if (!StartProcess(command, &process, &error)) {
        ADD_FAILURE() << "cannot start " << command << " (error " << error << ")";
        return 98;
    }
    // 98 and 99 lie outside DoWork's own codes, so a failed start or a run over 60 seconds can be
    // told from a failed action.
    DWORD code = 99;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}
