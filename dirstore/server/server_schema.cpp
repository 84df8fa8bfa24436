// Server phone books' tables: made on first use, checked, brought to this version's format;
// their tags and the check of their order columns.
//
// Keys are kept as bytea twice: as the record holds them, and with ASCII letters lowered
// for the tags' order, so that the order is the file store's byte for byte whatever the
// database's collation.
#include <algorithm>
#include <cstring>

#include "dirstore.h"
#include "messages.h"
#include "core/record_keys.h"
#include "server/server_schema.h"
#include "server/server_store.h"

namespace dirstore {

using namespace server_schema;

namespace server_schema {

const TagIndex kTags[3] = {
    {"phone_book_tag_record_id",
     "CREATE INDEX IF NOT EXISTS phone_book_tag_record_id ON phone_book_entries (record_id_order, id)",
     "record_id_order, id"},
    {"phone_book_tag_name",
     "CREATE INDEX IF NOT EXISTS phone_book_tag_name ON phone_book_entries (last_name_order, first_name_order, id)",
     "last_name_order, first_name_order, id"},
    {"phone_book_tag_company",
     "CREATE INDEX IF NOT EXISTS phone_book_tag_company ON phone_book_entries (company_order, id)",
     "company_order, id"},
};

const TagIndex& TagOf(Order order)
{
    return kTags[static_cast<size_t>(order) - 1];
}

const char* const kColumns[4] = {"record_id", "last_name", "first_name", "company"};

}  // namespace server_schema

namespace {

const char* const kCreateTables[] = {
    "CREATE TABLE phone_book (format bigint NOT NULL, revision bigint NOT NULL)",
    "CREATE TABLE phone_book_entries ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " marked smallint NOT NULL DEFAULT 0,"
    " record_id bytea NOT NULL, last_name bytea NOT NULL, first_name bytea NOT NULL, company bytea NOT NULL,"
    " record_id_order bytea NOT NULL, last_name_order bytea NOT NULL, first_name_order bytea NOT NULL,"
    " company_order bytea NOT NULL,"
    " record bytea NOT NULL CHECK (length(record) = 1099),"
    " checksum bigint NOT NULL)",
    "CREATE INDEX phone_book_marked ON phone_book_entries (id) WHERE marked <> 0",
};

// What tells other programs the changes since a revision (format 2): each row's revision
// of its last write or mark, the rows each pack removed, and the revision from which on
// both are complete (a book brought to format 2, or whose record of removed rows was cut).
const char* const kChangeTables[] = {
    "ALTER TABLE phone_book ADD COLUMN changes_told_since bigint NOT NULL DEFAULT 0",
    "ALTER TABLE phone_book_entries ADD COLUMN changed bigint NOT NULL DEFAULT 0",
    "CREATE INDEX phone_book_changed ON phone_book_entries (changed)",
    "CREATE TABLE phone_book_removed (id bigint NOT NULL, revision bigint NOT NULL)",
    "CREATE INDEX phone_book_removed_revision ON phone_book_removed (revision)",
};

// A change made by anything but this store's writers (which set marldex.writing in their
// transactions) moves the revision, so that every program's positions go stale, and cuts the
// record of changes, so that every program lists the book anew, until this store's next
// writer starts the record again.
const char* const kUntoldChanges[] = {
    "CREATE OR REPLACE FUNCTION phone_book_untold() RETURNS trigger LANGUAGE plpgsql AS"
    " $$ BEGIN UPDATE phone_book SET revision = revision + 1, changes_told_since = 9223372036854775807;"
    " RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER phone_book_untold AFTER INSERT OR UPDATE OR DELETE ON phone_book_entries"
    " FOR EACH STATEMENT WHEN (coalesce(current_setting('marldex.writing', true), '') = '')"
    " EXECUTE FUNCTION phone_book_untold()",
};

// Each change this store makes, with the row as it was before it (format 3), and the book's
// kept days with the moment from which on every change is kept.
const char* const kHistoryTables[] = {
    "CREATE TABLE phone_book_history ("
    " number bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " at bigint NOT NULL, who text NOT NULL, kind smallint NOT NULL, entry_row bigint NOT NULL,"
    " shown_id bytea NOT NULL, shown_last bytea NOT NULL, shown_first bytea NOT NULL, had_before smallint NOT NULL,"
    " marked smallint, record_id bytea, last_name bytea, first_name bytea, company bytea,"
    " record_id_order bytea, last_name_order bytea, first_name_order bytea, company_order bytea,"
    " record bytea, checksum bigint)",
    "CREATE INDEX phone_book_history_row ON phone_book_history (entry_row, number)",
    "ALTER TABLE phone_book ADD COLUMN history_days bigint NOT NULL DEFAULT 90,"
    " ADD COLUMN history_since bigint NOT NULL DEFAULT 0",
};

// Any fixed number: the lock that lets one program make the tables while others wait.
const int64_t kMakeTablesLock = 0x4D524458;

}  // namespace

namespace server_schema {

std::string KeyAt(OdbcStatement& row, SQLUSMALLINT column)
{
    KeyColumn key;
    key.length = row.Bytes(column, key.bytes, sizeof key.bytes);
    return std::string(key.bytes, static_cast<size_t>(std::min<SQLLEN>(std::max<SQLLEN>(key.length, 0), sizeof key.bytes)));
}

}  // namespace server_schema

// Made in an empty database by the first program that opens it. The programs that find
// no tables take turns under a lock held across transactions, and each looks again in a
// transaction begun once it holds the lock: it sees what the program before it made.
void ServerStore::MakeTables()
{
    db_->Rollback();
    Sql("SELECT pg_advisory_lock(?)").Bind(kMakeTablesLock).Execute().Close();
    db_->Commit();
    try {
        OdbcStatement& exists = Sql("SELECT CAST(to_regclass('phone_book') IS NOT NULL AS integer)").Execute();
        bool made = exists.Fetch() && exists.Int(1) == 1;
        exists.Close();
        if (!made) {
            for (const char* sql : kCreateTables)
                db_->Execute(sql);
            for (const char* sql : kChangeTables)
                db_->Execute(sql);
            for (const char* sql : kUntoldChanges)
                db_->Execute(sql);
            for (const char* sql : kHistoryTables)
                db_->Execute(sql);
            for (const TagIndex& tag : kTags)
                db_->Execute(tag.create);
            Sql("INSERT INTO phone_book (format, revision) VALUES (?, 0)").Bind(kServerFormatVersion).Execute();
        }
        db_->Commit();
    } catch (const OdbcError& error) {
        if (!error.lost && !error.unanswered) {
            db_->Rollback();
            Sql("SELECT pg_advisory_unlock(?)").Bind(kMakeTablesLock).Execute().Close();
            db_->Commit();
        }
        throw;
    }
    Sql("SELECT pg_advisory_unlock(?)").Bind(kMakeTablesLock).Execute().Close();
    db_->Commit();
}

void ServerStore::Validate()
{
    if (!db_)
        Connect();
    // Each statement sees what was committed before it: the catalog is always read so, and a
    // book whose tables another program made just now must show its rows too.
    db_->Execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    OdbcStatement& tables =
        Sql("SELECT CAST(to_regclass('phone_book') IS NOT NULL AS integer),"
            " CAST(to_regclass('phone_book_entries') IS NOT NULL AS integer)")
            .Execute();
    tables.Fetch();
    bool book = tables.Int(1) == 1, entries = tables.Int(2) == 1;
    tables.Close();
    if (book != entries)
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    if (!book) {
        if (readOnlyAttribute_)
            Fail(DIRSTORE_CANNOT_CREATE);
        try {
            MakeTables();
        } catch (const OdbcError& error) {
            if (error.lost || error.unanswered)
                throw;
            db_->Rollback();
            NoteDriverWords(error.words);
            // No schema to make them in: the link names one that is not there.
            if (error.state == "3F000")
                Fail(DIRSTORE_SERVER_REFUSED);
            Fail(error.state == "42501" ? DIRSTORE_CANNOT_CREATE : DIRSTORE_UNEXPECTED);
        }
    }
    // Every column the store uses must be there.
    try {
        Sql("SELECT id, marked, record_id, last_name, first_name, company, record_id_order, last_name_order,"
            " first_name_order, company_order, record, checksum FROM phone_book_entries LIMIT 0")
            .Execute();
    } catch (const OdbcError& error) {
        // A user who may not read them gets a book that cannot be changed.
        if (error.lost || error.unanswered || error.state == "42501")
            throw;
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    }
    OdbcStatement& format = Sql("SELECT format FROM phone_book").Execute();
    // A column is read once: the driver has no more of it to give. No row is no format.
    int64_t found = format.Fetch() ? format.Int(1) : 0;
    format.Close();
    CheckFormat(found);
    // Each right a change needs (has_table_privilege with a list is true for any one).
    OdbcStatement& rights =
        Sql(std::string("SELECT CAST(has_table_privilege('phone_book_entries', 'INSERT')"
                        " AND has_table_privilege('phone_book_entries', 'UPDATE')"
                        " AND has_table_privilege('phone_book_entries', 'DELETE')"
                        " AND has_table_privilege('phone_book', 'UPDATE')") +
            (KeepsHistory() ? " AND has_table_privilege('phone_book_history', 'INSERT')"
                              " AND has_table_privilege('phone_book_history', 'DELETE')"
                            : "") +
            " AS integer)")
            .Execute();
    rights.Fetch();
    readOnly_ = readOnlyAttribute_ || rights.Int(1) != 1;
    rights.Close();
}

// A newer program may have changed the format meanwhile: never write it then.
void ServerStore::CheckFormat(int64_t format)
{
    // A format this store never wrote, such as 0, is no phone book to any call.
    if (format < 1)
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    format_ = format;
    if (format > kServerFormatVersion)
        newer_ = true;
}

// An older book is brought to this format by a writer that may change its tables; one that
// may only change its rows writes it as it is: its changes are then not told row by row
// (format 1), or not kept in its history (format 2).
void ServerStore::UpgradeFormat()
{
    db_->Execute("SAVEPOINT upgrade");
    try {
        if (format_ < 2) {
            for (const char* sql : kChangeTables)
                db_->Execute(sql);
            for (const char* sql : kUntoldChanges)
                db_->Execute(sql);
            Sql("UPDATE phone_book SET changes_told_since = ?").Bind(committing_ - 1).Execute().Close();
        }
        for (const char* sql : kHistoryTables)
            db_->Execute(sql);
        Sql(std::string("UPDATE phone_book SET format = ?, history_since = ") + kKeptAt)
            .Bind(kServerFormatVersion)
            .Execute()
            .Close();
        db_->Execute("RELEASE SAVEPOINT upgrade");
        format_ = kServerFormatVersion;
    } catch (const OdbcError& error) {
        if (error.lost || error.state != "42501")
            throw;
        db_->Execute("ROLLBACK TO SAVEPOINT upgrade");
    }
}

// A book of the earlier release gets the trigger that cuts the record of changes from a writer
// that may change its tables; one whose writers may only change rows goes without. The record
// is started again from here when the writer's first statement could not (the book was of
// format 1 as last seen).
void ServerStore::TellChanges(bool restart)
{
    if (!untoldWatched_) {
        OdbcStatement& trigger =
            Sql("SELECT count(*) FROM pg_trigger WHERE tgname = 'phone_book_untold'"
                " AND tgrelid = to_regclass('phone_book_entries')")
                .Execute();
        bool there = trigger.Fetch() && trigger.Int(1) > 0;
        trigger.Close();
        if (!there) {
            db_->Execute("SAVEPOINT untold");
            try {
                for (const char* sql : kUntoldChanges)
                    db_->Execute(sql);
                db_->Execute("RELEASE SAVEPOINT untold");
            } catch (const OdbcError& error) {
                if (error.lost || error.unanswered || error.state != "42501")
                    throw;
                db_->Execute("ROLLBACK TO SAVEPOINT untold");
            }
        }
        untoldWatched_ = true;
    }
    if (restart) {
        Sql("UPDATE phone_book SET changes_told_since = ? WHERE changes_told_since > ?")
            .Bind(committing_ - 1)
            .Bind(committing_ - 1)
            .Execute()
            .Close();
    }
}

bool ServerStore::HasTag(Order order)
{
    // The names are this file's own.
    OdbcStatement& query =
        Sql(std::string("SELECT CAST(to_regclass('") + TagOf(order).index + "') IS NOT NULL AS integer)").Execute();
    bool found = query.Fetch() && query.Int(1) == 1;
    query.Close();
    return found;
}

void ServerStore::AddTags()
{
    for (const TagIndex& tag : kTags)
        db_->Execute(tag.create);
}

void ServerStore::CheckIntegrity()
{
    OdbcStatement& query = Sql("SELECT record_id, last_name, first_name, company, record_id_order, last_name_order,"
                               " first_name_order, company_order FROM phone_book_entries")
                               .Execute();
    bool sound = true;
    while (sound && query.Fetch()) {
        for (SQLUSMALLINT i = 1; i <= 4; ++i)
            sound = sound && KeyAt(query, i + 4) == TagOrderKey(KeyAt(query, i));
    }
    query.Close();
    if (!sound)
        Fail(DIRSTORE_DAMAGED);
}

}  // namespace dirstore
