// A pack reads and removes the marked rows alone, each verified first: a damaged row it does
// not remove is left as it is, and a marked row that is not sound is never removed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/store.h"
#include "store_fixtures.h"
#include "test_paths.h"

namespace {

const char* const kIds[] = {"A", "B", "C", "D", "E"};

PhoneBookRecord Numbered(const char* id)
{
    PhoneBookRecord record = Entry(id, "Last", "First");
    snprintf(record.comments, sizeof record.comments, "comments of %s", id);
    return record;
}

// The book with C marked deleted, as its bytes.
std::string MarkedBook()
{
    std::string path = BookPath("marked.pbk");
    for (const char* id : kIds) {
        PhoneBookRecord record = Numbered(id);
        EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK);
    }
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 3, nullptr), DIRSTORE_OK);
    dirstore::CloseCachedStore();
    return ReadWholeFile(path);
}

struct PackCase {
    const char* name;
    std::function<void(std::string& bytes)> damage;
    WORD packed;
};

}  // namespace

TEST(DirstorePack, removesOnlyTheMarkedRowsItVerifiedAndLeavesTheRestAsItWas)
{
    const std::string marked = MarkedBook();
    const PackCase cases[] = {
        {"a sound book", [](std::string&) {}, DIRSTORE_OK},
        {"a damaged entry beside the one removed",
         [](std::string& bytes) { bytes[RecordOffset(bytes, Numbered("D")) + 300] ^= 0x10; }, DIRSTORE_OK},
        {"the removed entry's record damaged",
         [](std::string& bytes) {
             size_t row = MarkOffset(bytes, Numbered("C"), true);
             bytes[RecordOffset(bytes.substr(row), Numbered("C")) + row + 300] ^= 0x10;
         },
         DIRSTORE_DAMAGED},
        // The row says not marked while the index on the mark says marked.
        {"the removed entry's mark damaged",
         [](std::string& bytes) { bytes[MarkOffset(bytes, Numbered("C"), true)] ^= 0x01; }, DIRSTORE_DAMAGED},
    };
    ASSERT_NE(RecordOffset(marked, Numbered("D")), std::string::npos);
    ASSERT_NE(MarkOffset(marked, Numbered("C"), true), std::string::npos);
    int n = 0;
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = marked;
        c.damage(bytes);
        std::string path = BookPath(("pack" + std::to_string(++n) + ".pbk").c_str());
        WriteWholeFile(path, bytes);

        EXPECT_EQ(PACKPHONEBOOK(path.c_str()), c.packed);
        dirstore::CloseCachedStore();
        std::string after = ReadWholeFile(path);
        if (c.packed != DIRSTORE_OK) {
            EXPECT_TRUE(after == bytes) << "a pack that failed wrote the book";
            continue;
        }
        // C is gone, every other entry is there, and a damaged one is kept as it was.
        DWORD count = 0;
        ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
        EXPECT_EQ(count, 4u);
        const char* left[] = {"A", "B", "D", "E"};
        for (DWORD position = 1; position <= 4; ++position) {
            PhoneBookRecord expected = Numbered(left[position - 1]), read;
            WORD status = GETPHONEBOOKENTRY(path.c_str(), position, &read, nullptr);
            bool damagedEntry = std::string(c.name).find("beside") != std::string::npos && position == 3;
            if (damagedEntry) {
                EXPECT_EQ(status, DIRSTORE_DAMAGED);
                std::string flipped(reinterpret_cast<const char*>(&expected), sizeof expected);
                flipped[300] ^= 0x10;
                EXPECT_NE(after.find(flipped), std::string::npos) << "the damaged entry was not kept as it was";
            } else {
                EXPECT_EQ(status, DIRSTORE_OK) << "position " << position;
                EXPECT_EQ(memcmp(&read, &expected, sizeof read), 0) << "position " << position;
            }
        }
        dirstore::CloseCachedStore();
    }
}

namespace {

class DirstoreServerPack : public OnEachStore {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stores, DirstoreServerPack, testing::Values(Backend::Server), StoreName);

// On the server the damage is another writer's: a mark that is neither 0 nor 1, or a record
// that its checksum no longer vouches for.
TEST_P(DirstoreServerPack, aMarkedRowThatIsNotSoundIsNeverRemoved)
{
    struct Case {
        const char* name;
        const char* sql;
    } cases[] = {
        {"a mark of 2", "UPDATE phone_book_entries SET marked = 2 WHERE marked = 1"},
        {"the record changed under its checksum",
         "UPDATE phone_book_entries SET record = overlay(record placing '\\x58'::bytea from 300) WHERE marked = 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = BookPath(("server-pack" + std::to_string(++n) + ".pbk").c_str());
        for (const char* id : kIds) {
            PhoneBookRecord record = Numbered(id);
            ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK);
        }
        ASSERT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 3, nullptr), DIRSTORE_OK);
        ChangeDirectly(path, "", c.sql);
        EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
        dirstore::CloseCachedStore();
        DWORD count = 0;
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
        EXPECT_EQ(count, 5u) << "the row was removed";
    }
}
