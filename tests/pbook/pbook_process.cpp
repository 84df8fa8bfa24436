// pbook.exe as a process of its own, and its output's lines.
#include "pbook_process.h"

#include "test_paths.h"

// Starts the installed pbook.exe for the tests and splits what it prints into lines they can
// compare.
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
        // Steps past the newline, so one at the end of the text adds no empty last line, while a
        // blank line in the middle is kept.
        start = end + 1;
    }
    return lines;
}
