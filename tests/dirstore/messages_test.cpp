// What the user is told: the real message box, and the same texts in both DLLs.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "installed_module.h"
#include "messages.h"
#include "store_fixtures.h"
#include "test_paths.h"

namespace {

// The statuses that both text tests below walk through. DIRSTORE_OK is absent because status 0
// shows nothing; a new status is checked only once it is listed here.
const WORD kStatuses[] = {DIRSTORE_CANNOT_OPEN,   DIRSTORE_CANNOT_CREATE,   DIRSTORE_READ_ONLY,
                          DIRSTORE_NEWER_VERSION, DIRSTORE_DAMAGED,         DIRSTORE_BUSY,
                          DIRSTORE_DISK_FULL,     DIRSTORE_IO_ERROR,        DIRSTORE_NOT_FOUND,
                          DIRSTORE_UNKNOWN_TAG,   DIRSTORE_UNKNOWN_FIELD,   DIRSTORE_BAD_ARGUMENT,
                          DIRSTORE_LISTING_STOPPED, DIRSTORE_OUT_OF_MEMORY, DIRSTORE_UNEXPECTED,
                          DIRSTORE_CHANGED_ELSEWHERE, DIRSTORE_SERVER_UNREACHABLE, DIRSTORE_LINK_PASSWORD,
                          DIRSTORE_LINK_INCOMPLETE,   DIRSTORE_SERVER_REFUSED, DIRSTORE_ID_TAKEN,
                          DIRSTORE_HISTORY_TOO_SHORT, DIRSTORE_TOO_MANY_CHANGES,
                          DIRSTORE_NOT_PHONE_BOOK};

// A status value doubles as the ID of its string resource, so a status can be passed as the id.
// LoadStringA returns 0 for an ID the module lacks, which gives an empty string here; a text over
// 2,047 characters would be cut to fit the buffer.
std::string LoadText(HMODULE module, UINT id)
{
    char buffer[2048];
    int length = LoadStringA(module, id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

}  // namespace

TEST(DirstoreMessages, showsTheStatusTextAndTheFileInAMessageBoxOwnedByTheWindow)
{
    std::string path = BookPath();
    WriteWholeFile(path, "not a phone book");
    // The null count is refused before the file is judged: the same path gives
    // DIRSTORE_NOT_PHONE_BOOK once the pointer is valid. That second status is the one the message
    // box is given.
    WORD status = GETNUMPHONEBOOKENTRIES(path.c_str(), nullptr);
    ASSERT_EQ(status, DIRSTORE_BAD_ARGUMENT);
    DWORD count;
    status = GETNUMPHONEBOOKENTRIES(path.c_str(), &count);
    ASSERT_EQ(status, DIRSTORE_NOT_PHONE_BOOK);

    HWND owner = CreateWindowA("STATIC", "Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DialogScript script;
    // The message box is modal, so the call inside Run returns only after the box is answered. The
    // steps therefore have to be laid out before it is made.
    script.WaitFor("Phone Book")
        .Inspect([&](const DialogView& box) {
            // The call gets only the window and the status, so the path at the end of the text has
            // to come from what the store kept of the failed call.
            EXPECT_EQ(box.MessageText(),
                      "Error:  Invalid Phone Book\n\nThis file is not a Phone Book and has been left as it was. "
                      "Choose a Phone Book file, or a new file name to start an empty Phone Book.\n\n"
                      "Phone Book file: " + path);
            EXPECT_EQ(GetWindow(box.Handle(), GW_OWNER), owner);
        })
        .Answer(IDOK);
    EXPECT_EQ(script.Run([&] { return SHOWPHONEBOOKERRORMESSAGE(owner, status); }), IDOK);

    // Status 0 shows nothing: a script with no steps sees no window.
    DialogScript none;
    EXPECT_EQ(none.Run([&] { return SHOWPHONEBOOKERRORMESSAGE(owner, DIRSTORE_OK); }), 0);
    DestroyWindow(owner);
}

TEST(DirstoreMessages, aFileStoreFailureCarriesSqlitesOwnWords)
{
    std::string path = BookPath();
    AddAll(path, {Entry("A")});
    RawDatabase other(path);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement and
    // leave the count below free to succeed.
    other.Execute("BEGIN EXCLUSIVE");
    DWORD count = 0;
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_BUSY);
    std::string message = dirstore::StatusMessage(DIRSTORE_BUSY);
    EXPECT_NE(message.find("SQLite said: database is locked"), std::string::npos) << message;
    // With the lock gone the next call can read the book and fails for a reason of its own, a
    // missing entry, about which SQLite has nothing to say.
    other.Execute("ROLLBACK");

    // The words go with the failure they were said on, never with a later one.
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "Z", &count), DIRSTORE_NOT_FOUND);
    message = dirstore::StatusMessage(DIRSTORE_NOT_FOUND);
    EXPECT_EQ(message.find("said"), std::string::npos) << message;
}

TEST(DirstoreMessages, everyStatusHasItsTextInBothLibraries)
{
    // Loaded as data, the DLL gives its string resources without running any of its code.
    HMODULE marldex = LoadLibraryExA((InstalledBinDir() + "\\marldex.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(marldex);
    HMODULE self = GetModuleHandleA(nullptr);
    for (WORD status : kStatuses) {
        std::string text = LoadText(self, status);
        EXPECT_GT(text.size(), 40u) << "status " << status << " needs a text that says what to do";
        EXPECT_EQ(LoadText(marldex, status), text) << "status " << status;
    }
    // rfind from position 0 can match only at the start, so this checks that the text begins with
    // these words.
    EXPECT_EQ(LoadText(self, DIRSTORE_CANNOT_OPEN).rfind("Error opening Phone Book file\n", 0), 0u);
    // The editor's own texts in between stay the editor's.
    EXPECT_EQ(LoadText(marldex, 1022), "Error");
    FreeLibrary(marldex);
}

TEST(DirstoreMessages, theInstalledDllExportsTheStoreAndShowsItsOwnTexts)
{
    InstalledModule dll("dirstore.dll");
    ASSERT_TRUE(dll.Handle());
    // The types come from the header's declarations, so the calls below use the same signatures
    // and calling convention as a program built against it.
    auto add = dll.Export<decltype(&ADDPHONEBOOKENTRY)>("ADDPHONEBOOKENTRY");
    auto find = dll.Export<decltype(&FINDPHONEBOOKENTRYNAME)>("FINDPHONEBOOKENTRYNAME");
    auto get = dll.Export<decltype(&GETPHONEBOOKENTRY)>("GETPHONEBOOKENTRY");
    auto tag = dll.Export<decltype(&GETPHONEBOOKTAG)>("GETPHONEBOOKTAG");
    for (const char* name : {"ISOURPHONEBOOK", "ISTAGAVAILABLE", "ADDTAGS", "GETPHONEBOOKFIELD", "TELVANEENUMENTRIES",
                             "GETNUMPHONEBOOKENTRIES", "SETPHONEBOOKENTRY", "SAVEPHONEBOOKENTRY",
                             "DELETEPHONEBOOKENTRY", "PACKPHONEBOOK", "SHOWPHONEBOOKERRORMESSAGE",
                             "SAVEPHONEBOOKENTRIES", "CHECKPHONEBOOK", "READPHONEBOOKENTRIES",
                             "SAVEPHONEBOOKENTRIESIFUNCHANGED"})
        dll.Export<FARPROC>(name);
    // The calls below go through these four pointers, so the test ends here if one is null.
    if (!add || !find || !get || !tag)
        return;

    std::string path = dll.Folder() + "dll.pbk";
    PhoneBookRecord entry = Entry("ViaDll", "Last");
    ASSERT_EQ(add(path.c_str(), &entry), DIRSTORE_OK);
    DWORD position = 0;
    ASSERT_EQ(find(path.c_str(), "ViaDll", &position), DIRSTORE_OK);
    PhoneBookRecord read;
    ASSERT_EQ(get(path.c_str(), position, &read, tag(1)), DIRSTORE_OK);
    EXPECT_EQ(memcmp(&read, &entry, sizeof entry), 0);
    for (WORD status : kStatuses)
        EXPECT_EQ(LoadText(dll.Handle(), status), LoadText(GetModuleHandleA(nullptr), status)) << status;
}
