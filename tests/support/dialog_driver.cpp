// The dialog driver: a thread timer runs one script step per tick inside whatever modal
// loop is running. Clicks and picks are posted, never sent, so that a click that opens a
// nested dialog returns at once and the script goes on inside the nested loop.
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Builder methods append steps to steps_, and Run starts a timer whose Tick finds the script
// through this pointer, since a timer callback carries no object of its own. OnTick takes the
// steps in order: a wait adopts the active window as current_, and the actions after it work on
// current_ while it stays active. A failed action or an expired wait sets aborted_, after which
// the ticks end dialogs until the call under test returns. Everything runs on one thread, so the
// pointer needs no lock, but only one script can run at a time.
DialogScript* runningScript = nullptr;
constexpr int kMessageBoxTextId = 0xFFFF;

// A null window gives an empty string, so the result of a failed lookup can be passed in. Text
// beyond 1023 characters is cut.
std::string WindowText(HWND window)
{
    char text[1024] = "";
    if (window)
        GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Windows ignores case in window class names, so the comparison does too.
bool IsClass(HWND window, const char* name)
{
    return lstrcmpiA(ClassOf(window).c_str(), name) == 0;
}

bool IsComboBox(HWND control)
{
    return IsClass(control, "ComboBox");
}

// Packs the midpoint as mouse messages carry it, x in the low word and y in the high word: a
// rectangle from (0, 16) to (100, 32) gives x 50, y 24.
LPARAM CentreOf(const RECT& rect)
{
    return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The item's rectangle in the list window, scrolled into view first when it is not.
RECT VisibleItemRect(HWND list, int index)
{
    RECT client;
    GetClientRect(list, &client);
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    // An item cut off at either edge counts as out of view, since its centre might not be
    // clickable.
    if (item.top < client.top || item.bottom > client.bottom) {
        SendMessageA(list, LB_SETTOPINDEX, index, 0);
        // Asked again because scrolling has moved the item; the first rectangle would put the
        // click on another one.
        SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    }
    return item;
}

// A user's click (or double click) on an item of a list box or of a combo box's list.
bool ClickItem(HWND window, int id, int index, bool twice)
{
    HWND control = GetDlgItem(window, id);
    if (!control) {
        ADD_FAILURE() << "\"" << WindowText(window) << "\" has no control " << id;
        return false;
    }
    HWND list = control;
    if (IsComboBox(control)) {
        COMBOBOXINFO combo{};
        combo.cbSize = sizeof combo;
        GetComboBoxInfo(control, &combo);
        // Sent, so that the list is already open when the item's rectangle is measured. The clicks
        // below go to the list window, not to the combo box.
        SendMessageA(control, CB_SHOWDROPDOWN, TRUE, 0);
        list = combo.hwndList;
    }
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    // Indexes start at 0: with 3 items, 0 to 2 pass and 3 fails the step.
    if (index < 0 || index >= count) {
        ADD_FAILURE() << "control " << id << " has " << count << " items, no item " << index;
        return false;
    }
    LPARAM at = CentreOf(VisibleItemRect(list, index));
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    // Windows reports a double click as down, up, double-click, up, so the second press replaces
    // WM_LBUTTONDOWN instead of following it.
    if (twice) {
        PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
    }
    return true;
}

// #32770 is the window class of standard dialogs and message boxes. Returning TRUE keeps the
// enumeration going, so that nested dialogs are ended too.
BOOL CALLBACK EndIfDialog(HWND window, LPARAM)
{
    if (IsClass(window, "#32770"))
        EndDialog(window, IDABORT);
    return TRUE;
}

BOOL CALLBACK DescribeWindow(HWND window, LPARAM lParam)
{
    if (!IsWindowVisible(window))
        return TRUE;
    std::ostringstream& out = *reinterpret_cast<std::ostringstream*>(lParam);
    out << "\n  " << (window == GetActiveWindow() ? "[active] " : "") << ClassOf(window)
        << " \"" << WindowText(window) << "\"";
    HWND messageText = GetDlgItem(window, kMessageBoxTextId);
    if (messageText)
        out << " saying \"" << WindowText(messageText) << "\"";
    return TRUE;
}

}  // namespace

// The failure is recorded here, so a caller that gets null need only give up its step.
HWND DialogView::Control(int id) const
{
    HWND control = GetDlgItem(window_, id);
    if (!control)
        ADD_FAILURE() << "\"" << Caption() << "\" has no control " << id;
    return control;
}

std::string DialogView::Caption() const
{
    return WindowText(window_);
}

std::string DialogView::Text(int id) const
{
    return WindowText(Control(id));
}

std::string DialogView::MessageText() const
{
    // Looked up without Control, so a window that has no such text gives an empty string and no
    // test failure.
    return WindowText(GetDlgItem(window_, kMessageBoxTextId));
}

int DialogView::Selection(int id) const
{
    HWND control = Control(id);
    return static_cast<int>(SendMessageA(control, IsComboBox(control) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

std::vector<std::string> DialogView::Items(int id) const
{
    HWND control = Control(id);
    bool combo = IsComboBox(control);
    int count = static_cast<int>(SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        LRESULT length = SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
        // An error length, which is negative, counts as 0. The extra byte holds the terminator
        // that the list writes.
        std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
        SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        // Drops the terminator and any surplus, as a list may report more than the real length:
        // "Smith" with length 5 gets 6 bytes and ends as 5 characters.
        text.resize(lstrlenA(text.c_str()));
        items.push_back(text);
    }
    return items;
}

bool DialogView::IsChecked(int id) const
{
    // The indeterminate state of a three-state box counts as not checked.
    return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool DialogView::IsEnabled(int id) const
{
    return IsWindowEnabled(Control(id)) != FALSE;
}

bool DialogView::IsVisible(int id) const
{
    return IsWindowVisible(Control(id)) != FALSE;
}

bool DialogView::HasFocus(int id) const
{
    HWND control = Control(id);
    HWND focus = GetFocus();
    // IsChild covers a combo box whose edit field holds the focus.
    return focus && (focus == control || IsChild(control, focus));
}

int DialogView::FocusedId() const
{
    HWND focus = GetFocus();
    // A combo box's edit field stands for its combo box.
    while (focus && GetParent(focus) != window_)
        focus = GetParent(focus);
    // 0 when no window of the thread has the focus or the walk ran out of parents.
    return focus ? GetDlgCtrlID(focus) : 0;
}

// The description is what failure messages show for the step. A non-null action is what tells
// OnTick that this is no wait.
DialogScript& DialogScript::Add(std::string description, Action action)
{
    steps_.push_back({std::move(description), "", std::move(action), nullptr});
    return *this;
}

DialogScript& DialogScript::WaitFor(const std::string& caption)
{
    steps_.push_back({"wait for \"" + caption + "\"", caption, nullptr, nullptr});
    return *this;
}

DialogScript& DialogScript::SetText(int id, const std::string& text)
{
    return Add("set the text of " + std::to_string(id) + " to \"" + text + "\"", [id, text](HWND window) {
        HWND control = DialogView(window).Control(id);
        if (!control)
            return false;
        COMBOBOXINFO combo{};
        combo.cbSize = sizeof combo;
        // A combo box's edit field does not notify a WM_SETTEXT; a replaced selection
        // notifies (CBN_EDITCHANGE) and keeps to the text limit, as typing does.
        if (IsComboBox(control) && GetComboBoxInfo(control, &combo) && combo.hwndItem) {
            // 0 to -1 selects the whole text, so the replacement leaves nothing of the old one.
            SendMessageA(combo.hwndItem, EM_SETSEL, 0, -1);
            SendMessageA(combo.hwndItem, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
            return true;
        }
        SetWindowTextA(control, text.c_str());
        return true;
    });
}

DialogScript& DialogScript::Type(int id, const std::string& text)
{
    return Add("type \"" + text + "\" into " + std::to_string(id), [id, text](HWND window) {
        HWND control = DialogView(window).Control(id);
        if (!control)
            return false;
        HWND field = control;
        COMBOBOXINFO combo{};
        combo.cbSize = sizeof combo;
        if (IsComboBox(control) && GetComboBoxInfo(control, &combo) && combo.hwndItem)
            field = combo.hwndItem;
        // Posted in order: the focus moves (selecting the text) before the first key.
        PostMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        // The cast prevents sign extension where char is signed: byte 0xE4 is posted as 228, not
        // as a huge WPARAM.
        for (char c : text)
            PostMessageA(field, WM_CHAR, static_cast<unsigned char>(c), 1);
        return true;
    });
}

DialogScript& DialogScript::Click(int id)
{
    return Add("click " + std::to_string(id), [id](HWND window) {
        HWND button = DialogView(window).Control(id);
        if (!button)
            return false;
        // A user cannot press a disabled button, so the step fails instead of posting the click.
        if (!IsWindowEnabled(button)) {
            ADD_FAILURE() << "control " << id << " of \"" << WindowText(window) << "\" is disabled";
            return false;
        }
        PostMessageA(button, BM_CLICK, 0, 0);
        return true;
    });
}

DialogScript& DialogScript::MouseClick(int id)
{
    return Add("mouse click on " + std::to_string(id), [id](HWND window) {
        HWND control = DialogView(window).Control(id);
        if (!control)
            return false;
        // Client coordinates start at 0, 0, as mouse messages expect: a control of 40 by 20 is
        // clicked at 20, 10.
        RECT client;
        GetClientRect(control, &client);
        PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(client));
        PostMessageA(control, WM_LBUTTONUP, 0, CentreOf(client));
        return true;
    });
}

DialogScript& DialogScript::PickItem(int id, int index)
{
    return Add("pick item " + std::to_string(index) + " of " + std::to_string(id),
               [id, index](HWND window) { return ClickItem(window, id, index, false); });
}

DialogScript& DialogScript::PickItem(int id, const std::string& text)
{
    return Add("pick \"" + text + "\" in " + std::to_string(id), [id, text](HWND window) {
        // Read when the step runs, not when the script is built, so items that the dialog adds in
        // between are found.
        std::vector<std::string> items = DialogView(window).Items(id);
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == text)
                return ClickItem(window, id, static_cast<int>(i), false);
        }
        ADD_FAILURE() << "control " << id << " of \"" << WindowText(window) << "\" has no item \"" << text << "\"";
        return false;
    });
}

DialogScript& DialogScript::DoubleClickItem(int id, int index)
{
    return Add("double-click item " + std::to_string(index) + " of " + std::to_string(id),
               [id, index](HWND window) { return ClickItem(window, id, index, true); });
}

DialogScript& DialogScript::Focus(int id)
{
    return Add("focus " + std::to_string(id), [id](HWND window) {
        HWND control = DialogView(window).Control(id);
        if (!control)
            return false;
        // TRUE says that wParam is a control handle, not a direction. The dialog manager then also
        // updates the default button, which a bare SetFocus would not do.
        PostMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        return true;
    });
}

DialogScript& DialogScript::PressKey(UINT virtualKey, int id)
{
    return Add("press key " + std::to_string(virtualKey), [virtualKey, id](HWND window) {
        // Without an id, the focus is looked up when the step runs; if nothing has it, the key
        // goes to the dialog itself.
        HWND target = id ? DialogView(window).Control(id) : GetFocus();
        if (id && !target)
            return false;
        if (!target)
            target = window;
        UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
        // The low word is the repeat count and the scan code starts at bit 16; the release also
        // sets bits 30 and 31 (was down, now going up). For scan code 0x1C this gives 0x001C0001,
        // then 0xC01C0001.
        PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
        PostMessageA(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
        return true;
    });
}

DialogScript& DialogScript::Answer(int button)
{
    return Add("answer with button " + std::to_string(button), [button](HWND window) {
        HWND control = GetDlgItem(window, button);
        if (!control) {
            ADD_FAILURE() << "\"" << WindowText(window) << "\" has no button " << button;
            return false;
        }
        // This is the command that pressing the button would produce, so a message box closes with
        // that button as its result.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return true;
    });
}

DialogScript& DialogScript::Inspect(Inspector inspector)
{
    return Add("inspect", [inspector](HWND window) {
        // A failed EXPECT_ inside does not stop the script: the step still counts as done, so the
        // later steps can close the dialog.
        inspector(DialogView(window));
        return true;
    });
}

DialogScript& DialogScript::Do(std::function<void(HWND)> action)
{
    return Add("custom action", [action](HWND window) {
        // Runs inside the tick with busy_ set. If action itself opens a modal dialog, no further
        // step runs until that dialog closes, so such a click has to be posted.
        action(window);
        return true;
    });
}

DialogScript& DialogScript::PickItemAfter(std::function<void(HWND)> action, int id, int index)
{
    return Add("custom action, then pick item " + std::to_string(index) + " of " + std::to_string(id),
               [action, id, index](HWND window) {
                   action(window);
                   return ClickItem(window, id, index, false);
               });
}

DialogScript& DialogScript::WaitUntil(const std::string& description, std::function<bool(const DialogView&)> condition)
{
    // The action does nothing; the step exists for its ready condition, which OnTick polls at each
    // tick while the current window is active.
    Add("wait until " + description, [](HWND) { return true; });
    steps_.back().ready = [condition](HWND window, DWORD) { return condition(DialogView(window)); };
    return *this;
}

DialogScript& DialogScript::Pause(DWORD milliseconds)
{
    Add("pause for " + std::to_string(milliseconds) + " ms", [](HWND) { return true; });
    // The time counts from the step's first try. A pause has to stay below timeout_, or the step
    // is reported as not met before it ends.
    steps_.back().ready = [milliseconds](HWND, DWORD waited) { return waited >= milliseconds; };
    return *this;
}

DialogScript& DialogScript::ExpectMessage(const std::string& caption, const std::string& text, int button)
{
    // Adds three steps, which failure messages count separately. The box is answered even when its
    // text differs, so the call can go on.
    WaitFor(caption);
    Inspect([caption, text](const DialogView& box) {
        EXPECT_EQ(box.MessageText(), text) << "text of the message box \"" << caption << "\"";
    });
    return Answer(button);
}

DialogScript& DialogScript::Timeout(DWORD milliseconds)
{
    // Holds for the whole script, including steps added earlier, because OnTick reads it while
    // running.
    timeout_ = milliseconds;
    return *this;
}

std::string DialogScript::DescribeScreen()
{
    std::ostringstream out;
    EnumThreadWindows(GetCurrentThreadId(), DescribeWindow, reinterpret_cast<LPARAM>(&out));
    std::string text = out.str();
    return text.empty() ? " no visible window" : text;
}

INT_PTR DialogScript::Run(const std::function<INT_PTR()>& call)
{
    // A second script would take over the pointer of the first, so it is refused with -1 and call
    // is not made.
    if (runningScript) {
        ADD_FAILURE() << "a dialog script is already running";
        return -1;
    }
    runningScript = this;
    // The steps are kept and only the position starts over, so the same script can be run again.
    next_ = 0;
    current_ = nullptr;
    aborted_ = false;
    lastProgress_ = GetTickCount();
    stepStart_ = 0;
    // With no window, the timer's messages reach the thread's own queue, and whichever loop
    // dispatches them calls Tick, about every 10 ms.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, Tick);
    INT_PTR result = call();
    KillTimer(nullptr, timer);
    runningScript = nullptr;
    // An abort has already recorded its failure, so only a call that returned too early is
    // reported here. next_ counts from 0: 2 of 5 steps done is reported as step 3 of 5.
    if (!aborted_ && next_ < steps_.size()) {
        ADD_FAILURE() << "the call returned " << result << " before step " << next_ + 1 << " of " << steps_.size()
                      << " (" << steps_[next_].description << ") ran";
    }
    return result;
}

void CALLBACK DialogScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    // KillTimer does not remove a timer message already in the queue, so a tick can still arrive
    // after Run has cleared the pointer.
    if (runningScript)
        runningScript->OnTick();
}

void DialogScript::OnTick()
{
    HWND active = GetActiveWindow();
    if (aborted_) {
        // Every dialog of the thread, whether it is active or not, so that the call returns.
        EnumThreadWindows(GetCurrentThreadId(), EndIfDialog, 0);
        return;
    }
    if (!busy_ && next_ < steps_.size()) {
        Step& step = steps_[next_];
        // An action before the first WaitFor never becomes ready, as current_ is still null. A
        // wait compares the whole caption, case included.
        bool ready = step.action ? (current_ && active == current_) : (active && WindowText(active) == step.caption);
        if (stepStart_ == 0)
            stepStart_ = GetTickCount();
        if (ready && step.ready)
            ready = step.ready(current_, GetTickCount() - stepStart_);
        if (ready) {
            stepStart_ = 0;
            // Set before the action, which may run a message loop in which Tick fires again; such
            // a tick must not start the next step.
            busy_ = true;
            ++next_;
            // An action a user could not do fails the test; nothing after it makes sense.
            if (!step.action)
                current_ = active;
            else if (!step.action(current_))
                aborted_ = true;
            // Taken after the action, so that a slow one does not use up the next step's time.
            lastProgress_ = GetTickCount();
            busy_ = false;
            return;
        }
    }
    // Also reached after the last step, so a call that does not return is ended too. The unsigned
    // difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (GetTickCount() - lastProgress_ > timeout_) {
        std::ostringstream awaited;
        if (next_ < steps_.size()) {
            awaited << "step " << next_ + 1 << " of " << steps_.size() << " (" << steps_[next_].description;
            if (steps_[next_].action)
                awaited << " in \"" << WindowText(current_) << "\"";
            awaited << ")";
        } else {
            awaited << "the call's return after the last step";
        }
        ADD_FAILURE() << awaited.str() << " not met after " << timeout_ << " ms; on screen:" << DescribeScreen();
        aborted_ = true;
    }
}
