// build/bin/pbook.exe (or another program) run as a process of its own, its output caught
// through pipes.
#pragma once

#include <string>
#include <vector>

struct PbookRun {
    unsigned long status = 0;
    std::string out;  // standard output, as written (UTF-8)
    std::string err;  // standard error
};

// Runs a program (a Windows path) with arguments (UTF-8) to its end; a run that does not
// end within a minute fails the test and is stopped.
PbookRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);
// build/bin/pbook.exe, the installed tool.
PbookRun RunPbook(const std::vector<std::string>& arguments);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
