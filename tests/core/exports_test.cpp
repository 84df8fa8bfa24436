// What the real DLL shows a host: its exports by name and ordinal, its description, its
// state when freshly loaded.
#include <gtest/gtest.h>

#include "installed_module.h"

// Looks up every export of the installed DLL twice, by name and by ordinal, and expects the same
// address. A host may link by either, so an entry that moves to another ordinal breaks callers
// even though its name still resolves.
TEST(Exports, eachNameHasItsOrdinal)
{
    InstalledModule module;
    const struct {
        WORD ordinal;
        const char* name;
    } exports[] = {
        {1, "WEP"},
        {2, "FILETRANSFERSDLGBOXPROC"},
        {3, "DLGBOXPROC"},
        {4, "CARDWNDPROC"},
        {5, "SORTBYDLGPROC"},
        {6, "PHONEBOOKDLGBOXPROC"},
        {7, "STARTUPDLGBOXPROC"},
        {8, "EDITDLGBOXPROC"},
        {9, "ASCIISETTINGSDLGBOXPROC"},
        {10, "XMODEMSETTINGSDLGBOXPROC"},
        {11, "YMODEMSETTINGSDLGBOXPROC"},
        {12, "ZMODEMSETTINGSDLGBOXPROC"},
        {13, "KERMITSETTINGSDLGBOXPROC"},
        {14, "ENUMPHONEBOOKENTRYNAME"},
        {15, "TERMINALDLGBOXPROC"},
        {16, "SEARCHDLGBOXPROC"},
        {17, "FKEYSDLGBOXPROC"},
        {18, "SELECTPROTOCOLDLGPROC"},
        {19, "___EXPORTEDSTUB"},
        {20, "GETDLLNUMBER"},
        {21, "SELECTPHONEBOOKENTRY"},
    };
    for (const auto& e : exports) {
        // The null check matters for the comparison after it: if both lookups failed, two null
        // pointers would compare equal.
        FARPROC byName = GetProcAddress(module.Handle(), e.name);
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(GetProcAddress(module.Handle(), MAKEINTRESOURCEA(e.ordinal)), byName) << e.name << " @" << e.ordinal;
    }
}

TEST(Exports, aFreshLibraryReportsNoChosenNumberAndItsStubs)
{
    InstalledModule module;
    auto getDllNumber = module.Export<WORD(WINAPI*)()>("GETDLLNUMBER");
    auto wep = module.Export<int(WINAPI*)(int)>("WEP");
    auto stub = module.Export<int(WINAPI*)()>("___EXPORTEDSTUB");
    // Stops the test before a call through a null pointer. The function types above must keep
    // WINAPI, since in 32-bit code a wrong calling convention upsets the stack.
    ASSERT_TRUE(getDllNumber && wep && stub);
    EXPECT_EQ(getDllNumber(), 0);
    EXPECT_NE(wep(0), 0);
    EXPECT_EQ(stub(), 0);
}

TEST(Exports, theVersionResourceDescribesThePhoneBookDll)
{
    InstalledModule module;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(module.DllPath().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(module.DllPath().c_str(), 0, size, &data[0]));
    // VerQueryValueA sets this to point into data rather than to a copy, so data must stay alive
    // and unchanged until the comparison.
    char* description = nullptr;
    UINT length = 0;
    // The path names one string block exactly: language 0409 and code page 04E4, which is 1252 in
    // hex. A resource built with another pair fails here even if its description is right.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\040904E4\\FileDescription",
                               reinterpret_cast<void**>(&description), &length));
    EXPECT_STREQ(description, "PhoneBook DLL");
}
