// The module directory and the INI path, computed from where the real DLL was loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/module_state.h"
#include "core/shared_dialogs.h"
#include "installed_module.h"
#include "test_paths.h"

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Computes the module directory and INI path as start-up does, for a loaded DLL.
void ComputeFor(HMODULE module)
{
    instanceHandle = module;
    BuildModuleDirectory();
}

}  // namespace

TEST(ModuleDirectory, isTheDllsFolderInLowerCaseWithABackslash)
{
    std::string folder = TestFolder() + "Apps Dir\\TERM\\";
    CreateDirectoryA(folder.substr(0, folder.size() - 6).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    InstalledModule module("marldex.dll", folder);
    ASSERT_NE(module.Handle(), nullptr);

    ComputeFor(module.Handle());

    EXPECT_EQ(moduleDirectory, Lower(folder));
    EXPECT_EQ(BuildIniPath(), Lower(folder) + "telterm.ini");
}

TEST(ModuleDirectory, ofALibraryAtADriveRootIsTheRoot)
{
    // A copy at the root of drive C: (the Wine prefix's own drive), named for this test run.
    std::string name = "C:\\MDX" + std::to_string(GetCurrentProcessId()) + ".DLL";
    ASSERT_TRUE(CopyFileA((InstalledBinDir() + "\\marldex.dll").c_str(), name.c_str(), FALSE));
    HMODULE module = LoadLibraryA(name.c_str());
    ASSERT_NE(module, nullptr);

    ComputeFor(module);
    std::string directory = moduleDirectory;
    std::string iniPath = BuildIniPath();
    FreeLibrary(module);
    DeleteFileA(name.c_str());

    EXPECT_EQ(directory, "c:\\");
    EXPECT_EQ(iniPath, "c:\\telterm.ini");
}
