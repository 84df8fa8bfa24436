// Starting, killing and waiting for workers, the events they share with the test, and
// their logs.
#include "worker_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "child_process.h"
#include "test_paths.h"

namespace {

// The code here serves both ends of a test that runs its own program again as a worker. In the
// test, Worker::Start builds a command line from the mode, the test's process ID and the
// arguments, and the Worker then owns the process handles. In the new process RunIfWorker
// recognises the mode, opens the test's process by that ID, and keeps the handle here for
// TestHasEnded, which therefore needs RunIfWorker to have run first.
HANDLE testProcess = nullptr;

}  // namespace

bool RunIfWorker(const char* mode, WorkerMain work)
{
    // For "test.exe --queued-adder 1234 a b" __argc is 5, 1234 is the test's process ID and the
    // work gets {a, b}.
    if (__argc < 3 || strcmp(__argv[1], mode) != 0)
        return false;
    testProcess = OpenProcess(SYNCHRONIZE, FALSE, strtoul(__argv[2], nullptr, 10));
    if (!testProcess)
        ExitProcess(90);
    std::vector<std::string> arguments(__argv + 3, __argv + __argc);
    ExitProcess(static_cast<UINT>(work(arguments)));
}

bool TestHasEnded()
{
    return WaitForSingleObject(testProcess, 0) != WAIT_TIMEOUT;
}

std::string ObjectName(const std::string& what)
{
    // The ID is that of the calling process, so a worker must be given the finished name rather
    // than build it again.
    return "marldex-faults-" + std::to_string(GetCurrentProcessId()) + "-" + what;
}

Event::Event(const std::string& what)
    : name_(ObjectName(what)), handle_(CreateEventA(nullptr, TRUE, FALSE, name_.c_str()))
{
}

Event::~Event()
{
    CloseHandle(handle_);
}

unsigned long FromEnvironment(const char* name, unsigned long otherwise)
{
    char value[32];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // A missing variable gives length 0 and one too long gives the size it needs, so both fall
    // back; at most 31 characters are read.
    return length > 0 && length < sizeof value ? strtoul(value, nullptr, 10) : otherwise;
}

Worker::~Worker()
{
    // Start was not called or did not succeed, so there is nothing to kill or close.
    if (!process_.hProcess)
        return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        Kill();
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

bool Worker::Start(const char* mode, const std::vector<std::string>& arguments)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" " + mode + " " + std::to_string(GetCurrentProcessId());
    for (const std::string& argument : arguments)
        command += " \"" + argument + "\"";
    // Under load Wine now and then fails a start with an internal error (measured: about one
    // start in a few hundred); the same start made again works.
    DWORD error = 0;
    if (StartProcess(command, &process_, &error))
        return true;
    ADD_FAILURE() << "cannot start " << command << " (error " << error << ")";
    return false;
}

void Worker::Kill()
{
    TerminateProcess(process_.hProcess, kKilledExitCode);
    // TerminateProcess returns before the process is gone, so its files and handles may still be
    // in use until this wait ends.
    WaitForSingleObject(process_.hProcess, 30000);
}

bool Worker::Wait(DWORD milliseconds)
{
    return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

DWORD Worker::ExitCode() const
{
    DWORD code = 99;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

LogFile::LogFile(const std::string& path, bool durable)
    : file_(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr)),
      durable_(durable)
{
}

LogFile::~LogFile()
{
    if (IsOpen())
        CloseHandle(file_);
}

bool LogFile::Append(const std::string& text)
{
    DWORD written = 0;
    if (!WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size())
        return false;
    return !durable_ || FlushFileBuffers(file_);
}

std::vector<std::string> LogLines(const std::string& path)
{
    std::string text = ReadWholeFile(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // For "a\nb" the second round finds no line end, takes "b" up to size 3, and start 4 ends
        // the loop.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
