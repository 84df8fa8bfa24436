// Starting a program with its output caught in files of the test's folder.
#include "child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "test_paths.h"

namespace {

constexpr int kStartAttempts = 5;

std::wstring Wide(const std::string& utf8)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
    return wide;
}

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// A file the child inherits. Not a pipe: a GUI program's desktop process may inherit the
// write end too and outlive it, so that a pipe would never reach its end.
HANDLE InheritableFile(const std::string& path, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One start of the program and its run to the end: 0, or the error of a start refused.
DWORD RunOnce(const std::string& program, std::wstring command, const std::string& folder, DWORD* status)
{
    HANDLE out = InheritableFile(folder + "child-out.txt", CREATE_ALWAYS);
    HANDLE err = InheritableFile(folder + "child-err.txt", CREATE_ALWAYS);
    HANDLE in = InheritableFile(folder + "child-in.txt", CREATE_ALWAYS);  // reads as an empty file
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    DWORD error = 0;
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
        error = GetLastError();
    } else {
        if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << program << " did not end within a minute";
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    return error;
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    ProcessResult run;
    run.status = 99;
    std::wstring command = Quoted(Wide(program));
    for (const std::string& argument : arguments)
        command += L" " + Quoted(Wide(argument));

    // Under load Wine may refuse to start a process (ERROR_INTERNAL_ERROR) that it starts
    // when asked again; any other failure is the test's.
    std::string folder = TestFolder();
    for (int attempt = 1;; ++attempt) {
        DWORD error = RunOnce(program, command, folder, &run.status);
        if (error == 0)
            break;
        if (error != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) {
            ADD_FAILURE() << "cannot start " << program << " (error " << error << ", attempt " << attempt << ")";
            break;
        }
    }
    run.out = ReadWholeFile(folder + "child-out.txt");
    run.err = ReadWholeFile(folder + "child-err.txt");
    return run;
}
