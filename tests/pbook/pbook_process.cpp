// Starting pbook.exe with pipes for its output, and reading both pipes to their end.
#include "pbook_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "test_paths.h"

namespace {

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

void ReadAll(HANDLE pipe, std::string* into)
{
    char buffer[4096];
    DWORD read;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        into->append(buffer, read);
}

// A pipe whose write end the child inherits.
bool MakePipe(HANDLE* read, HANDLE* write)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreatePipe(read, write, &inherit, 0) && SetHandleInformation(*read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

PbookRun RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    PbookRun run;
    run.status = 99;
    std::wstring command = Quoted(Wide(program));
    for (const std::string& argument : arguments)
        command += L" " + Quoted(Wide(argument));

    HANDLE outRead, outWrite, errRead, errWrite, inRead, inWrite;
    if (!MakePipe(&outRead, &outWrite) || !MakePipe(&errRead, &errWrite) || !MakePipe(&inRead, &inWrite)) {
        ADD_FAILURE() << "cannot make pipes";
        return run;
    }
    // Standard input reads as an empty file.
    CloseHandle(inWrite);
    SetHandleInformation(inRead, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                  &startup, &process);
    // Only the child holds the write ends now, so the reads end when it does.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(inRead);
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << " (error " << GetLastError() << ")";
        CloseHandle(outRead);
        CloseHandle(errRead);
        return run;
    }
    std::thread outReader(ReadAll, outRead, &run.out);
    std::thread errReader(ReadAll, errRead, &run.err);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << program << " did not end within a minute";
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    outReader.join();
    errReader.join();
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

PbookRun RunPbook(const std::vector<std::string>& arguments)
{
    return RunProgram(InstalledBinDir() + "\\pbook.exe", arguments);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
