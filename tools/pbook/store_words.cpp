// The store's message for a status, cut to what a console says.
#include "store_words.h"

std::string StoreWords(WORD status)
{
    char text[1024];
    HMODULE store = GetModuleHandleA("dirstore.dll");
    int length = store ? LoadStringA(store, status, text, sizeof text) : 0;
    std::string words(text, length > 0 ? length : 0);
    words = words.substr(0, words.find("\n\n"));
    // A title such as "Error:  Invalid Phone Book" needs no "Error:" after "tool: FILE:".
    if (words.compare(0, 6, "Error:") == 0)
        words.erase(0, words.find_first_not_of(' ', 6));
    if (words.empty())
        words = "store status " + std::to_string(status);
    return words;
}
