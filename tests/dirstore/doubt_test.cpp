// A file that is not the one the store last saw, changed only by commits, is checked whole
// before the store writes it: another file put in its place, a copy from before restored
// over it, or the file grown by something else. A damaged one is then never written; a
// sound one is written as ever.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/store.h"
#include "store_fixtures.h"
#include "test_paths.h"

namespace {

PhoneBookRecord Numbered(int n)
{
    std::string id = "E" + std::to_string(n);
    PhoneBookRecord record = Entry(id.c_str(), "Last", "First");
    snprintf(record.comments, sizeof record.comments, "comments of entry %d", n);
    return record;
}

// An entry far from the one each case writes, so that no write reads it; every copy of it,
// since a page may keep one from before a split.
std::string Damaged(std::string bytes)
{
    PhoneBookRecord record = Numbered(2);
    std::string whole(reinterpret_cast<const char*>(&record), sizeof record);
    for (size_t at = bytes.find(whole); at != std::string::npos; at = bytes.find(whole, at + 1))
        bytes[at + 300] ^= 0x10;
    return bytes;
}

// Replaces the file as another program would, once the store has let go of it.
void PutInPlace(const std::string& path, const std::string& bytes)
{
    std::string other = path + ".other";
    WriteWholeFile(other, bytes);
    DWORD started = GetTickCount();
    while (!MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) && GetTickCount() - started < 10000)
        Sleep(50);
    ASSERT_EQ(ReadWholeFile(path), bytes) << "the file could not be replaced";
}

struct DoubtCase {
    const char* name;
    // Given the book's path and its bytes as this program last saw them, changes the file
    // behind the store's back, with the damage applied through damage.
    std::function<void(const std::string& path, const std::string& seen,
                       const std::function<std::string(std::string)>& damage)>
        change;
};

const DoubtCase kCases[] = {
    {"another file put in its place",
     [](const std::string& path, const std::string& seen, const std::function<std::string(std::string)>& damage) {
         PutInPlace(path, damage(seen));
     }},
    {"a copy from before restored over it",
     [](const std::string& path, const std::string& seen, const std::function<std::string(std::string)>& damage) {
         PhoneBookRecord later = Entry("Later");
         ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &later), DIRSTORE_OK);
         WriteWholeFile(path, damage(seen));
     }},
    {"grown by something else",
     [](const std::string& path, const std::string& seen, const std::function<std::string(std::string)>& damage) {
         WriteWholeFile(path, damage(seen) + std::string(4096, '\0'));
     }},
};

}  // namespace

TEST(DirstoreDoubt, aFileNotTheOneLastSeenIsCheckedWholeBeforeItIsWritten)
{
    int n = 0;
    for (const DoubtCase& c : kCases) {
        for (bool damaged : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (damaged ? ", damaged" : ", sound"));
            std::string path = BookPath(("doubt" + std::to_string(++n) + ".pbk").c_str());
            for (int i = 1; i <= 12; ++i) {
                PhoneBookRecord record = Numbered(i);
                ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK);
            }
            DWORD count = 0;
            ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
            std::string seen = ReadWholeFile(path);
            c.change(path, seen, [&](std::string bytes) { return damaged ? Damaged(bytes) : bytes; });
            std::string changed = ReadWholeFile(path);

            // The write reads nothing of the damaged entry, yet the book is checked first.
            PhoneBookRecord added = Entry("Added");
            EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &added), damaged ? DIRSTORE_DAMAGED : DIRSTORE_OK);
            if (damaged) {
                EXPECT_TRUE(ReadWholeFile(path) == changed) << "a damaged file was written";
            } else {
                DWORD position = 0;
                EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), "Added", &position), DIRSTORE_OK);
            }
            dirstore::CloseCachedStore();
        }
    }
}
