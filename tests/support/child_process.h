// Runs a program of the installation as its own process, as a user runs it from a console.
#pragma once

#include <windows.h>

#include <string>

struct ProcessResult {
    DWORD exitCode = 0xFFFFFFFF;  // unchanged when the program did not start or end
    std::string out;              // standard output
    std::string err;              // standard error
};

// Runs commandLine with its output and errors caught in files of the test's folder; a
// program that has not ended after timeout is ended and fails the test.
ProcessResult RunProcess(const std::string& commandLine, DWORD timeout = 60000);
