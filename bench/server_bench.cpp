// dirstore_bench --server: generated server phone books of 1,000, 10,000 and 100,000
// entries, each in a schema of its own; the median time of each call beside the same
// work as plain ODBC statements (autocommit, one statement each) on the same tables.
#include "server_bench.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench_common.h"
#include "server_book.h"
#include "dirstore.h"
#include "server/odbc_connection.h"
#include "core/record_keys.h"
#include "core/store.h"

namespace {

using bench::Check;
using bench::Report;
using dirstore::OdbcConnection;
using dirstore::OdbcError;
using dirstore::OdbcStatement;

// Reads every row and column of a result, as a caller would.
size_t sink = 0;
// Adds the byte counts to the file-level sink, so that what is read has a use. columns must match
// the statement's select list, since the columns are asked for by number from 1.
void Drain(OdbcStatement& statement, SQLUSMALLINT columns)
{
    char buffer[1100];
    while (statement.Fetch()) {
        for (SQLUSMALLINT i = 1; i <= columns; ++i)
            sink += statement.Bytes(i, buffer, sizeof buffer);
    }
    statement.Close();
}

// Indexed by tag. The first three serve the named tags, the fourth the id order that a null tag
// name asks for. id comes last in each, so entries with equal keys still have a settled order and
// an OFFSET picks a definite row.
const char* const kTagOrder[] = {"record_id_order, id", "last_name_order, first_name_order, id", "company_order, id",
                                 "id"};

// Runs the measures for one size against a single book, so their order counts: reads come first,
// then add, save and check, and the deletes last because they shrink the book. An OdbcError passes
// through here to RunServerBench; a schema it leaves behind is replaced when MakeServerBook next
// uses the name.
void Measure(OdbcConnection& admin, const std::string& connection, size_t count)
{
    double started = bench::NowMs();
    std::string schema = "bench_" + std::to_string(count);
    std::string path = bench::MakeServerBook(admin, connection, schema, count);
    fprintf(stderr, "%7zu  filled in %.0f ms\n", count, bench::NowMs() - started);
    const char* p = path.c_str();
    // A connection beside the store's own. The Schema setting points the unqualified table names
    // in the statements below at this book.
    OdbcConnection plain(connection + ";Schema=" + schema, 10);
    int enumRuns = count >= 100000 ? 5 : 11;
    const int readRuns = 51;
    const int writeRuns = 21;

    for (int tag = 0; tag < 3; ++tag) {
        double ours = bench::ListingMs(p, tag, enumRuns);
        std::string sql = std::string("SELECT ") + bench::kTagColumns[tag] + " FROM phone_book_entries ORDER BY " + kTagOrder[tag];
        SQLUSMALLINT columns = tag == 1 ? 2 : 1;
        double floor = bench::MedianMs(enumRuns, [&] { Drain(plain.Sql(sql).Execute(), columns); });
        Report(count, std::string("enumerate, ") + bench::kTagLabel[tag] + " tag", ours, floor);
    }

    PhoneBookRecord record;
    for (int tag = 0; tag < 4; ++tag) {
        const char* name = tag < 3 ? GETPHONEBOOKTAG(tag) : nullptr;
        std::string sql = std::string("SELECT record FROM phone_book_entries ORDER BY ") + kTagOrder[tag] + " LIMIT 1 OFFSET ?";
        struct {
            const char* label;
            DWORD position;
        } positions[] = {{"first", 1}, {"middle", static_cast<DWORD>(count / 2)}, {"last", static_cast<DWORD>(count)}};
        for (auto& at : positions) {
            double ours = bench::MedianMs(readRuns, [&] { Check(GETPHONEBOOKENTRY(p, at.position, &record, name) == 0, "get"); });
            // Store positions count from 1 and OFFSET from 0: with 1,000 entries the positions 1,
            // 500 and 1,000 become offsets 0, 499 and 999.
            double floor = bench::MedianMs(readRuns, [&] { Drain(plain.Sql(sql).Bind(int64_t(at.position - 1)).Execute(), 1); });
            Report(count, std::string("GETPHONEBOOKENTRY ") + at.label + ", " + bench::kTagLabel[tag], ours, floor);
        }
    }

    // After another program's commit the cached order is rebuilt once (the count, untimed,
    // takes the positions of the new revision).
    {
        auto touch = [&] {
            plain.Execute("UPDATE phone_book SET revision = revision + 1");
            DWORD entries = 0;
            Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0, "count");
        };
        std::string sql = std::string("SELECT record FROM phone_book_entries ORDER BY ") + kTagOrder[1] + " LIMIT 1 OFFSET ?";
        double ours = bench::MedianMs(writeRuns, [&] { Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(count), &record, GETPHONEBOOKTAG(1)) == 0, "get"); }, touch);
        double floor = bench::MedianMs(writeRuns, [&] { Drain(plain.Sql(sql).Bind(int64_t(count - 1)).Execute(), 1); }, touch);
        Report(count, "GETPHONEBOOKENTRY last, name, after a change elsewhere", ours, floor);
    }

    {
        Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(count / 2), &record, nullptr) == 0, "get middle");
        std::string id = record.recordId;
        DWORD position;
        double ours = bench::MedianMs(readRuns, [&] { Check(FINDPHONEBOOKENTRYNAME(p, id.c_str(), &position) == 0, "find"); });
        double floor = bench::MedianMs(readRuns, [&] {
            // Counting the ids up to the entry's own gives its position: the 500th entry in id
            // order has 500 such ids. For an unknown record ID the subquery is null, the
            // comparison holds for no row and the count is 0, which the Check below refuses.
            OdbcStatement& find = plain.Sql("SELECT count(*) FROM phone_book_entries WHERE id <= (SELECT id FROM"
                                            " phone_book_entries WHERE record_id = ? LIMIT 1)")
                                      .Bind(id.data(), id.size())
                                      .Execute();
            Check(find.Fetch() && find.Int(1) > 0, "plain find");
            find.Close();
        });
        Report(count, "FINDPHONEBOOKENTRYNAME, middle entry", ours, floor);
    }

    // Writes; the floor is the same change as one plain autocommit statement.
    {
        // The book was filled from numbers 0 to count - 1, so this is the next generated entry.
        // Each run adds it once more.
        PhoneBookRecord entry = bench::MakeEntry(count);
        double ours = bench::MedianMs(writeRuns, [&] { Check(ADDPHONEBOOKENTRY(p, &entry) == 0, "add"); });
        dirstore::RecordKeys keys = dirstore::KeysOf(entry);
        // The order columns take the keys as they are, without TagOrderKey, and the checksum is a
        // constant 0; the rows are only there to time the insert.
        double floor = bench::MedianMs(writeRuns, [&] {
            plain.Sql("INSERT INTO phone_book_entries (record_id, last_name, first_name, company, record_id_order,"
                      " last_name_order, first_name_order, company_order, record, checksum)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                .Bind(keys.recordId.data(), keys.recordId.size())
                .Bind(keys.lastName.data(), keys.lastName.size())
                .Bind(keys.firstName.data(), keys.firstName.size())
                .Bind(keys.company.data(), keys.company.size())
                .Bind(keys.recordId.data(), keys.recordId.size())
                .Bind(keys.lastName.data(), keys.lastName.size())
                .Bind(keys.firstName.data(), keys.firstName.size())
                .Bind(keys.company.data(), keys.company.size())
                .Bind(&entry, sizeof entry)
                .Execute();
        });
        Report(count, "ADDPHONEBOOKENTRY", ours, floor);
        // The zero checksum picks out the rows inserted by the plain statement. They must be gone
        // before the book is checked and packed below, as their checksum was not computed from
        // their record.
        plain.Execute("DELETE FROM phone_book_entries WHERE checksum = 0");
    }
    // The plain statements changed the book as another program does: positions are taken anew.
    DWORD entries = 0;
    Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0, "count");
    {
        // Position 333 of 1,000. A size under 3 would give 0, which is no position, as they start
        // at 1.
        Check(GETPHONEBOOKENTRY(p, static_cast<DWORD>(count / 3), &record, nullptr) == 0, "get third");
        double ours = bench::MedianMs(writeRuns, [&] {
            record.breakTime++;
            Check(SAVEPHONEBOOKENTRY(p, record.recordId, &record, 0) == 0, "save");
        });
        std::string id = record.recordId;
        double floor = bench::MedianMs(writeRuns, [&] {
            record.breakTime++;
            // The checksum goes with the record, as the store writes it: a pack checks them all.
            plain.Sql("UPDATE phone_book_entries SET record = ?, checksum = ? WHERE id = (SELECT id FROM"
                      " phone_book_entries WHERE record_id = ? LIMIT 1)")
                .Bind(&record, sizeof record)
                .Bind(static_cast<int64_t>(dirstore::RecordChecksum(&record, sizeof record)))
                .Bind(id.data(), id.size())
                .Execute();
        });
        Report(count, "SAVEPHONEBOOKENTRY, existing entry", ours, floor);
    }
    // The whole book read and checked; the floor reads every record with its keys and
    // checksum in one plain statement.
    const int wholeRuns = count >= 100000 ? 5 : writeRuns;
    {
        double ours = bench::MedianMs(wholeRuns, [&] { Check(CHECKPHONEBOOK(p) == 0, "check"); });
        double floor = bench::MedianMs(wholeRuns, [&] {
            // int8send and int2send give the two numbers in binary form as bytea, so that they are
            // read as bytes like the other columns. The seven columns match the count given to
            // Drain.
            Drain(plain.Sql("SELECT record, int8send(checksum), int2send(marked), record_id, last_name, first_name,"
                            " company FROM phone_book_entries ORDER BY id").Execute(), 7);
        });
        Report(count, "CHECKPHONEBOOK", ours, floor);
    }
    Check(GETNUMPHONEBOOKENTRIES(p, &entries) == 0, "count");
    {
        // Both loops delete at this same position, so each run takes the entry that has moved up
        // into it. The book must stay at least this long: 1,000 entries with 21 added and 42
        // deleted leave 979, well above 500.
        DWORD middle = static_cast<DWORD>(count / 2);
        std::vector<double> pairs;
        for (int i = 0; i < wholeRuns; ++i) {
            double start = bench::NowMs();
            Check(DELETEPHONEBOOKENTRY(p, middle, nullptr) == 0, "delete");
            Check(PACKPHONEBOOK(p) == 0, "pack");
            pairs.push_back(bench::NowMs() - start);
        }
        double floor = bench::MedianMs(wholeRuns, [&] {
            plain.Sql("DELETE FROM phone_book_entries WHERE id = (SELECT id FROM phone_book_entries ORDER BY id"
                      " LIMIT 1 OFFSET ?)")
                .Bind(int64_t(middle - 1))
                .Execute();
        });
        Report(count, "DELETEPHONEBOOKENTRY + PACKPHONEBOOK, middle", bench::Median(pairs), floor);
    }
    // The store is closed before its tables and link file go. plain is still connected, but under
    // autocommit its finished statements hold no locks that the DROP would wait for.
    dirstore::CloseCachedStore();
    admin.Execute("DROP SCHEMA " + schema + " CASCADE");
    DeleteFileA(path.c_str());
}

}  // namespace

// One admin connection makes and drops the schemas of all sizes. The table comes only after the
// last size, so a server error ends the run with 1 and no table, whatever sizes were already
// measured.
int RunServerBench(const std::string& connection, const std::vector<size_t>& sizes)
{
    try {
        OdbcConnection admin(connection, 10);
        for (size_t count : sizes)
            Measure(admin, connection, count);
    } catch (const OdbcError& error) {
        fprintf(stderr, "server: %s %s\n", error.state.c_str(), error.words.c_str());
        return 1;
    }
    bench::PrintTable("plain ODBC");
    return 0;
}
