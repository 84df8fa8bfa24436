// Several programs using an empty database for the first time at once: the tables are made
// once, and every program's first entry lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "server_books.h"

namespace {

const char kFirstAdder[] = "--first-adder";

// The other program: waits for the start, then adds its one entry. Its exit code is the
// status of the add.
const bool kIsFirstAdder = [] {
    if (__argc == 5 && strcmp(__argv[1], kFirstAdder) == 0) {
        HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, __argv[3]);
        if (!go || WaitForSingleObject(go, 60000) != WAIT_OBJECT_0)
            ExitProcess(90);
        PhoneBookRecord entry = Entry(__argv[4]);
        ExitProcess(ADDPHONEBOOKENTRY(__argv[2], &entry));
    }
    return false;
}();

HANDLE StartAdder(const std::string& path, const std::string& go, const std::string& id)
{
    return StartThisProgram(std::string(kFirstAdder) + " \"" + path + "\" " + go + " " + id);
}

}  // namespace

TEST(ServerFirstUse, severalProgramsAddingTheirFirstEntriesAtOnceMakeTheTablesOnceAndAllLand)
{
    const int kRounds = 4, kAdders = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string path = NewServerBook(("first" + std::to_string(round) + ".pbk").c_str());
        ASSERT_FALSE(path.empty());
        std::string goName = "first-use-go-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(round);
        HANDLE go = CreateEventA(nullptr, TRUE, FALSE, goName.c_str());
        ASSERT_TRUE(go);
        std::vector<HANDLE> adders;
        std::vector<std::string> ids;
        for (int i = 0; i < kAdders; ++i) {
            ids.push_back("R" + std::to_string(round) + "A" + std::to_string(i));
            HANDLE adder = StartAdder(path, goName, ids.back());
            ASSERT_TRUE(adder);
            adders.push_back(adder);
        }
        SetEvent(go);
        ASSERT_EQ(WaitForMultipleObjects(kAdders, adders.data(), TRUE, 120000), WAIT_OBJECT_0);
        for (int i = 0; i < kAdders; ++i) {
            DWORD code = 99;
            GetExitCodeProcess(adders[i], &code);
            EXPECT_EQ(code, 0u) << "adder " << i;
            CloseHandle(adders[i]);
        }
        CloseHandle(go);
        std::vector<std::string> listed = Ids(path, GETPHONEBOOKTAG(0));
        EXPECT_EQ(listed, ids);
    }
}
