// What every backend's record of changes gives the core, in one shape.
#include "core/backend.h"

#include <algorithm>

namespace dirstore {
namespace {

bool keepingHistory = true;

}  // namespace

void KeepHistory(bool keep)
{
    keepingHistory = keep;
}

bool KeepingHistory()
{
    return keepingHistory;
}

bool Backend::ChangesSince(int64_t revision, size_t most, std::vector<int64_t>* changed, std::vector<int64_t>* removed)
{
    if (!TellsChangesSince(revision))
        return false;
    *changed = RowsChangedSince(revision, most + 1);
    *removed = RowsRemovedSince(revision);
    if (changed->size() + removed->size() > most)
        return false;
    std::sort(changed->begin(), changed->end());
    std::sort(removed->begin(), removed->end());
    return true;
}

}  // namespace dirstore
