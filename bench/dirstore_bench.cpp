// The store's costs on generated phone books of 1,000, 10,000 and 100,000 entries: the
// median time of each call, beside the same work done with plain SQLite statements on
// the same file (the floor), and their ratio. With --server, the same on server phone
// books (the connection in MARLDEX_TEST_SERVER, as scripts/pg-server sets it).
#include <windows.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_common.h"
#include "dirstore.h"
#include "file/file_store.h"
#include "core/record_keys.h"
#include "server_bench.h"
#include "server_book.h"

namespace {

using bench::Check;
using bench::MakeEntry;
using bench::Report;

void Exec(sqlite3* db, const char* sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

struct Stmt {
    Stmt(sqlite3* db, const char* sql) { Check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK, sql); }
    ~Stmt() { sqlite3_finalize(stmt); }
    // Steps to the end, reading each column of each row as a caller would.
    void Run()
    {
        int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                const void* data = sqlite3_column_type(stmt, i) == SQLITE_BLOB ? sqlite3_column_blob(stmt, i)
                                                                               : sqlite3_column_text(stmt, i);
                sink += sqlite3_column_bytes(stmt, i) + (data != nullptr);
            }
        }
        sqlite3_reset(stmt);
    }
    sqlite3_stmt* stmt = nullptr;
    static size_t sink;
};
size_t Stmt::sink = 0;

const char* const kTagOrder[] = {"record_id COLLATE NOCASE, id", "last_name COLLATE NOCASE, first_name COLLATE NOCASE, id",
                                 "company COLLATE NOCASE, id", "id"};

void Measure(const std::string& folder, size_t count)
{
    std::string path = folder + "\\bench-" + std::to_string(count) + ".pbk";
    bench::GenerateBook(path, count);
    // The store opens the file afresh, as on a host's first call.
    dirstore::CloseCachedStore();
    const char* p = path.c_str();
    sqlite3* plain = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK, "open plain");
    Exec(plain, "PRAGMA synchronous = FULL; PRAGMA cache_size = -8192");
    int enumRuns = count >= 100000 ? 5 : 15;
    const int readRuns = 101;
    const int writeRuns = 21;

    for (int tag = 0; tag < 3; ++tag) {
        double ours = bench::ListingMs(p, tag, enumRuns);
        std::string sql = std::string("SELECT ") + bench::kTagColumns[tag] + " FROM entries ORDER BY " + kTagOrder[tag];
        Stmt floor(plain, sql.c_str());
        Report(count, std::string("enumerate, ") + bench::kTagLabel[tag] + " tag", ours, bench::MedianMs(enumRuns, [&] { floor.Run(); }));
    }

    PhoneBookRecord record;
    for (int tag = 0; tag < 4; ++tag) {
        const char* name = tag < 3 ? GETPHONEBOOKTAG(tag) : nullptr;
        std::string sql = std::string("SELECT record FROM entries ORDER BY ") + kTagOrder[tag] + " LIMIT 1 OFFSET ?1";
        Stmt floor(plain, sql.c_str());
        struct {
            const char* label;
            DWORD position;
        } positions[] = {{"first", 1}, {"middle", static_cast<DWORD>(count / 2)}, {"last", static_cast<DWORD>(count)}};
        for (auto& at : positions) {
            double ours = bench::MedianMs(readRuns, [&] { Check(GETPHONEBOOKENTRY(p, at.position, &record, name) == 0, "get"); });
            double plainMs = bench::MedianMs(readRuns, [&] {
                sqlite3_bind_int64(floor.stmt, 1, at.position - 1);
                floor.Run();
            });
            Report(count, std::string("GETPHONEBOOKENTRY ") + at.label + ", " + bench::kTagLabel[tag], ours, plainMs);
        }
    }

    // After another program's commit the cached order is rebuilt once (the count, untimed,
    // takes the positions of the new revision: a position held from before is refused).
    {
        Stmt floor(plain, "SELECT record FROM entries ORDER BY last_name COLLATE NOCASE, first_name COLLATE NOCASE, id LIMIT 1 OFFSET ?1");
        auto touch = [&] {
            Exec(plain, "UPDATE entries SET marked = 0 WHERE id = 1");
            DWORD entries = 0;
            Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0, "count");
        };
        double ours = bench::MedianMs(writeRuns, [&] { Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(count), &record, GETPHONEBOOKTAG(1)) == 0, "get"); }, touch);
        double plainMs = bench::MedianMs(writeRuns, [&] {
            sqlite3_bind_int64(floor.stmt, 1, count - 1);
            floor.Run();
        }, touch);
        Report(count, "GETPHONEBOOKENTRY last, name, after a change elsewhere", ours, plainMs);
    }

    {
        Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(count / 2), &record, nullptr) == 0, "get middle");
        std::string id = record.recordId;
        Stmt floor(plain, "SELECT count(*) FROM entries WHERE id <= (SELECT id FROM entries WHERE record_id = ?1)");
        sqlite3_bind_text(floor.stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        DWORD position;
        double ours = bench::MedianMs(readRuns, [&] { Check(FINDPHONEBOOKENTRYNAME(p, id.c_str(), &position) == 0, "find"); });
        Report(count, "FINDPHONEBOOKENTRYNAME, middle entry", ours, bench::MedianMs(readRuns, [&] { floor.Run(); }));
    }

    // Writes, each with its commit to disk; the floor is the same change as one plain
    // autocommit statement.
    {
        PhoneBookRecord entry = MakeEntry(count);
        double ours = bench::MedianMs(writeRuns, [&] { Check(ADDPHONEBOOKENTRY(p, &entry) == 0, "add"); });
        Stmt floor(plain, "INSERT INTO entries(record_id, last_name, first_name, company, record) VALUES(?1, ?2, ?3, ?4, ?5)");
        sqlite3_bind_text(floor.stmt, 1, entry.recordId, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(floor.stmt, 2, entry.lastName, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(floor.stmt, 3, entry.firstName, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(floor.stmt, 4, entry.company, -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(floor.stmt, 5, &entry, sizeof entry, SQLITE_TRANSIENT);
        Report(count, "ADDPHONEBOOKENTRY", ours, bench::MedianMs(writeRuns, [&] { floor.Run(); }));
    }
    {
        // The plain inserts above were another connection's: positions are taken again.
        DWORD entries = 0;
        Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0, "count");
        Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(count / 3), &record, nullptr) == 0, "get third");
        DWORD before = 0, after = 0;
        GETNUMPHONEBOOKENTRIES(p, &before);
        double ours = bench::MedianMs(writeRuns, [&] {
            record.breakTime++;
            Check(SAVEPHONEBOOKENTRY(p, record.recordId, &record, 0) == 0, "save");
        });
        GETNUMPHONEBOOKENTRIES(p, &after);
        Check(before == after, "saving an existing entry kept the count");
        // The record with its checksum, as the store keeps it: a book whose record and
        // checksum disagree is damaged, and the pack after refuses it.
        Stmt floor(plain, "UPDATE entries SET record = ?1, checksum = ?3 WHERE id = (SELECT id FROM entries WHERE record_id = ?2)");
        sqlite3_bind_text(floor.stmt, 2, record.recordId, -1, SQLITE_TRANSIENT);
        double plainMs = bench::MedianMs(writeRuns, [&] {
            record.breakTime++;  // an unchanged row is not written at all
            sqlite3_bind_blob(floor.stmt, 1, &record, sizeof record, SQLITE_TRANSIENT);
            sqlite3_bind_int64(floor.stmt, 3, dirstore::RecordChecksum(&record, sizeof record));
            floor.Run();
        });
        Check(sqlite3_changes(plain) == 1, "the plain update changed one entry");
        Report(count, "SAVEPHONEBOOKENTRY, existing entry", ours, plainMs);
    }
    // The whole book read and checked; the floor is SQLite's own check, then every record
    // with its keys and checksum in one plain read, both through a mapping of the file.
    const int wholeRuns = count >= 100000 ? 5 : writeRuns;
    {
        double ours = bench::MedianMs(wholeRuns, [&] { Check(CHECKPHONEBOOK(p) == 0, "check"); });
        Stmt integrity(plain, "PRAGMA integrity_check");
        Stmt rows(plain, "SELECT record, checksum, marked, record_id, last_name, first_name, company FROM entries ORDER BY id");
        double plainMs = bench::MedianMs(wholeRuns, [&] {
            Exec(plain, "PRAGMA mmap_size = 268435456");
            integrity.Run();
            rows.Run();
            Exec(plain, "PRAGMA mmap_size = 0");
        });
        Report(count, "CHECKPHONEBOOK", ours, plainMs);
    }
    {
        DWORD entries = 0;
        Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0, "count");
        DWORD middle = static_cast<DWORD>(count / 2);
        std::vector<double> deletes, packs, pairs;
        for (int i = 0; i < wholeRuns; ++i) {
            double start = bench::NowMs();
            Check(DELETEPHONEBOOKENTRY(p, middle, nullptr) == 0, "delete");
            double deleted = bench::NowMs();
            Check(PACKPHONEBOOK(p) == 0, "pack");
            double packed = bench::NowMs();
            deletes.push_back(deleted - start);
            packs.push_back(packed - deleted);
            pairs.push_back(packed - start);
        }
        for (auto* times : {&deletes, &packs, &pairs})
            std::sort(times->begin(), times->end());
        double ours = pairs[pairs.size() / 2];
        Report(count, "DELETEPHONEBOOKENTRY alone, middle", deletes[deletes.size() / 2], 0);
        Report(count, "PACKPHONEBOOK alone, after it", packs[packs.size() / 2], 0);
        Stmt floor(plain, "DELETE FROM entries WHERE id = (SELECT id FROM entries ORDER BY id LIMIT 1 OFFSET ?1)");
        sqlite3_bind_int64(floor.stmt, 1, middle - 1);
        Report(count, "DELETEPHONEBOOKENTRY + PACKPHONEBOOK, middle", ours, bench::MedianMs(wholeRuns, [&] { floor.Run(); }));
    }
    sqlite3_close(plain);
    dirstore::CloseCachedStore();
    DeleteFileA(path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = bench::DataFolder();
    std::vector<size_t> sizes = {1000, 10000, 100000};
    bool server = argc > 1 && strcmp(argv[1], "--server") == 0;
    if (argc > 1 + server)
        sizes = {static_cast<size_t>(atol(argv[1 + server]))};
    if (server)
        return RunServerBench(bench::TestServer(), sizes);
    for (size_t count : sizes)
        Measure(folder, count);

    bench::PrintTable("plain SQLite");
    return 0;
}
