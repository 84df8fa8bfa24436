// A private copy of the installation (build/bin) loaded from a test's own folder, so
// that the module directory, its INI file and key files belong to that test alone.
#pragma once

#include <windows.h>

#include <string>

class InstalledModule {
public:
    // Copies every file of build/bin into folder (a TestFolder() by default) and loads
    // dllName from there; its imports are found beside it.
    explicit InstalledModule(const char* dllName = "marldex.dll", std::string folder = "");
    ~InstalledModule();
    InstalledModule(const InstalledModule&) = delete;
    InstalledModule& operator=(const InstalledModule&) = delete;

    HMODULE Handle() const { return module_; }
    const std::string& Folder() const { return folder_; }  // ends in a backslash
    const std::string& DllPath() const { return dllPath_; }

    // An export by name; fails the test when it is missing.
    template <typename Function>
    Function Export(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(Lookup(name)));
    }

private:
    FARPROC Lookup(const char* name) const;

    std::string folder_;
    std::string dllPath_;
    HMODULE module_ = nullptr;
};
