// pbook export: the book written as a CSV or vCard file.
#include "commands.h"

namespace pbook {

int RunExport(const Invocation&)
{
    return kExitProblem;
}

}  // namespace pbook
