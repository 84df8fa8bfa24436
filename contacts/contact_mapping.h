// A contact as read from a file, made into a phone book record.
#pragma once

#include "contacts.h"
#include "raw_contact.h"

namespace contacts {

// The record of a contact: its texts in code page 1252 and cut to their fields, up to
// eight numbers, the record ID from the file or proposed from the names (not yet made
// unique), every other field from the default record; notes say what changed.
Contact MapContact(const RawContact& raw);

}  // namespace contacts
