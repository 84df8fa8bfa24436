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

namespace dirstore {

// The version of the file's tables that this library writes; kept in PRAGMA user_version.
constexpr int kFormatVersion = 1;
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

    PhoneBook(std::string path, bool readOnlyAttribute, bool newer);
    ~PhoneBook();

private:
    friend class Transaction;
    struct OrderList {
        bool built = false;
        std::vector<int64_t> rowids;
    };

    void Connect();
    void Validate();
    void RequireWritable() const;
    Statement& Sql(const std::string& sql);
    const std::vector<int64_t>& Rowids(Order order);
    int64_t RowidAt(Order order, DWORD position);
    int64_t FindRowid(const char* recordId);
    std::vector<int64_t> MarkedRowids();
    void WriteRecord(int64_t rowid, const PhoneBookRecord& record);
    void ForgetOrders(bool keepPhysical);
    void OnTransactionStart();

    std::string path_;
    bool readOnlyAttribute_;
    bool readOnly_;
    bool newer_;
    Database db_;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
    OrderList orders_[4];
    int64_t dataVersion_ = -1;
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
    PhoneBook& book_;
    bool outer_;
    bool open_ = true;
};

}  // namespace dirstore
