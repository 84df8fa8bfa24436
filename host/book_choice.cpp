// The phone book a start with no argument opens, and asking before a new one is made.
#include "book_choice.h"

namespace {

const char kBookBesideHost[] = "phones.pbk";

bool IsFile(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string BookBesideHost()
{
    char module[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return "";
    std::string path(module, length);
    path = path.substr(0, path.find_last_of("\\/") + 1) + kBookBesideHost;
    return IsFile(path) ? path : "";
}

bool BookExistsOrMayBeMade(HWND owner, const std::string& path)
{
    // A path the library refuses anyway is left to it, which says why.
    if (path.size() >= MAX_PATH || GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    std::string question = "There is no phone book " + path + ".\n\nMake a new, empty phone book there?";
    return MessageBoxA(owner, question.c_str(), "Telvane", MB_YESNO | MB_ICONQUESTION) == IDYES;
}
