// Server phone books filled with statements of a few hundred rows each: a statement a row
// takes minutes at a million entries, most of it round trips through the driver.
#include "server_book.h"

#include <windows.h>

#include <cstdio>

#include "bench_common.h"
#include "core/record_keys.h"
#include "core/store.h"
#include "dirstore.h"

namespace bench {
namespace {

// 1,000 entries take 4 statements. A higher number saves round trips but lengthens each statement,
// in which every byte of a record takes two hex digits.
constexpr size_t kRowsPerInsert = 250;

// Bytes as a bytea expression: no backslash, whatever the server's string settings.
void AppendBytes(std::string& sql, const void* bytes, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    sql += "decode('";
    for (size_t i = 0; i < size; ++i) {
        // Unsigned, as a negative char would shift to a negative index into kDigits; 0x4F gives
        // '4' and then 'f'.
        unsigned char byte = static_cast<const unsigned char*>(bytes)[i];
        sql += kDigits[byte >> 4];
        sql += kDigits[byte & 15];
    }
    sql += "','hex')";
}

// The values stand in the order of the column list in MakeServerBook: four keys, their four order
// keys, the record, its checksum.
void AppendRow(std::string& sql, const PhoneBookRecord& record)
{
    dirstore::RecordKeys keys = dirstore::KeysOf(record);
    std::string_view texts[] = {keys.recordId, keys.lastName, keys.firstName, keys.company};
    sql += '(';
    for (std::string_view text : texts) {
        AppendBytes(sql, text.data(), text.size());
        sql += ',';
    }
    for (std::string_view text : texts) {
        std::string order = dirstore::TagOrderKey(text);
        AppendBytes(sql, order.data(), order.size());
        sql += ',';
    }
    AppendBytes(sql, &record, sizeof record);
    sql += ',' + std::to_string(dirstore::RecordChecksum(&record, sizeof record)) + ')';
}

}  // namespace

std::string TestServer()
{
    char connection[2048];
    DWORD length = GetEnvironmentVariableA("MARLDEX_TEST_SERVER", connection, sizeof connection);
    // The length is 0 for an unset variable, and for a value too long it is the size needed, which
    // exceeds the buffer's.
    Check(length > 0 && length < sizeof connection, "MARLDEX_TEST_SERVER names no server");
    return connection;
}

// name goes into the SQL unquoted and into the link file's name, so it must be a plain identifier.
std::string MakeServerBook(dirstore::OdbcConnection& admin, const std::string& connection, const std::string& name,
                           size_t count)
{
    admin.Execute("DROP SCHEMA IF EXISTS " + name + " CASCADE");
    admin.Execute("CREATE SCHEMA " + name);
    std::string bookConnection = connection + ";Schema=" + name;
    std::string path = DataFolder() + "\\" + name + ".pbk";
    std::string link = "[Server phone book]\r\nConnection=" + bookConnection + "\r\n";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    Check(file != INVALID_HANDLE_VALUE && WriteFile(file, link.data(), static_cast<DWORD>(link.size()), &written, nullptr),
          "writing the link file");
    // Opened without sharing, the file must be closed before the store can read it.
    CloseHandle(file);
    // A store still cached may be connected to a schema of this name that was just dropped.
    dirstore::CloseCachedStore();
    Check(ISOURPHONEBOOK(path.c_str()), "making the server book's tables");
    dirstore::CloseCachedStore();

    dirstore::OdbcConnection fill(bookConnection, 10);
    // The rows and the new revision are committed together, so another connection sees the book
    // either empty or whole.
    fill.SetAutocommit(false);
    for (size_t first = 0; first < count; first += kRowsPerInsert) {
        std::string sql = "INSERT INTO phone_book_entries (record_id, last_name, first_name, company, record_id_order,"
                          " last_name_order, first_name_order, company_order, record, checksum) VALUES ";
        for (size_t i = first; i < count && i < first + kRowsPerInsert; ++i) {
            if (i > first)
                sql += ',';
            AppendRow(sql, MakeEntry(i));
        }
        fill.Execute(sql);
    }
    fill.Execute("UPDATE phone_book SET revision = revision + 1");
    fill.Commit();
    // The planner gets statistics for the new rows before anything is timed; autocommit is still
    // off, so this needs a commit of its own.
    fill.Execute("ANALYZE phone_book_entries");
    fill.Commit();
    return path;
}

int MeasureServerBooks(const std::string& prefix, const std::vector<size_t>& sizes,
                       const std::function<void(const std::string& path, size_t count)>& measure)
{
    std::string connection = TestServer();
    try {
        dirstore::OdbcConnection admin(connection, 10);
        for (size_t count : sizes) {
            std::string schema = prefix + std::to_string(count);
            double start = NowMs();
            std::string path = MakeServerBook(admin, connection, schema, count);
            fprintf(stderr, "%7zu  server book filled in %.0f s\n", count, (NowMs() - start) / 1000);
            measure(path, count);
            // measure may have left a store cached on this book; it lets go of the tables before
            // they are dropped.
            dirstore::CloseCachedStore();
            admin.Execute("DROP SCHEMA " + schema + " CASCADE");
            DeleteFileA(path.c_str());
        }
    } catch (const dirstore::OdbcError& error) {
        fprintf(stderr, "server: %s %s\n", error.state.c_str(), error.words.c_str());
        return 1;
    }
    return 0;
}

}  // namespace bench
