// Starting a program with its output caught in files of the test's folder.
#include "child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "test_paths.h"

namespace {

// Starts a child process with its standard handles on files, waits for it under a time limit and
// returns its exit code and output. Both public runners go through Run and differ only in the wait
// callback they pass: RunProgram waits on the process handle, while RunProgramStoppedAt pumps
// debug events through DebugUntilEnd. Run and its callback must stay on one thread, because
// Windows delivers debug events only to the thread that created the process. StartProcess stands
// apart: it catches no output and leaves the waiting to its caller.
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
    // An empty argument needs its quotes, or it would vanish from the child's argument list.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows, so they are held back until the next
        // character is known. Before a quote they are doubled and one more escapes the quote: one
        // backslash and a quote become three backslashes and a quote. Before anything else they go
        // out unchanged.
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
    // TRUE makes the handle inheritable. The share modes let the file be opened again while
    // another process still holds an inherited handle.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the program with its output in files of the test's folder, lets wait see it to
// its end (false: it did not end in time), and reads what it wrote.
ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments, DWORD flags,
                  const std::function<bool(const PROCESS_INFORMATION&)>& wait)
{
    ProcessResult run;
    // Stays 99 when the program cannot be started, and is also the exit code given to one that is
    // terminated for running too long.
    run.status = 99;
    // CreateProcessW gets no separate application name and takes the program from the first token,
    // so a path with spaces has to be quoted too.
    std::wstring command = Quoted(Wide(program));
    for (const std::string& argument : arguments)
        command += L" " + Quoted(Wide(argument));

    // The names are fixed, so a later run in the same folder overwrites these files; the result
    // therefore carries their contents, not their paths.
    std::string outPath = TestFolder() + "child-out.txt", errPath = TestFolder() + "child-err.txt";
    std::string inPath = TestFolder() + "child-in.txt";
    HANDLE out = InheritableFile(outPath, CREATE_ALWAYS), err = InheritableFile(errPath, CREATE_ALWAYS);
    HANDLE in = InheritableFile(inPath, CREATE_ALWAYS);  // standard input reads as an empty file
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    // Wine under load now and then refuses a start (ERROR_INTERNAL_ERROR): that alone is tried again.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        // The command goes in as a writable buffer because CreateProcessW may modify it. Handle
        // inheritance must be on for the three files to reach the child.
        started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW | flags, nullptr,
                                 nullptr, &startup, &process) != 0;
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR)
            break;
    }
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << " (error " << GetLastError() << ")";
    } else {
        if (!wait(process)) {
            ADD_FAILURE() << program << " did not end within a minute";
            TerminateProcess(process.hProcess, 99);
            // Termination is only requested by the call above; the wait makes sure the process is
            // gone before its exit code is read.
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

constexpr DWORD kRunLimit = 60000;

// Where this process has the export, as an offset into its DLL: the child loads the same file.
uintptr_t ExportOffset(const char* dll, const char* exportName)
{
    // Only looks the module up and does not load it, so the DLL must already be in this process.
    // An offset is used because the child may load the DLL at another base; 0 means not found.
    HMODULE module = GetModuleHandleA(dll);
    FARPROC address = module ? GetProcAddress(module, exportName) : nullptr;
    return address ? reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(module) : 0;
}

bool NamesDll(HANDLE file, const char* dll)
{
    char name[MAX_PATH * 2] = {};
    // For a buffer that is too small the call returns the size it needs, so a length at or above
    // the buffer's size counts as a failure.
    DWORD length = file ? GetFinalPathNameByHandleA(file, name, sizeof name, 0) : 0;
    if (length == 0 || length >= sizeof name)
        return false;
    std::string path(name, length);
    // The leading backslash makes the whole file name match: for a.dll, a path ending in \a.dll
    // fits but one ending in \ba.dll does not.
    std::string tail = "\\" + std::string(dll);
    return path.size() >= tail.size() && lstrcmpiA(path.c_str() + path.size() - tail.size(), tail.c_str()) == 0;
}

// The debugger's side: a breakpoint on the export once the DLL is loaded; when it is hit
// the original byte goes back, atStop runs, and the debugger detaches.
bool DebugUntilEnd(const PROCESS_INFORMATION& process, const char* dll, uintptr_t offset,
                   const std::function<void()>& atStop, bool* stopped)
{
    // 0 means not planted yet, which also limits planting to the first matching load.
    uintptr_t breakpoint = 0;
    unsigned char original = 0;
    DWORD started = GetTickCount();
    for (;;) {
        // Capping the elapsed time keeps the unsigned subtraction from wrapping: after 70000 ms
        // the remainder is 0, not a huge wait.
        DWORD left = kRunLimit - std::min<DWORD>(GetTickCount() - started, kRunLimit);
        DEBUG_EVENT event = {};
        if (!WaitForDebugEvent(&event, left))
            return false;
        DWORD continueStatus = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            // The child is held at this event with the DLL mapped but its code not yet run, so the
            // breakpoint is in place before any call of the export.
            if (!breakpoint && NamesDll(event.u.LoadDll.hFile, dll)) {
                uintptr_t at = reinterpret_cast<uintptr_t>(event.u.LoadDll.lpBaseOfDll) + offset;
                const unsigned char int3 = 0xCC;
                if (ReadProcessMemory(process.hProcess, reinterpret_cast<void*>(at), &original, 1, nullptr) &&
                    WriteProcessMemory(process.hProcess, reinterpret_cast<void*>(at), &int3, 1, nullptr)) {
                    FlushInstructionCache(process.hProcess, reinterpret_cast<void*>(at), 1);
                    breakpoint = at;
                }
            }
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD& exception = event.u.Exception.ExceptionRecord;
            // The address is compared because other breakpoints arrive here too, such as the one
            // the system raises as a debugged process starts; those are simply continued.
            bool ours = breakpoint && exception.ExceptionCode == EXCEPTION_BREAKPOINT &&
                        reinterpret_cast<uintptr_t>(exception.ExceptionAddress) == breakpoint;
            if (ours) {
                *stopped = true;
                // The child's threads stay suspended until the event is continued, so atStop sees
                // it frozen at the entry of the export.
                atStop();
                WriteProcessMemory(process.hProcess, reinterpret_cast<void*>(breakpoint), &original, 1, nullptr);
                FlushInstructionCache(process.hProcess, reinterpret_cast<void*>(breakpoint), 1);
                // The CPU has already stepped past the one-byte breakpoint. The instruction
                // pointer goes back by that byte so that the restored instruction runs from its
                // start.
                HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, event.dwThreadId);
                CONTEXT context = {};
                context.ContextFlags = CONTEXT_CONTROL;
                GetThreadContext(thread, &context);
#ifdef _WIN64
                context.Rip = breakpoint;
#else
                context.Eip = static_cast<DWORD>(breakpoint);
#endif
                SetThreadContext(thread, &context);
                CloseHandle(thread);
                // Let go for good: the program's own exceptions are its own business.
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                // Without this the child would be killed when the debugging thread exits. After
                // the detach later calls of the export do not stop, and the rest of the run gets a
                // fresh kRunLimit.
                DebugSetProcessKillOnExit(FALSE);
                DebugActiveProcessStop(event.dwProcessId);
                return WaitForSingleObject(process.hProcess, kRunLimit) == WAIT_OBJECT_0;
            } else if (exception.ExceptionCode != EXCEPTION_BREAKPOINT) {
                // Hands the exception to the program's own handlers; DBG_CONTINUE would swallow
                // it.
                continueStatus = DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
            // The process cannot finish until its exit event is continued, so this comes before
            // the wait. Getting here means the export was never hit, and *stopped stays false.
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            return WaitForSingleObject(process.hProcess, kRunLimit) == WAIT_OBJECT_0;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
    }
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    return Run(program, arguments, 0, [](const PROCESS_INFORMATION& process) {
        return WaitForSingleObject(process.hProcess, kRunLimit) == WAIT_OBJECT_0;
    });
}

ProcessResult RunProgramStoppedAt(const std::string& program, const std::vector<std::string>& arguments,
                                  const char* dll, const char* exportName, const std::function<void()>& atStop,
                                  bool* stopped)
{
    *stopped = false;
    uintptr_t offset = ExportOffset(dll, exportName);
    // Checked before the start, since offset 0 would put the breakpoint on the first byte of the
    // module.
    if (!offset) {
        ADD_FAILURE() << "this test program has no " << exportName << " of " << dll;
        return {};
    }
    // DEBUG_ONLY_THIS_PROCESS keeps processes that the program starts out of the event loop.
    return Run(program, arguments, DEBUG_ONLY_THIS_PROCESS, [&](const PROCESS_INFORMATION& process) {
        return DebugUntilEnd(process, dll, offset, atStop, stopped);
    });
}

// Retries after any error, unlike Run, with up to five attempts 100 ms apart. On success the
// caller owns both handles in *process and must close them.
bool StartProcess(std::string& command, PROCESS_INFORMATION* process, DWORD* error)
{
    DWORD last = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, process))
            return true;
        // Saved at once, because later calls may overwrite the thread's last error.
        last = GetLastError();
        Sleep(100);
    }
    if (error)
        *error = last;
    return false;
}
