// A server phone book's connection and transactions.
//
// Every writer first bumps the revision in phone_book's one row: that row's lock puts
// writers in turn (PostgreSQL queues them first come, first served) and the revision tells
// every other program that positions moved. Reads run in one snapshot (repeatable read),
// writes after the lock (read committed, so that they see the commits of the writers before
// them).
#include "dirstore.h"
#include "messages.h"
#include "server/server_store.h"

namespace dirstore {

std::unique_ptr<ServerStore> ServerStore::Open(const std::string& connection, bool readOnlyAttribute)
{
    auto book = std::make_unique<ServerStore>(connection, readOnlyAttribute);
    for (int attempt = 1;; ++attempt) {
        try {
            book->Validate();
            book->db_->Commit();
            return book;
        } catch (...) {
            book->Abandon(attempt == 1);
        }
    }
}

ServerStore::ServerStore(std::string connection, bool readOnlyAttribute)
    : connection_(std::move(connection)), readOnlyAttribute_(readOnlyAttribute), readOnly_(readOnlyAttribute)
{
}

void ServerStore::Connect()
{
    std::unique_ptr<OdbcConnection> db;
    try {
        db = std::make_unique<OdbcConnection>(connection_, OdbcConnection::kLoginSeconds);
    } catch (const OdbcError& error) {
        // Final: a second attempt at once would only wait as long again.
        NoteDriverWords(error.words);
        Fail(ConnectStatus(error));
    }
    // Another program's lock is waited for as long as the file store waits; no statement
    // runs on without end, and a working server's own limit comes before this program
    // gives up on an answer.
    db->Execute("SET lock_timeout = " + std::to_string(kLockWait));
    db->Execute("SET statement_timeout = " + std::to_string(OdbcConnection::kStatementSeconds * 1000));
    db->SetRepeatableRead();
    db->SetAutocommit(false);
    db_ = std::move(db);
}

WORD ServerStore::WriteRefusal() const
{
    if (newer_)
        return DIRSTORE_NEWER_VERSION;
    return readOnly_ ? DIRSTORE_READ_ONLY : DIRSTORE_OK;
}

// Reads run in one snapshot (repeatable read); writes after the revision row's lock (read
// committed, so that they see the commits of the writers before them).
BookState ServerStore::Begin(bool writing)
{
    if (!db_)
        Connect();
    committing_ = 0;
    kept_ = 0;
    toldSince_.reset();
    // A book of format 2, as the last transaction found it, tells with its revision where
    // its record of changes starts.
    bool told = TellsChanges();
    if (!writing) {
        OdbcStatement& book =
            Sql(told ? "SELECT revision, format, changes_told_since FROM phone_book" : "SELECT revision, format FROM phone_book")
                .Execute();
        bool found = book.Fetch();
        int64_t format = found ? (begun_ = book.Int(1), book.Int(2)) : 0;
        if (found && told)
            toldSince_ = book.Int(3);
        book.Close();
        CheckFormat(format);
        return {begun_, 0};
    }
    if (WORD refusal = WriteRefusal())
        Fail(refusal);
    db_->Execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    // The writer's mark for the trigger, and the record of changes started again from here,
    // in the statement that takes the revision row's lock.
    OdbcStatement& book =
        Sql(told ? "UPDATE phone_book SET revision = revision + 1, changes_told_since = least(changes_told_since, revision)"
                   " RETURNING revision, format, set_config('marldex.writing', 'on', true)"
                 : "UPDATE phone_book SET revision = revision + 1"
                   " RETURNING revision, format, set_config('marldex.writing', 'on', true)")
            .Execute();
    bool found = book.Fetch();
    int64_t format = found ? (committing_ = book.Int(1), book.Int(2)) : 0;
    book.Close();
    CheckFormat(format);
    if (WORD refusal = WriteRefusal())
        Fail(refusal);
    if (format_ < kServerFormatVersion)
        UpgradeFormat();
    if (TellsChanges())
        TellChanges(!told);
    begun_ = committing_ - 1;
    return {begun_, 0};
}

BookState ServerStore::Commit()
{
    if (kept_)
        ForgetOldChanges();
    db_->Commit();
    return {committing_ ? committing_ : begun_, 0};
}

void ServerStore::Abandon(bool mayRetry)
{
    try {
        throw;
    } catch (const OdbcError& error) {
        bool lost = error.lost || !db_;
        if (lost)
            db_.reset();
        else
            db_->Rollback();
        if (error.lost && mayRetry)
            return;
        FailWith(error);
    } catch (...) {
        if (db_)
            db_->Rollback();
        throw;
    }
}

OdbcStatement& ServerStore::Sql(const std::string& sql)
{
    return db_->Sql(sql);
}

}  // namespace dirstore
