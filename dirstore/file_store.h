// The default store: an SQLite database file, with its connection, its statements and
// the orders of its entries as cached lists of rowids.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "phonebook.h"
#include "listed_book.h"
#include "positions.h"
#include "sqlite_handle.h"
#include "store.h"
#include "writer_turns.h"

namespace dirstore {

// The version of the file's tables that this library writes; kept in PRAGMA user_version.
// Version 2 keeps a checksum beside each record; a version 1 book is brought to it by its
// first change.
constexpr uint32_t kFormatVersion = 2;
// PRAGMA application_id of a phone book: "MRDX".
constexpr uint32_t kApplicationId = 0x4D524458;

class FileStore : public Store {
public:
    // The phone book file at path (a full path), opened or created.
    static std::unique_ptr<FileStore> Open(const std::string& path, bool readOnlyAttribute);
    // What the file says of itself when another program holds it locked.
    static bool LooksWritable(const std::string& path);

    FileStore(std::string path, bool readOnlyAttribute, uint32_t version);
    ~FileStore() override;

    const std::string& Path() const { return path_; }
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
    friend class Transaction;

    void Connect();
    void Validate();
    void CheckFileLength();
    void RequireWritable() const;
    void UpgradeFormat();
    void ChecksumOldEntries();
    Statement& Sql(const std::string& sql);
    const std::vector<int64_t>& Rowids(Order order);
    int64_t RowidAt(Order order, DWORD position);
    int64_t FindRowid(const char* recordId);
    std::vector<int64_t> MarkedRowids();
    DWORD RealCount();
    bool HasIndex(const char* name);
    // The record of a row with its checksum and keys verified.
    PhoneBookRecord ReadRecord(int64_t rowid);
    void WriteRecord(int64_t rowid, const PhoneBookRecord& record);
    void OnTransactionStart(bool writing);

    std::string path_;
    bool readOnlyAttribute_;
    bool readOnly_;
    bool newer_;
    uint32_t version_;
    bool formatKnown_ = false;  // version_ read in this connection since its last rollback
    Database db_;
    WriterTurns writerTurns_;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
    OrderCache orders_;
    Baseline baseline_;
    ListedBook listed_;
    int64_t dataVersion_ = -1;  // as read at the start of this connection's last transaction
    int transactionDepth_ = 0;
};

// One transaction; rolls back unless committed. Nested ones join the outer one. A write
// transaction takes this program's turn among the book's writers first.
class Transaction {
public:
    enum Kind { Read, Write };
    Transaction(FileStore& book, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    void End(const char* sql) noexcept;

    FileStore& book_;
    bool outer_;
    bool writing_;
    bool open_ = true;
};

}  // namespace dirstore
