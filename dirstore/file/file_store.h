// The default backend: an SQLite database file, with its connection and its statements.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "phonebook.h"
#include "core/backend.h"
#include "file/sqlite_handle.h"
#include "file/writer_queue.h"

namespace dirstore {

// The version of the file's tables that this library writes; kept in PRAGMA user_version.
// Version 2 keeps a checksum beside each record, version 3 what changed at which revision,
// version 4 each tag's keys checked in its index, version 5 the history of its changes; an
// older book is brought to it by its
// first change.
constexpr uint32_t kFormatVersion = 5;
// PRAGMA application_id of a phone book: "MRDX".
constexpr uint32_t kApplicationId = 0x4D524458;

class FileStore : public Backend {
public:
    // The phone book file at path (a full path), opened or created.
    static std::unique_ptr<FileStore> Open(const std::string& path, bool readOnlyAttribute);
    // What the file says of itself when another program holds it locked.
    static bool LooksWritable(const std::string& path);

    FileStore(std::string path, bool readOnlyAttribute, uint32_t version);
    ~FileStore() override;

    WORD WriteRefusal() const override;
    // The revision is the file's change counter, which SQLite moves with every commit
    // and which every writer here makes sure to move by writing the header.
    BookState Begin(bool writing) override;
    BookState Commit() override;
    bool Doubts(const BookState& last, const BookState& now) const override;
    bool UpgradedFormat() const override { return upgraded_; }
    void Abandon(bool mayRetry) override;

    std::vector<int64_t> Rows(Order order) override;
    std::vector<int64_t> MarkedRows() override;
    size_t RowCount() override;
    void List(Order order, Field first, Field second, BufferedListing& listing) override;
    bool ReadRow(int64_t row, StoredRow* stored) override;
    void ScanRows(int64_t after, size_t most, const RowVisitor& visit) override;
    void ReadRows(const std::vector<int64_t>& rows, const RowVisitor& visit) override;
    int64_t FindRow(std::string_view recordId) override;
    std::vector<int64_t> MarkedRowsWithId(std::string_view recordId) override;
    int64_t WriteRow(int64_t row, const PhoneBookRecord& record) override;
    bool MarkRow(int64_t row) override;
    void RemoveRows(const std::vector<int64_t>& rows) override;
    bool HasOldEntries() override;
    bool HasTag(Order order) override;
    void AddTags() override;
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
    void Validate();
    void CheckColumns();
    void CheckFileLength();
    void UpgradeFormat(int64_t counter);
    void CheckEveryRowsKeys();
    void TellChanges(int64_t counter);
    void ChecksumOldEntries();
    // The row written with record, unmarked: over row when it is there, else made as row (a
    // new one when row is 0); kept as a change of kind.
    int64_t PutRow(int64_t row, const PhoneBookRecord& record, WORD kind);
    // Keeps a change of row with the row as it is now (none when it is not there), naming
    // the entry by shown, or by the row's own keys when null; whether the row was there.
    bool Keep(WORD kind, int64_t row, const RecordKeys* shown);
    // Lets go of the oldest changes the book no longer has to keep, a few more than the
    // transaction kept.
    void ForgetOldChanges();
    int64_t HeaderCounter();
    // The revision of the header's counter: WAL mode's own numbers, or the counter with the
    // file's identity.
    int64_t RevisionAt(int64_t counter);
    static int64_t NewWalConnection();
    uint64_t FileLength();
    std::string JournalMode();
    // Ends the transaction, if one is open, and gives the next writer its turn.
    void End(const char* sql) noexcept;
    Statement& Sql(const std::string& sql);
    // The columns a row is read with, then rest.
    std::string RowSql(const char* rest) const;
    bool HasIndex(const char* name);

    std::string path_;
    bool readOnlyAttribute_;
    bool readOnly_;
    bool newer_;
    uint32_t version_;
    Database db_;
    WriterQueue writers_;
    bool turnHeld_ = false;  // in the writers' queue, for the writing transaction
    bool upgraded_ = false;  // the format, by the writing transaction begun
    bool untoldWatched_ = false;  // the triggers that cut the record of changes are there
    BookState begun_;
    BookState connectionSaw_;  // at the end of this connection's last transaction
    int64_t now_ = 0;  // the writing transaction's moment, milliseconds since 1970 (UTC)
    size_t kept_ = 0;  // changes the writing transaction kept
    bool largeCache_ = false;  // for the writing transaction only
    int64_t committing_ = 0;  // the revision the writing transaction's commit makes (its counter)
    int64_t identity_ = 0;  // of the file, so that a file put in its place has other revisions
    int64_t walConnection_ = 0;  // this connection's number when the book is in WAL mode
    std::map<std::string, std::unique_ptr<Statement>> statements_;
};

}  // namespace dirstore
