// Loading a private copy of the installation.
#include "installed_module.h"

#include <gtest/gtest.h>

#include "test_paths.h"

// Copies the files of the installed bin folder, without its subfolders, over those in the test's
// folder and loads the DLL from there. Names are appended directly to folder_, so it has to end in
// a backslash. A failed load fails the test and leaves module_ null, which Lookup and the
// destructor allow for.
InstalledModule::InstalledModule(const char* dllName, std::string folder)
    : folder_(folder.empty() ? TestFolder() : folder)
{
    std::string bin = InstalledBinDir() + "\\";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((bin + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                CopyFileA((bin + found.cFileName).c_str(), (folder_ + found.cFileName).c_str(), FALSE);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    dllPath_ = folder_ + dllName;
    // The altered search path finds the copy's own imports beside it.
    module_ = LoadLibraryExA(dllPath_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_)
        ADD_FAILURE() << "cannot load " << dllPath_ << " (error " << GetLastError() << ")";
}

InstalledModule::~InstalledModule()
{
    if (module_)
        FreeLibrary(module_);
}

FARPROC InstalledModule::Lookup(const char* name) const
{
    // Without a module each lookup fails the test as well and returns null.
    FARPROC procedure = module_ ? GetProcAddress(module_, name) : nullptr;
    if (!procedure)
        ADD_FAILURE() << dllPath_ << " does not export " << name;
    return procedure;
}
