// The names of the tags and fields, which every store shares with its callers.
#include "core/store.h"

#include "phonebook.h"

namespace dirstore {
namespace {

// In the sequence of Order's values after Physical: OrderByTag adds 1 to the index, so "NAME" at 1
// becomes Order::Name, which is 2.
const char* const kTagNames[] = {"RECORDID", "NAME", "COMPANY"};

struct FieldInfo {
    const char* name;
    size_t size;
};

// Must stay in the sequence of Field's values, since FieldByName casts an index to a Field and
// FieldSize indexes by one.
const FieldInfo kFields[] = {
    {"RECORDID", sizeof(PhoneBookRecord::recordId)},
    {"LASTNAME", sizeof(PhoneBookRecord::lastName)},
    {"FIRSTNAME", sizeof(PhoneBookRecord::firstName)},
    {"COMPANY", sizeof(PhoneBookRecord::company)},
};

}  // namespace

void Fail(WORD status)
{
    throw StoreError{status};
}

bool OrderByTag(const char* tag, Order* order)
{
    if (!tag) {
        *order = Order::Physical;
        return true;
    }
    for (size_t i = 0; i < 3; ++i) {
        // The comparison ignores case, so "name" finds NAME too; when nothing matches, *order is
        // left as it was.
        if (lstrcmpiA(tag, kTagNames[i]) == 0) {
            *order = static_cast<Order>(i + 1);
            return true;
        }
    }
    return false;
}

bool FieldByName(const char* name, Field* field)
{
    if (!name) {
        *field = Field::None;
        return true;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (lstrcmpiA(name, kFields[i].name) == 0) {
            *field = static_cast<Field>(i);
            return true;
        }
    }
    return false;
}

const char* TagName(WORD index)
{
    // Past the last name comes an empty text, never null.
    return index < 3 ? kTagNames[index] : "";
}

const char* FieldName(WORD index)
{
    return index < 4 ? kFields[index].name : "";
}

size_t FieldSize(Field field)
{
    // None has no row in kFields, so it must be answered before the table is indexed.
    return field == Field::None ? 0 : kFields[static_cast<size_t>(field)].size;
}

}  // namespace dirstore
