// The guard on mass changes.
#include "mass_change.h"

#include <algorithm>

#include "command_support.h"

namespace pbook {
namespace {

// Sets how many existing entries a command may change without --yes, and words the refusal;
// comparing and stopping are left to the caller.
constexpr size_t kMostChangesEver = 100;

}  // namespace

size_t MostChangesWithoutYes(size_t bookEntries)
{
    // The division rounds down: 95 entries allow 9, 2000 allow 100, and fewer than 10 allow none.
    return std::min(bookEntries / 10, kMostChangesEver);
}

void RefuseMassChange(const FileName& book, const std::string& what, size_t changes, size_t bookEntries)
{
    Complain(book, "this would " + what + " " + std::to_string(changes) + " of its " + std::to_string(bookEntries) +
                       " entries: more than the " + std::to_string(MostChangesWithoutYes(bookEntries)) +
                       " that may change without --yes (a tenth of the book, at most " +
                       std::to_string(kMostChangesEver) + "); nothing changed; run again with --yes");
}

}  // namespace pbook
