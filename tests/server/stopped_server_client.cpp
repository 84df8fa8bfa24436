// The Wine side of tests/scripts/server_stop_test.sh: this program started again with
// --stopped-server-client LINKFILE SIGNALFOLDER uses a book on a server of the script's
// own while the script really stops the server and starts it again. It does its part
// before main and exits 0 when every check held, else with the number of the first one
// that failed, which it names on standard error.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dirstore.h"

namespace {

const char kClient[] = "--stopped-server-client";
// Far above the store's own bounds (a login gives up after 3 s), far below a hang.
const DWORD kNoHang = 10000;

std::string signals;

void Signal(const char* name)
{
    HANDLE file = CreateFileA((signals + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
}

bool AwaitSignal(const char* name)
{
    for (int i = 0; i < 600; ++i) {
        if (GetFileAttributesA((signals + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(100);
    }
    return false;
}

PhoneBookRecord Entry(const char* id, const char* lastName = "")
{
    PhoneBookRecord record{};
    lstrcpynA(record.recordId, id, sizeof record.recordId);
    lstrcpynA(record.lastName, lastName, sizeof record.lastName);
    return record;
}

int check = 0;
bool Check(bool holds, const char* what)
{
    ++check;
    if (!holds)
        std::fprintf(stderr, "stopped server client: check %d failed: %s\n", check, what);
    return holds;
}

int Run(const char* path)
{
    PhoneBookRecord entries[] = {Entry("A"), Entry("B"), Entry("C")};
    DWORD count = 0, position = 0;
    if (!Check(SAVEPHONEBOOKENTRIES(path, entries, 3) == DIRSTORE_OK, "the entries were added") ||
        !Check(FINDPHONEBOOKENTRYNAME(path, "B", &position) == DIRSTORE_OK, "B was found"))
        return check;
    Signal("ready");
    if (!Check(AwaitSignal("stopped"), "the script stopped the server"))
        return check;

    PhoneBookRecord d = Entry("D"), changed = Entry("B", "changed");
    DWORD started = GetTickCount();
    bool unreachable = ADDPHONEBOOKENTRY(path, &d) == DIRSTORE_SERVER_UNREACHABLE &&
                       SETPHONEBOOKENTRY(path, position, &changed, -1, nullptr) == DIRSTORE_SERVER_UNREACHABLE &&
                       GETNUMPHONEBOOKENTRIES(path, &count) == DIRSTORE_SERVER_UNREACHABLE &&
                       !ISOURPHONEBOOK(path);
    if (!Check(unreachable, "every call on the stopped server said it cannot be reached") ||
        !Check(GetTickCount() - started < 4 * kNoHang, "the calls on the stopped server did not hang"))
        return check;
    Signal("checked");
    if (!Check(AwaitSignal("started"), "the script started the server again"))
        return check;

    PhoneBookRecord read;
    if (!Check(GETNUMPHONEBOOKENTRIES(path, &count) == DIRSTORE_OK && count == 3,
               "the book is back with its three entries, and nothing the server never saw") ||
        !Check(SETPHONEBOOKENTRY(path, position, &changed, -1, nullptr) == DIRSTORE_OK,
               "the position found before the stop is still B's") ||
        !Check(ADDPHONEBOOKENTRY(path, &d) == DIRSTORE_OK, "an add works again") ||
        !Check(GETPHONEBOOKENTRY(path, position, &read, nullptr) == DIRSTORE_OK &&
                   std::strcmp(read.lastName, "changed") == 0,
               "B holds its change") ||
        !Check(GETNUMPHONEBOOKENTRIES(path, &count) == DIRSTORE_OK && count == 4, "the book has four entries"))
        return check;
    return 0;
}

const bool kIsClient = [] {
    if (__argc == 4 && std::strcmp(__argv[1], kClient) == 0) {
        signals = __argv[3];
        ExitProcess(static_cast<UINT>(Run(__argv[2])));
    }
    return false;
}();

}  // namespace
