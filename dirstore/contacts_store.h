// A contacts file (CSV or vCard) opened as a phone book that can be read but never changed.
//
// The entries are the file's contacts, read whole when the store opens and again when the
// file changes. Their physical order is the record ID tag's order (equal IDs but for
// letter case in file order), so that a book listed by that tag and read back by physical
// position, as a book that may not be changed is, gives the same entries either way.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "phonebook.h"
#include "listed_book.h"
#include "positions.h"
#include "store.h"

namespace dirstore {

class ContactsStore : public Store {
public:
    // The store over the file at path (a full path) when it holds contacts by its content;
    // null when there is no such file or it holds something else.
    static std::unique_ptr<ContactsStore> Open(const std::string& path);

    explicit ContactsStore(std::string path) : path_(std::move(path)) {}

    bool IsWritable() const override { return false; }
    void Refresh() override;
    bool HasTag(Order order) override { return order != Order::Physical; }
    void AddTags() override {}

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
    // Reads the file again and checks that every row or card of it is a contact.
    void Check() override;
    bool ChangedSinceListing() override;
    void ListChanges(Order order, Field first, Field second, ChangeCallback callback) override;

private:
    struct FileVersion {
        uint64_t size = 0;
        FILETIME written{};
        bool operator==(const FileVersion& other) const;
    };

    // At the start of every call: the file read again when it changed since, which moves
    // the revision that positions belong to.
    void Observe();
    void Load(const std::string& bytes);
    FileVersion CurrentVersion() const;

    std::string path_;
    bool loaded_ = false;
    FileVersion version_;
    int64_t revision_ = 0;
    std::vector<PhoneBookRecord> records_;  // in physical order; row id = position
    OrderCache orders_;
    Baseline baseline_;
    ListedBook listed_;
};

}  // namespace dirstore
