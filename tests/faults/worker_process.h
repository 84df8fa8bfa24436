// Workers: this test program started again with a mode as its first argument, and the logs
// they keep for the test that started them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

using WorkerMain = int (*)(const std::vector<std::string>& arguments);

// When this process was started as a worker of mode, runs work with the worker's arguments
// and ends the process with its result; otherwise returns false. Call it from a static
// initializer: the store's own statics are ready by then, since MinGW initialises the
// objects of the static libraries before those of the program.
bool RunIfWorker(const char* mode, WorkerMain work);

// In a worker: the test that started it has ended, so the worker should stop too.
bool TestHasEnded();

// A name for a kernel object that no other test process uses.
std::string ObjectName(const std::string& what);

// A manual-reset event of the test's, which workers open by its name.
class Event {
public:
    explicit Event(const std::string& what);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    const std::string& Name() const { return name_; }
    HANDLE Handle() const { return handle_; }

private:
    std::string name_;
    HANDLE handle_;
};

// A number from an environment variable, for the settings of long runs by hand.
unsigned long FromEnvironment(const char* name, unsigned long otherwise);

// The exit code that Kill gives a worker, so that a worker that ended by itself shows.
constexpr DWORD kKilledExitCode = 0xDEAD;

// A worker started by a test; one still running when this goes away is killed, so that a
// failing test leaves none behind.
class Worker {
public:
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Fails the test and returns false when the process cannot be started.
    bool Start(const char* mode, const std::vector<std::string>& arguments);
    // Ends it at once, as a crash would, and waits until it is gone.
    void Kill();
    // False when it is still running after the wait.
    bool Wait(DWORD milliseconds);
    DWORD ExitCode() const;
    HANDLE Handle() const { return process_.hProcess; }

private:
    PROCESS_INFORMATION process_ = {};
};

// A log file that a worker appends to; each Append is in the file once it returns, and
// with durable set also on the disk.
class LogFile {
public:
    LogFile(const std::string& path, bool durable);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    bool Append(const std::string& text);

private:
    HANDLE file_;
    bool durable_;
};

// The lines of a log; a last line without its line end is kept as it is.
std::vector<std::string> LogLines(const std::string& path);
