// Runs a program as a process of its own, as a user runs it from a console, with its
// output caught in files of the test's folder.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct ProcessResult {
    unsigned long status = 0;  // the exit code
    std::string out;           // standard output, as written
    std::string err;           // standard error
};

// Runs a program (a Windows path) with arguments (UTF-8) to its end, standard input an
// empty file; a run that does not end within a minute fails the test and is stopped.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// RunProgram with this test program as the program's debugger: the first time the program
// calls exportName of dll (a DLL this test program has loaded too), it stops there and
// atStop runs; stopped tells whether it did.
ProcessResult RunProgramStoppedAt(const std::string& program, const std::vector<std::string>& arguments,
                                  const char* dll, const char* exportName, const std::function<void()>& atStop,
                                  bool* stopped);

// Starts the command line as CreateProcessA does with no handles inherited, tried again a few
// times: Wine under load now and then refuses a start (mostly ERROR_INTERNAL_ERROR) that
// works when made again. False, with the last error in *error when asked, when it could not
// start.
bool StartProcess(std::string& command, PROCESS_INFORMATION* process, DWORD* error = nullptr);
