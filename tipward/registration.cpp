// Registrations nest, counted per thread: a thread's first REGISTERHELP puts a
// message-filter hook on it and its matching last UNREGISTERHELP takes it away. The hook
// sees the messages of every dialog and message box modal loop of that thread, nested ones
// included, and answers F1 with the help window.
#include "tipward.h"

#include <new>

#include "help_window.h"
#include "registration.h"

namespace {

// The registrations of one thread: their nesting count and the hook the first one put on
// that thread, which sees only that thread's modal loops.
struct ThreadHelp {
    DWORD threadId;
    unsigned registrations;
    HHOOK hook;
    ThreadHelp* next;
};

// Every thread with an open registration; several threads may register at the same time.
ThreadHelp* threads = nullptr;
SRWLOCK threadsLock = SRWLOCK_INIT;
// Set while this thread shows a help window, whose modal loop its hook sees too.
thread_local bool showingHelp = false;

class ThreadsTurn {
public:
    ThreadsTurn() { AcquireSRWLockExclusive(&threadsLock); }
    ~ThreadsTurn() { ReleaseSRWLockExclusive(&threadsLock); }
};

// The link that holds the thread's entry, or the null link at the end of the list.
ThreadHelp** LinkOf(DWORD threadId)
{
    ThreadHelp** link = &threads;
    while (*link && (*link)->threadId != threadId)
        link = &(*link)->next;
    return link;
}

void Forget(ThreadHelp** link)
{
    ThreadHelp* help = *link;
    if (help->hook)
        UnhookWindowsHookEx(help->hook);
    *link = help->next;
    delete help;
}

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
    // The hook handle is ignored here, so no lookup of this thread's.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void WINAPI REGISTERHELP(void)
{
    DWORD threadId = GetCurrentThreadId();
    ThreadsTurn turn;
    ThreadHelp** link = LinkOf(threadId);
    if (!*link) {
        // Without memory for the entry the thread gets no help, as without a hook.
        ThreadHelp* help = new (std::nothrow) ThreadHelp{threadId, 0, nullptr, nullptr};
        if (!help)
            return;
        help->hook = SetWindowsHookExA(WH_MSGFILTER, HelpHookProc, nullptr, threadId);
        *link = help;
    }
    ++(*link)->registrations;
}

void WINAPI UNREGISTERHELP(void)
{
    ThreadsTurn turn;
    ThreadHelp** link = LinkOf(GetCurrentThreadId());
    // An unbalanced call leaves the count at zero.
    if (!*link)
        return;
    if (--(*link)->registrations == 0)
        Forget(link);
}

void RemoveHelpHooks()
{
    ThreadsTurn turn;
    while (threads)
        Forget(&threads);
}
