// Drives the real modal dialogs and message boxes that a call opens, as a user would.
//
//   DialogScript script;
//   script.WaitFor("Phone Book").SetText(100, "Smith").Click(IDOK);
//   INT_PTR result = script.Run([&] { return SELECTPHONEBOOKENTRY(...); });
//
// The steps run in order from a thread timer, which every modal loop dispatches at any
// nesting depth. Each WaitFor waits until the active window has that caption; the steps
// after it act on that window. A step that is not met within the timeout fails the test
// with what was awaited and what is on screen, then every open dialog is ended.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A read-only view of the window the script acts on, for Inspect steps.
class DialogView {
public:
    explicit DialogView(HWND window) : window_(window) {}

    HWND Handle() const { return window_; }
    HWND Control(int id) const;
    std::string Caption() const;
    std::string Text(int id) const;
    // The text of a message box.
    std::string MessageText() const;
    // The selected item of a list box or combo box, -1 for none.
    int Selection(int id) const;
    std::vector<std::string> Items(int id) const;
    bool IsChecked(int id) const;
    bool IsEnabled(int id) const;
    bool IsVisible(int id) const;
    bool HasFocus(int id) const;
    int FocusedId() const;

private:
    HWND window_;
};

class DialogScript {
public:
    using Inspector = std::function<void(const DialogView&)>;

    // Waits until a dialog or message box with this caption is the active window.
    DialogScript& WaitFor(const std::string& caption);
    DialogScript& SetText(int id, const std::string& text);
    // Moves the focus to an edit field or combo box, which selects its text, and types text
    // key by key: the field's text limit and, without auto-scroll, its width keep what
    // does not fit, as they do for a user.
    DialogScript& Type(int id, const std::string& text);
    // Clicks a push button, check box or radio button, moving the focus to it.
    DialogScript& Click(int id);
    // A left mouse click at the centre of any control (a window of a custom class, say).
    DialogScript& MouseClick(int id);
    // A user's click on an item of a list box (LBN_SELCHANGE) or combo box (CBN_SELCHANGE).
    DialogScript& PickItem(int id, int index);
    // Picks the first item whose text is text.
    DialogScript& PickItem(int id, const std::string& text);
    // A double click on a list box item (LBN_DBLCLK).
    DialogScript& DoubleClickItem(int id, int index);
    // Moves the focus to a control, so that the previous one gets its kill-focus.
    DialogScript& Focus(int id);
    // A key pressed and released in a control (0: the focused control).
    DialogScript& PressKey(UINT virtualKey, int id = 0);
    // Answers a message box with one of its buttons (IDOK, IDYES, IDNO ...).
    DialogScript& Answer(int button);
    // Reads the window's state; use EXPECT_ macros inside.
    DialogScript& Inspect(Inspector inspector);
    // Any action that is not covered above, run with the window's handle.
    DialogScript& Do(std::function<void(HWND)> action);
    // Runs action, then picks the item in the same step, so that nothing the dialog does
    // of its own accord (on a timer of its own) comes between the two.
    DialogScript& PickItemAfter(std::function<void(HWND)> action, int id, int index);
    // Waits until the window shows what condition looks for (within the step's timeout).
    DialogScript& WaitUntil(const std::string& description, std::function<bool(const DialogView&)> condition);
    // Lets the window's own loop run for a while: the time in which something the test
    // expects not to happen would have happened.
    DialogScript& Pause(DWORD milliseconds);

    // WaitFor(caption), check the message box text, then answer it.
    DialogScript& ExpectMessage(const std::string& caption, const std::string& text, int button);

    // How long one step may wait; 10 seconds unless set, for a heavily loaded machine.
    DialogScript& Timeout(DWORD milliseconds);

    // Runs call with the script acting on the dialogs it opens; returns what call returns.
    // Every step must have run by the time call returns, or the test fails.
    INT_PTR Run(const std::function<INT_PTR()>& call);

    // A description of the thread's visible top-level windows, for failure messages.
    static std::string DescribeScreen();

private:
    // Does one action on the window; false when a user could not have done it.
    using Action = std::function<bool(HWND)>;
    struct Step {
        std::string description;
        std::string caption;  // a wait when there is no action
        Action action;
        // When set, the action waits until this holds; given the step's first try time.
        std::function<bool(HWND, DWORD)> ready;
    };

    DialogScript& Add(std::string description, Action action);
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void OnTick();

    std::vector<Step> steps_;
    size_t next_ = 0;
    HWND current_ = nullptr;
    DWORD timeout_ = 10000;
    DWORD lastProgress_ = 0;
    DWORD stepStart_ = 0;  // when the current step was first tried
    bool busy_ = false;
    bool aborted_ = false;
};
