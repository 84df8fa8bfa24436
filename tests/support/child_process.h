// Runs a program as a process of its own, as a user runs it from a console, with its
// output caught in files of the test's folder.
#pragma once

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
