// The backend of a phone book kept on a PostgreSQL server and reached through ODBC, named
// by a link file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/odbc_connection.h"
#include "phonebook.h"
#include "core/backend.h"

namespace dirstore {

// The version of the server's tables that this library writes, kept in phone_book.format.
// Format 2 tells what changed at which revision, format 3 keeps the history of its changes;
// an older book is brought to it by a writer that may change its tables.
constexpr int64_t kServerFormatVersion = 3;

class ServerStore : public Backend {
public:
    // The book the connection string leads to; its tables are made in an empty database.
    static std::unique_ptr<ServerStore> Open(const std::string& connection, bool readOnlyAttribute);

    ServerStore(std::string connection, bool readOnlyAttribute);

    WORD WriteRefusal() const override;
    // Every writer first bumps the revision in phone_book's one row.
    BookState Begin(bool writing) override;
    BookState Commit() override;
    void Abandon(bool mayRetry) override;

    std::vector<int64_t> Rows(Order order) override;
    std::vector<int64_t> MarkedRows() override;
    size_t RowCount() override;
    void List(Order order, Field first, Field second, BufferedListing& listing) override;
    bool ReadRow(int64_t row, StoredRow* stored) override;
    size_t RowsPerRequest() const override { return 32; }
    void ReadRows(const std::vector<int64_t>& rows, const RowVisitor& visit) override;
    void ScanRows(int64_t after, size_t most, const RowVisitor& visit) override;
    int64_t FindRow(std::string_view recordId) override;
    int64_t WriteRow(int64_t row, const PhoneBookRecord& record) override;
    bool MarkRow(int64_t row) override;
    void RemoveRows(const std::vector<int64_t>& rows) override;
    bool HasTag(Order order) override;
    void AddTags() override;
    // The order columns against the keys they come from.
    void CheckIntegrity() override;
    bool TellsChangesSince(int64_t revision) override;
    std::vector<int64_t> RowsChangedSince(int64_t revision, size_t limit) override;
    std::vector<int64_t> RowsRemovedSince(int64_t revision) override;
    void History(const HistoryQuery& query, const ChangeVisitor& visit) override;
    bool ReadChange(int64_t number, KeptChange* change) override;
    HistoryKept Kept() override;
    void SetKeptDays(uint32_t days) override;
    int64_t RestoreRow(int64_t row, const PhoneBookRecord& record) override;
    size_t RestoreBookAt(int64_t when, size_t most, std::vector<int64_t>* restored) override;

private:
    void Connect();
    void MakeTables();
    void Validate();
    void CheckFormat(int64_t format);
    void UpgradeFormat();
    void TellChanges(bool restart);
    bool TellsChanges() const { return format_ >= 2; }
    bool KeepsHistory() const { return format_ >= 3 && KeepingHistory(); }
    // The row written with record, unmarked, over row; 0 when it is not there.
    int64_t UpdateRow(int64_t row, const PhoneBookRecord& record, WORD kind);
    // A row made with record, unmarked: a new one, or row made again when not 0.
    int64_t InsertRow(const PhoneBookRecord& record, WORD kind, int64_t row);
    // The SQL that keeps, in a statement of a change of kind, the row with id ? as it is now.
    std::string KeepingRow(WORD kind, bool shownBound) const;
    // Lets go of the oldest changes the book no longer has to keep.
    void ForgetOldChanges();
    // The SQL for the change column, or nothing where the book keeps none.
    std::string ChangedColumn(const char* sql) const;
    [[noreturn]] void FailWith(const OdbcError& error);
    // What a failed connection attempt means for the user.
    static WORD ConnectStatus(const OdbcError& error);
    OdbcStatement& Sql(const std::string& sql);

    std::string connection_;
    bool readOnlyAttribute_;
    bool readOnly_;
    bool newer_ = false;
    int64_t format_ = 0;       // as the last transaction found it
    int64_t committing_ = 0;  // the revision the writing transaction's commit makes
    int64_t begun_ = 0;  // the revision the transaction began at
    size_t kept_ = 0;  // changes the writing transaction kept
    bool untoldWatched_ = false;  // the trigger that cuts the record of changes is there
    std::optional<int64_t> toldSince_;  // as the reading transaction began, where it was read
    std::unique_ptr<OdbcConnection> db_;
};

}  // namespace dirstore
