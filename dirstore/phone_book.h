// One open phone book: the SQLite connection, its statements, and the orders of its
// entries as cached lists of rowids.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "phonebook.h"
#include "sqlite_handle.h"
#include "writer_turns.h"

namespace dirstore {

// The version of the file's tables that this library writes; kept in PRAGMA user_version.
// Version 2 keeps a checksum beside each record; a version 1 book is brought to it by its
// first change.
constexpr uint32_t kFormatVersion = 2;
// How long a call waits for another program's lock, or for its turn among writers.
constexpr DWORD kLockWait = 2000;
// PRAGMA application_id of a phone book: "MRDX".
constexpr uint32_t kApplicationId = 0x4D524458;

enum class Order { Physical, RecordId, Name, Company };
enum class Field { RecordId, LastName, FirstName, Company, None };

// The orders and fields by the names GETPHONEBOOKTAG and GETPHONEBOOKFIELD give.
bool OrderByTag(const char* tag, Order* order);
bool FieldByName(const char* name, Field* field);
const char* TagName(WORD index);
const char* FieldName(WORD index);

using EntryCallback = WORD(WINAPI*)(char* first, char* second, WORD flag);

class PhoneBook {
public:
    // The phone book at path, opened or created; the last one used stays open between
    // calls. Throws a StoreError.
    static PhoneBook& Open(const char* path);
    // Closes the phone book kept open, if any.
    static void CloseCached();
    // Whether the phone book at path may be written, answered from the file itself when
    // another program holds it locked.
    static bool IsOurs(const char* path);

    bool IsWritable() const { return !readOnly_ && !newer_; }
    bool HasTag(Order order);
    void AddTags();

    void Enumerate(Order order, Field first, Field second, EntryCallback callback);
    void Read(Order order, DWORD position, PhoneBookRecord* record);
    DWORD Find(const char* recordId);
    DWORD Count();
    void Append(const PhoneBookRecord& record);
    void Overwrite(DWORD position, const PhoneBookRecord& record);
    void Save(const char* recordId, const PhoneBookRecord& record);
    void MarkDeleted(DWORD position);
    void Pack();

    PhoneBook(std::string path, bool readOnlyAttribute, uint32_t version);
    ~PhoneBook();

private:
    friend class Transaction;
    struct OrderList {
        bool built = false;
        std::vector<int64_t> rowids;
    };

    void Connect();
    void Validate();
    void CheckFileLength();
    void RequireWritable() const;
    // Positions are only used as this program last saw them.
    void RenewBaseline() { baseline_ = dataVersion_; }
    void RequireBaseline() const;
    void UpgradeFormat();
    void ChecksumOldEntries();
    Statement& Sql(const std::string& sql);
    const std::vector<int64_t>& Rowids(Order order);
    int64_t RowidAt(Order order, DWORD position);
    int64_t FindRowid(const char* recordId);
    std::vector<int64_t> MarkedRowids();
    DWORD RealCount();
    bool HasIndex(const char* name);
    void WriteRecord(int64_t rowid, const PhoneBookRecord& record);
    void ForgetOrders(bool keepPhysical) noexcept;
    void OnTransactionStart(bool writing);

    std::string path_;
    bool readOnlyAttribute_;
    bool readOnly_;
    bool newer_;
    uint32_t version_;
    Database db_;
    WriterTurns writerTurns_;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
    OrderList orders_[4];
    int64_t dataVersion_ = -1;
    int64_t baseline_ = -1;
    int transactionDepth_ = 0;
};

// One transaction; rolls back unless committed. Nested ones join the outer one.
class Transaction {
public:
    enum Kind { Read, Write };
    Transaction(PhoneBook& book, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    void End(const char* sql) noexcept;

    PhoneBook& book_;
    bool outer_;
    bool writing_;
    bool open_ = true;
};

}  // namespace dirstore
