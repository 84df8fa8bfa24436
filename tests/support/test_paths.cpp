// Paths of the installation and of each test's own folder.
#include "test_paths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// Turns the build's paths into Windows ones, hands each test a folder of its own and reads and
// writes whole files. TestFolder builds on WindowsPath and RemoveTree, and remembers the last test
// name so that later calls in the same test keep its files. The file helpers work in binary, so
// line endings and zero bytes pass unchanged.
std::string WindowsPath(const std::string& unixPath)
{
    std::string path = unixPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    // "/tmp/x" becomes "Z:\tmp\x", while "C:/x" already has a drive and becomes "C:\x".
    return path.size() > 1 && path[1] == ':' ? path : "Z:" + path;
}

std::string InstalledBinDir()
{
    return WindowsPath(MARLDEX_BIN_DIR);
}

namespace {

// Empties subfolders first, because RemoveDirectoryA refuses a folder with contents. A folder that
// does not exist is simply passed over.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileA fails on a read-only file, so the attribute is cleared first.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string TestFolder()
{
    static std::string preparedFor;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "global";
    for (char& c : name) {
        // Parameterized test names contain slashes, which would otherwise ask for nested folders.
        if (c == '/')
            c = '_';
    }
    std::string root = WindowsPath(MARLDEX_TEST_TMP);
    std::string folder = root + "\\" + name;
    if (preparedFor != name) {
        CreateDirectoryA(root.c_str(), nullptr);
        RemoveTree(folder);
        CreateDirectoryA(folder.c_str(), nullptr);
        preparedFor = name;
    }
    return folder + "\\";
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void WriteWholeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}
