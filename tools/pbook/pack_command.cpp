// pbook pack: removes the entries marked deleted.
#include <windows.h>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "dirstore.h"

namespace pbook {

int RunPack(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireExistingBook(book))
        return kExitCannotRead;
    DWORD before = 0;
    DWORD after = 0;
    // An empty file holds nothing to remove, and the store takes no empty file.
    if (!IsEmptyFile(book)) {
        WORD status = GETNUMPHONEBOOKENTRIES(book.ansi.c_str(), &before);
        if (status != DIRSTORE_OK) {
            ComplainStatus(book, status);
            return kExitCannotRead;
        }
        status = PACKPHONEBOOK(book.ansi.c_str());
        if (status == DIRSTORE_OK)
            status = GETNUMPHONEBOOKENTRIES(book.ansi.c_str(), &after);
        if (status != DIRSTORE_OK) {
            ComplainStatus(book, status);
            return kExitProblem;
        }
    }
    DWORD removed = before > after ? before - after : 0;
    Out(book.shown + ": " + std::to_string(removed) + " deleted " + (removed == 1 ? "entry" : "entries") +
        " removed, " + std::to_string(after) + " left");
    return kExitOk;
}

}  // namespace pbook
