// A phone book kept on a PostgreSQL server and reached through ODBC, named by a link
// file: the same positions, orders and statuses as the file store.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "odbc_connection.h"
#include "phonebook.h"
#include "listed_book.h"
#include "positions.h"
#include "store.h"

namespace dirstore {

// The version of the server's tables that this library writes, kept in phone_book.format.
constexpr int64_t kServerFormatVersion = 1;

class ServerStore : public Store {
public:
    // The book the connection string leads to; its tables are made in an empty database.
    static std::unique_ptr<ServerStore> Open(const std::string& connection, bool readOnlyAttribute);

    ServerStore(std::string connection, bool readOnlyAttribute);

    const std::string& Connection() const { return connection_; }
    bool ReadOnlyAttribute() const { return readOnlyAttribute_; }

    bool IsWritable() const override { return !readOnly_ && !newer_; }
    void Refresh() override;
    bool HasTag(Order order) override;
    void AddTags() override;

    void Enumerate(Order order, Field first, Field second, EntryCallback callback) override;
    void Read(Order order, DWORD position, PhoneBookRecord* record) override;
    DWORD Find(const char* recordId) override;
    DWORD Count() override;
    void Append(const PhoneBookRecord& record) override;
    void Overwrite(DWORD position, const PhoneBookRecord& record) override;
    void Save(const char* recordId, const PhoneBookRecord& record) override;
    void MarkDeleted(DWORD position) override;
    void Pack() override;
    void SaveAll(const PhoneBookRecord* records, size_t count) override;
    void Check() override;
    bool ChangedSinceListing() override;
    void ListChanges(Order order, Field first, Field second, ChangeCallback callback) override;

private:
    enum Kind { Opening, Reading, Writing };

    // Runs work as one transaction of its own, on a connection made again once when the
    // old one turns out lost; commits it, or rolls it back and fails with a status.
    template <typename Work>
    void Call(Kind kind, Work&& work);
    void Connect();
    void MakeTables();
    void Validate();
    void Begin(Kind kind);
    void Observe(int64_t revision, int64_t format);
    void Abandon(bool lost) noexcept;
    [[noreturn]] void FailWith(const OdbcError& error);
    void RequireWritable() const;
    OdbcStatement& Sql(const std::string& sql);

    const std::vector<int64_t>& Rowids(Order order);
    int64_t RowidAt(Order order, DWORD position);
    int64_t FindRowid(const char* recordId);
    std::vector<int64_t> MarkedRowids();
    bool HasIndex(const char* name);
    PhoneBookRecord ReadRecord(int64_t rowid);
    // Appends when rowid is 0; the row's id.
    int64_t WriteRecord(int64_t rowid, const PhoneBookRecord& record);

    std::string connection_;
    bool readOnlyAttribute_;
    bool readOnly_;
    bool newer_ = false;
    std::unique_ptr<OdbcConnection> db_;
    OrderCache orders_;
    Baseline baseline_;
    ListedBook listed_;
    int64_t writtenRevision_ = 0;
    int64_t revision_ = -1;  // as read at the start of the last transaction
};

}  // namespace dirstore
