// Registrations nest: the first REGISTERHELP puts a message-filter hook on the calling
// thread and the matching last UNREGISTERHELP takes it away. The hook sees the messages of
// every dialog and message box modal loop of that thread, nested ones included, and
// answers F1 with the help window.
#include "tipward.h"

#include "help_window.h"
#include "registration.h"

namespace {

unsigned registrations = 0;
HHOOK helpHook = nullptr;
bool showingHelp = false;

// The context number of the innermost window that carries one, from the window that got
// the key outwards: the control, its dialog, then the dialogs that own it.
ULONG_PTR ContextOf(HWND window)
{
    for (; window; window = GetParent(window)) {
        if (HANDLE context = GetPropA(window, TIPWARD_HELP_PROPERTY))
            return reinterpret_cast<ULONG_PTR>(context);
    }
    return 0;
}

LRESULT CALLBACK HelpHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG& message = *reinterpret_cast<const MSG*>(lParam);
    if ((code == MSGF_DIALOGBOX || code == MSGF_MESSAGEBOX) && message.message == WM_KEYDOWN &&
        message.wParam == VK_F1) {
        // F1 in the help window itself opens no second one.
        if (showingHelp)
            return TRUE;
        if (ULONG_PTR context = ContextOf(message.hwnd)) {
            showingHelp = true;
            ShowHelpWindow(GetAncestor(message.hwnd, GA_ROOT), static_cast<unsigned long>(context));
            showingHelp = false;
            return TRUE;
        }
    }
    return CallNextHookEx(helpHook, code, wParam, lParam);
}

}  // namespace

void WINAPI REGISTERHELP(void)
{
    if (registrations++ == 0)
        helpHook = SetWindowsHookExA(WH_MSGFILTER, HelpHookProc, nullptr, GetCurrentThreadId());
}

void WINAPI UNREGISTERHELP(void)
{
    // An unbalanced call leaves the count at zero.
    if (registrations == 0)
        return;
    if (--registrations == 0)
        RemoveHelpHook();
}

void RemoveHelpHook()
{
    if (helpHook)
        UnhookWindowsHookEx(helpHook);
    helpHook = nullptr;
}
