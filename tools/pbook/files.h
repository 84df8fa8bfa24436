// Whole files read and written by pbook itself (the CSV and vCard files it imports and
// exports), by their UTF-16 names.
#pragma once

#include <cstdint>
#include <string>

#include "book.h"

namespace pbook {

// At most limit bytes from the start of the file (all of it by default); false with the
// system's reason when it cannot be read.
bool ReadFileBytes(const FileName& file, std::string* bytes, std::string* reason, size_t limit = SIZE_MAX);

// Writes a new file beside the old one and only then puts it in the old one's place, so
// that a failure leaves what was there; false with the system's reason.
bool ReplaceFile(const FileName& file, const std::string& bytes, std::string* reason);

// Whether the two names are one file.
bool SameFile(const FileName& a, const FileName& b);

}  // namespace pbook
