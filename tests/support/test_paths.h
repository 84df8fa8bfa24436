// Where tests find the built installation and keep their own files.
#pragma once

#include <string>

// The Windows form (Z:\...) of a path of the build machine.
std::string WindowsPath(const std::string& unixPath);

// build/bin, the complete installation, as a Windows path without a trailing backslash.
std::string InstalledBinDir();

// A folder of the running test's own, emptied when first asked for in a test case.
// It ends in a backslash.
std::string TestFolder();

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& contents);
