// build/bin/pbook.exe run as a process of its own, and its output read line by line.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"

using PbookRun = ProcessResult;

// build/bin/pbook.exe, the installed tool.
PbookRun RunPbook(const std::vector<std::string>& arguments);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
