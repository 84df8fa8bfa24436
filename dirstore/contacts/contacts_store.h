// The backend of a contacts file (CSV or vCard): a phone book that can be read but never
// changed.
//
// The entries are the file's contacts, read whole when the book opens and again when the
// file changes. Their physical order is the record ID tag's order (equal IDs but for
// letter case in file order), so that a book listed by that tag and read back by physical
// position, as a book that may not be changed is, gives the same entries either way.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "phonebook.h"
#include "core/backend.h"
#include "dirstore.h"

namespace dirstore {

class ContactsStore : public Backend {
public:
    // The backend over the file at path (a full path) when it holds contacts by its
    // content; null when there is no such file or it holds something else.
    static std::unique_ptr<ContactsStore> Open(const std::string& path);

    explicit ContactsStore(std::string path) : path_(std::move(path)) {}

    WORD WriteRefusal() const override { return DIRSTORE_READ_ONLY; }
    // The file read again when it changed; the revision is its size and time of writing.
    BookState Begin(bool writing) override;
    BookState Commit() override { return {revision_, 0}; }
    void Abandon(bool) override { throw; }
    // Rows are the file's contacts in order, numbered afresh each time it is read: a file
    // read anew tells no changes row by row.

    std::vector<int64_t> Rows(Order order) override { return orders_[static_cast<size_t>(order)]; }
    std::vector<int64_t> MarkedRows() override { return {}; }
    size_t RowCount() override { return records_.size(); }
    void List(Order order, Field first, Field second, BufferedListing& listing) override;
    bool ReadRow(int64_t row, StoredRow* stored) override;
    int64_t FindRow(std::string_view recordId) override;
    int64_t WriteRow(int64_t, const PhoneBookRecord&) override { Fail(DIRSTORE_READ_ONLY); }
    bool MarkRow(int64_t) override { Fail(DIRSTORE_READ_ONLY); }
    void RemoveRows(const std::vector<int64_t>&) override { Fail(DIRSTORE_READ_ONLY); }
    bool HasTag(Order) override { return true; }
    void AddTags() override {}
    // Reads the file again and checks that every row or card of it is a contact.
    void CheckIntegrity() override;

private:
    void Load(const std::string& bytes);

    std::string path_;
    bool loaded_ = false;
    int64_t revision_ = 0;
    std::vector<PhoneBookRecord> records_;  // in physical order; row id = position
    std::vector<int64_t> orders_[4];
};

}  // namespace dirstore
