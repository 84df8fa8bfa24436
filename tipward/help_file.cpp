// Reading topics from the help file. The file comes from a writer's editor and may be
// damaged, so every line is taken as it comes: no part of it is trusted to be present.
#include "help_file.h"

#include <windows.h>

namespace {

constexpr size_t kMaxFileSize = 1 << 20;
constexpr size_t kMaxTitle = 100;
constexpr size_t kMaxText = 8000;
constexpr size_t kMaxNumberDigits = 5;

// Control characters (a NUL, a stray CR) would cut or garble the text in a window.
std::string Cleaned(const std::string& line)
{
    std::string clean = line;
    for (char& c : clean) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return clean.substr(first, clean.find_last_not_of(' ') - first + 1);
}

// "[number] title"; false for a line that starts like a header but is not one.
bool ParseHeader(const std::string& line, unsigned long& number, std::string& title)
{
    size_t close = line.find(']');
    if (close == std::string::npos || close < 2 || close > kMaxNumberDigits + 1)
        return false;
    number = 0;
    for (size_t i = 1; i < close; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        number = number * 10 + static_cast<unsigned long>(line[i] - '0');
    }
    title = Cleaned(line.substr(close + 1)).substr(0, kMaxTitle);
    return true;
}

}  // namespace

bool FindHelpTopic(const std::string& fileText, unsigned long context, HelpTopic& topic)
{
    // Editors may put a UTF-8 byte order mark in front of the first header.
    size_t start = fileText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    bool inTopic = false;
    bool paragraphEnded = false;
    std::string title;
    std::string text;
    while (start < fileText.size() && text.size() < kMaxText) {
        size_t end = fileText.find('\n', start);
        if (end == std::string::npos)
            end = fileText.size();
        std::string line = fileText.substr(start, end - start);
        start = end + 1;

        if (line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Every header ends the topic before it, even one too damaged to be read.
            if (inTopic)
                break;
            unsigned long number = 0;
            inTopic = ParseHeader(line, number, title) && number == context;
            continue;
        }
        if (!inTopic)
            continue;

        line = Cleaned(line);
        if (line.empty()) {
            paragraphEnded = !text.empty();
            continue;
        }
        if (!text.empty()) {
            if (paragraphEnded)
                text += "\r\n\r\n";
            else if (line.compare(0, 2, "- ") == 0)
                text += "\r\n";
            else
                text += ' ';
        }
        paragraphEnded = false;
        text += line;
    }
    if (!inTopic || title.empty() || text.empty())
        return false;
    topic.title = title;
    topic.text = text.substr(0, kMaxText);
    return true;
}

std::string ReadHelpFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string contents;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        contents.resize(size.QuadPart < static_cast<LONGLONG>(kMaxFileSize) ? static_cast<size_t>(size.QuadPart)
                                                                            : kMaxFileSize);
        DWORD read = 0;
        if (!contents.empty() && !ReadFile(file, &contents[0], static_cast<DWORD>(contents.size()), &read, nullptr))
            read = 0;
        contents.resize(read);
    }
    CloseHandle(file);
    return contents;
}
