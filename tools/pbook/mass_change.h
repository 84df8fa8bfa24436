// The guard on mass changes: a command that would change more of a book's entries than a
// tenth of them, or more than 100, says so and changes nothing unless given --yes.
#pragma once

#include <cstddef>
#include <string>

#include "book.h"

namespace pbook {

// How many of a book's entries one command may change without --yes.
size_t MostChangesWithoutYes(size_t bookEntries);

// "pbook: BOOK: this would WHAT N of its M entries: more than ...; nothing changed; run
// again with --yes".
void RefuseMassChange(const FileName& book, const std::string& what, size_t changes, size_t bookEntries);

}  // namespace pbook
