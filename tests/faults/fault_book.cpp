// Fault-test entries, and reading a whole phone book through the store and through SQLite.
#include "fault_book.h"

#include "server_book.h"
#include "test_paths.h"

#include <sqlite3.h>

#include <cstring>

// Builds test records whose bytes follow entirely from an ID and a comment text, and reads a book
// back to check every record against that rule. ReadBook lists the book through a callback that
// fills the caller's vector by way of a file-level pointer, then reads each listed position and
// rebuilds the record it should hold. IntegrityCheck goes around the store and asks SQLite
// directly.
PhoneBookRecord FaultRecord(const std::string& recordId, const std::string& comments)
{
    PhoneBookRecord record;
    // Clears padding and string tails too, since ReadBook compares whole records with memcmp; it
    // also leaves each strncpy below a terminating zero.
    memset(&record, 0, sizeof record);
    for (size_t i = 0; i < sizeof record.hostArea1; ++i)
        record.hostArea1[i] = static_cast<uint8_t>(i * 5 + 3);
    for (size_t i = 0; i < sizeof record.hostArea2; ++i)
        record.hostArea2[i] = static_cast<uint8_t>(0xF0 - i);
    record.hostWord883 = 0xCAFE;
    record.baudRate = 9600;
    strncpy(record.recordId, recordId.c_str(), sizeof record.recordId - 1);
    strncpy(record.lastName, recordId.c_str(), sizeof record.lastName - 1);
    strncpy(record.comments, comments.c_str(), sizeof record.comments - 1);
    return record;
}

std::ostream& operator<<(std::ostream& out, const BookEntry& entry)
{
    return out << "{" << entry.id << ", \"" << entry.comments << "\"" << (entry.marked ? ", marked" : "") << "}";
}

namespace {

// The callback has no context argument, so ReadBook passes its vector here, set only while the
// enumeration runs; two listings at once would mix.
std::vector<BookEntry>* listed = nullptr;

WORD WINAPI CollectEntry(char* first, char*, WORD flag)
{
    listed->push_back({first, "", flag != 0});
    return 0;
}

std::string Text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

}  // namespace

WORD ReadBook(const std::string& path, std::vector<BookEntry>* entries, std::string* problem)
{
    entries->clear();
    problem->clear();
    listed = entries;
    WORD status = TELVANEENUMENTRIES(path.c_str(), CollectEntry, GETPHONEBOOKFIELD(0), nullptr, nullptr);
    listed = nullptr;
    if (status != DIRSTORE_OK)
        return status;
    // Positions count from 1, so position 1 fills element 0.
    for (DWORD position = 1; position <= entries->size(); ++position) {
        BookEntry& entry = (*entries)[position - 1];
        PhoneBookRecord record;
        status = GETPHONEBOOKENTRY(path.c_str(), position, &record, nullptr);
        if (status != DIRSTORE_OK)
            return status;
        std::string id = Text(record.recordId, sizeof record.recordId);
        entry.comments = Text(record.comments, sizeof record.comments);
        // Built from the ID and comments just read, so a record with ID A but last name B fails
        // the memcmp below.
        PhoneBookRecord expected = FaultRecord(id, entry.comments);
        if (id != entry.id) {
            *problem = "position " + std::to_string(position) + " is listed as " + entry.id + " but reads as " + id;
            // A bad record still returns DIRSTORE_OK, so callers must check problem as well as the
            // status.
            return DIRSTORE_OK;
        }
        if (memcmp(&record, &expected, sizeof record) != 0) {
            *problem = "the record at position " + std::to_string(position) + " (" + id + ", last name " +
                       Text(record.lastName, sizeof record.lastName) + ") is not one this test wrote";
            return DIRSTORE_OK;
        }
    }
    return DIRSTORE_OK;
}

std::string IntegrityCheck(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                std::string& text = *static_cast<std::string*>(out);
                // Runs once per result row; several findings are joined by newlines.
                text += (text.empty() ? "" : "\n") + std::string(values[0] ? values[0] : "(null)");
                return 0;
            },
            &result, nullptr);
    }
    // No row arrived, as when the open failed; the message must be fetched before the handle is
    // closed.
    if (result.empty())
        result = std::string("cannot check: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
}

std::string FaultStoreName(const testing::TestParamInfo<FaultStore>& info)
{
    return info.param == FaultStore::File ? "File" : "Server";
}

std::string FaultBookPath(FaultStore store)
{
    std::string path = TestFolder() + "book.pbk";
    return store == FaultStore::File ? path : MakeServerBook(path);
}
