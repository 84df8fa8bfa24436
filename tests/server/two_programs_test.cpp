// Two host processes at once on one server book, with this one browsing, deleting and
// packing meanwhile: every committed change is there, and none went to the wrong entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "server_book.h"
#include "server_books.h"

namespace {

const char kWriter[] = "--server-writer";
const int kAddsEach = 60;

std::string WriterId(const std::string& name, int i)
{
    return name + std::to_string(i);
}

// The other program: adds its entries, and saves the shared ID with its own last name
// every third one. Its exit code is 0, or the first status that failed.
int Write(const char* path, const std::string& name)
{
    for (int i = 0; i < kAddsEach; ++i) {
        PhoneBookRecord entry = Entry(WriterId(name, i));
        WORD status = ADDPHONEBOOKENTRY(path, &entry);
        if (status != DIRSTORE_OK)
            return status;
        if (i % 3 == 0) {
            PhoneBookRecord shared = Entry("Shared", "by " + name);
            status = SAVEPHONEBOOKENTRY(path, "Shared", &shared, 0);
            if (status != DIRSTORE_OK)
                return status;
        }
    }
    return 0;
}

const bool kIsWriter = [] {
    if (__argc == 4 && strcmp(__argv[1], kWriter) == 0)
        ExitProcess(Write(__argv[2], __argv[3]));
    return false;
}();

HANDLE StartWriter(const std::string& path, const std::string& name)
{
    return StartThisProgram(std::string(kWriter) + " \"" + path + "\" " + name);
}

// Every entry's record as read back by position, by ID; a failure for an entry that is
// not what its ID says.
std::map<std::string, int> ReadAll(const std::string& path, std::string* sharedLastName)
{
    std::map<std::string, int> seen;
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    for (DWORD position = 1; position <= count; ++position) {
        PhoneBookRecord record;
        EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), position, &record, GETPHONEBOOKTAG(1)), DIRSTORE_OK);
        std::string id = record.recordId;
        ++seen[id];
        if (id == "Shared") {
            *sharedLastName = record.lastName;
        } else {
            EXPECT_EQ(std::string(record.lastName), "of " + id) << "an entry got another's record";
        }
    }
    return seen;
}

}  // namespace

TEST(ServerTwoPrograms, addsAndSavesOfTheSameIdFromTwoProgramsAllLandWhileThisOneBrowsesDeletesAndPacks)
{
    std::string path = NewServerBook();
    ASSERT_FALSE(path.empty());
    const int kOwn = 8;
    for (int i = 0; i < kOwn; ++i) {
        PhoneBookRecord entry = Entry(WriterId("p", i));
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK);
    }

    HANDLE writers[2] = {StartWriter(path, "a"), StartWriter(path, "b")};
    ASSERT_TRUE(writers[0] && writers[1]);

    // Begins once the others are writing, so that the work overlaps.
    for (int wait = 0; wait < 600; ++wait) {
        DWORD position = 0;
        if (FINDPHONEBOOKENTRYNAME(path.c_str(), "a0", &position) == DIRSTORE_OK ||
            FINDPHONEBOOKENTRYNAME(path.c_str(), "b0", &position) == DIRSTORE_OK)
            break;
        Sleep(50);
    }

    // Browses, and deletes its own entries one by one by the position a find gave: a
    // position made stale by the others is refused, never used on whatever entry holds
    // it now. It goes on browsing until the others are done.
    int refused = 0;
    int deleted = 0;
    while (deleted < kOwn || WaitForMultipleObjects(2, writers, TRUE, 0) == WAIT_TIMEOUT) {
        std::vector<std::string> byName = Ids(path, GETPHONEBOOKTAG(1));
        PhoneBookRecord record;
        WORD read = GETPHONEBOOKENTRY(path.c_str(), static_cast<DWORD>(byName.size()), &record, GETPHONEBOOKTAG(1));
        if (read == DIRSTORE_OK) {
            std::string id = record.recordId;
            EXPECT_TRUE(id == "Shared" || std::string(record.lastName) == "of " + id) << id << " " << record.lastName;
        } else {
            EXPECT_EQ(read, DIRSTORE_CHANGED_ELSEWHERE);
        }
        if (deleted == kOwn)
            continue;
        std::string id = WriterId("p", deleted);
        DWORD position = 0;
        ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), id.c_str(), &position), DIRSTORE_OK) << id;
        Ids(path, nullptr);
        WORD status = DELETEPHONEBOOKENTRY(path.c_str(), position, nullptr);
        if (status == DIRSTORE_CHANGED_ELSEWHERE) {
            ++refused;
            continue;
        }
        ASSERT_EQ(status, DIRSTORE_OK) << id;
        ++deleted;
        if (deleted % 2 == 0) {
            ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
        }
    }
    ASSERT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);

    ASSERT_EQ(WaitForMultipleObjects(2, writers, TRUE, 120000), WAIT_OBJECT_0);
    for (HANDLE writer : writers) {
        DWORD code = 99;
        GetExitCodeProcess(writer, &code);
        EXPECT_EQ(code, 0u) << "a writer failed with this status";
        CloseHandle(writer);
    }

    std::string sharedLastName;
    std::map<std::string, int> seen = ReadAll(path, &sharedLastName);
    for (const char* name : {"a", "b"}) {
        for (int i = 0; i < kAddsEach; ++i)
            EXPECT_EQ(seen[WriterId(name, i)], 1) << WriterId(name, i);
    }
    for (int i = 0; i < kOwn; ++i)
        EXPECT_EQ(seen.count(WriterId("p", i)), 0u) << WriterId("p", i) << " was not deleted";
    EXPECT_EQ(seen["Shared"], 1) << "two saves of one ID made two entries";
    EXPECT_TRUE(sharedLastName == "by a" || sharedLastName == "by b") << sharedLastName;
    EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kAddsEach + 1));
    RecordProperty("stale_positions_refused", refused);
}
