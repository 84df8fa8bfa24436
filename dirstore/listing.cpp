// Buffered enumerations.
#include "listing.h"

#include <algorithm>
#include <cstring>

#include "dirstore.h"

namespace dirstore {

Listing::Listing(Field first, Field second, size_t expectedRows)
    : sizes_{first == Field::None ? 0 : FieldSize(first), second == Field::None ? 0 : FieldSize(second)},
      rowBytes_(sizes_[0] + sizes_[1])
{
    rowids_.reserve(expectedRows);
    flags_.reserve(expectedRows);
    texts_.reserve(expectedRows * rowBytes_);
}

void Listing::Add(int64_t rowid, WORD flag, const char* first, size_t firstLength, const char* second,
                  size_t secondLength)
{
    rowids_.push_back(rowid);
    flags_.push_back(flag);
    const char* texts[2] = {first, second};
    size_t lengths[2] = {firstLength, secondLength};
    for (int i = 0; i < 2; ++i) {
        if (!sizes_[i])
            continue;
        size_t length = texts[i] ? std::min(lengths[i], sizes_[i] - 1) : 0;
        texts_.insert(texts_.end(), texts[i], texts[i] + length);
        texts_.insert(texts_.end(), sizes_[i] - length, '\0');
    }
}

// The callback gets pointers into texts_ itself, not copies: what it writes there is what First,
// Second and Shown read afterwards.
void Listing::Deliver(EntryCallback callback)
{
    // Only this listing's own memory from here on: a callback that opens another phone
    // book closes the store that made it.
    char* slot = texts_.data();
    for (WORD flag : flags_) {
        char* firstText = sizes_[0] ? slot : nullptr;
        char* secondText = sizes_[1] ? slot + sizes_[0] : nullptr;
        slot += rowBytes_;
        if (callback(firstText, secondText, flag) != 0)
            Fail(DIRSTORE_LISTING_STOPPED);
    }
}

uint64_t Listing::Shown(size_t i) const
{
    // FNV-1a over the row's texts as delivered (padded with zeros) and its flag.
    uint64_t hash = 0xcbf29ce484222325ull;
    // The padding is hashed too, so the border between the texts counts: "ab" with "c" differs
    // from "a" with "bc".
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(texts_.data()) + i * rowBytes_;
    for (size_t k = 0; k < rowBytes_; ++k)
        hash = (hash ^ bytes[k]) * 0x100000001b3ull;
    hash = (hash ^ flags_[i]) * 0x100000001b3ull;
    // 0 is kept free because ListedBook::Update takes it to mean that a row is absent.
    return hash ? hash : 1;
}

}  // namespace dirstore
