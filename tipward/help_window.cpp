// The help window and where its topic comes from: the help file beside the DLL, read
// afresh at each request so that a writer sees an edited topic at once.
#include "help_window.h"

#include <string>

#include "help_file.h"
#include "help_ids.h"

HINSTANCE tipwardInstance;

namespace {

constexpr char kHelpFileName[] = "tipward-help.txt";
constexpr int kMaxNoHelpText = 256;

struct ShownTopic {
    std::wstring title;
    std::wstring text;
};

std::string HelpFilePath()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(tipwardInstance, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return "";
    std::string module(path, length);
    size_t folderEnd = module.find_last_of('\\');
    if (folderEnd == std::string::npos)
        return "";
    return module.substr(0, folderEnd + 1) + kHelpFileName;
}

// The file is UTF-8; text that is not turns into replacement characters, not into a failure.
std::wstring Wide(const std::string& utf8)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
    return wide;
}

std::wstring LoadText(UINT id)
{
    wchar_t text[kMaxNoHelpText] = L"";
    LoadStringW(tipwardInstance, id, text, kMaxNoHelpText);
    return text;
}

ShownTopic TopicFor(unsigned long context)
{
    HelpTopic topic;
    if (FindHelpTopic(ReadHelpFile(HelpFilePath()), context, topic))
        return {Wide(topic.title), Wide(topic.text)};
    return {LoadText(IDS_NO_HELP_TITLE), LoadText(IDS_NO_HELP_TEXT)};
}

INT_PTR CALLBACK HelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const ShownTopic& topic = *reinterpret_cast<const ShownTopic*>(lParam);
        SetDlgItemTextW(window, IDC_HELP_TITLE, topic.title.c_str());
        SetDlgItemTextW(window, IDC_HELP_TEXT, topic.text.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

void ShowHelpWindow(HWND owner, unsigned long context)
{
    ShownTopic topic;
    // Called from a hook inside the host's modal loop: nothing may be thrown out of it.
    try {
        topic = TopicFor(context);
    } catch (...) {
        topic = {LoadText(IDS_NO_HELP_TITLE), LoadText(IDS_NO_HELP_TEXT)};
    }
    DialogBoxParamW(tipwardInstance, L"HelpTopic", owner, HelpWindowProc, reinterpret_cast<LPARAM>(&topic));
}
