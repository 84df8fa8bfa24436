// gallery.exe FOLDER PHONEBOOK: walks through every dialog of the library as a user would,
// over the sample phone book, and saves a picture of each in FOLDER (BMP files named after
// the README's pictures).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "marldex.h"
#include "resources/browser_ids.h"
#include "resources/editor_ids.h"
#include "resources/protocol_ids.h"
#include "resources/settings_ids.h"
#include "screenshot.h"

namespace {

enum class Act { Shoot, Click, PickLine, PressF1, OpenEditor, ChooseTab, SystemCommand };

struct Step {
    const char* caption;  // the active window's caption begins so
    Act act;
    int id = 0;           // the control clicked, or the list a line is picked in
    int line = 0;
    const char* picture = nullptr;  // or the template OpenEditor opens
};

Step Shoot(const char* caption, const char* picture) { return {caption, Act::Shoot, 0, 0, picture}; }
Step Click(const char* caption, int id) { return {caption, Act::Click, id}; }
Step Pick(const char* caption, int list, int line) { return {caption, Act::PickLine, list, line}; }
Step F1(const char* caption) { return {caption, Act::PressF1}; }
// An item of the window's system menu, chosen as a user chooses it.
Step SystemMenu(const char* caption, int command) { return {caption, Act::SystemCommand, command}; }
// A click on a letter tab of the Phone Book, which also moves the focus off the buttons.
Step Tab(int id) { return {"Phone Book", Act::ChooseTab, id}; }
// The library shows the editor's CGA variants on a screen at most 200 pixels high, too low
// to see them whole: the same template opened as the Phone Book opens the editor, over the
// Phone Book, right after the editor of the same mode.
Step OpenEditor(const char* templateName) { return {"Phone Book", Act::OpenEditor, 0, 0, templateName}; }

void Append(std::vector<Step>& steps, std::initializer_list<Step> more)
{
    steps.insert(steps.end(), more);
}

// A line deleted with the Phone Book's Delete, the question answered Yes.
void DeleteLine(std::vector<Step>& steps, int line)
{
    Append(steps, {Pick("Phone Book", IDC_PB_LIST, line), Click("Phone Book", IDC_PB_DELETE), Click("Phone Book", IDYES)});
}

// The Phone Book in one order, through Sort By as a user chooses it, then on a letter
// tab, as it looks in use.
void SortAndShoot(std::vector<Step>& steps, int line, int tab, const char* picture)
{
    Append(steps, {Click("Phone Book", IDC_PB_SORT), Pick("Sort By", IDC_SORTBY_LIST, line), Click("Sort By", IDOK),
                   Tab(tab), Shoot("Phone Book", picture)});
}

std::vector<Step> FullTour()
{
    std::vector<Step> steps;
    SortAndShoot(steps, 1, IDC_PB_TAB_IL, "phonebook");
    Append(steps, {Click("Phone Book", IDC_PB_SORT), Shoot("Sort By", "sort-by"), Click("Sort By", IDCANCEL)});
    SortAndShoot(steps, 1, IDC_PB_TAB_ST, "phonebook-name");
    SortAndShoot(steps, 2, IDC_PB_TAB_MO, "phonebook-company");
    SortAndShoot(steps, 0, IDC_PB_TAB_AD, nullptr);
    Append(steps, {Click("Phone Book", IDC_PB_SEARCH), Shoot("Search", "search"), Click("Search", IDCANCEL),
                   F1("Phone Book"), Shoot("Help", "help"), Click("Help", IDOK),
                   Click("Phone Book", IDC_PB_EDIT), Shoot("Edit Record", "edit-record"),
                   Click("Edit Record", IDC_ED_TERMINAL), Shoot("Terminal Settings", "terminal-settings"),
                   Click("Terminal Settings", IDCANCEL), Click("Edit Record", IDC_ED_STARTUP),
                   Shoot("Startup", "startup"), Click("Startup", IDCANCEL),
                   Click("Edit Record", IDC_ED_FILE_TRANSFERS), Shoot("Select Protocol", "select-protocol")});
    const struct {
        const char* caption;
        const char* picture;
    } protocols[] = {{"Ascii File Transfer Settings", "ascii-settings"},
                     {"Xmodem settings", "xmodem-settings"},
                     {"Ymodem settings", "ymodem-settings"},
                     {"Kermit Settings", "kermit-settings"},
                     {"Zmodem Settings", "zmodem-settings"}};
    for (int k = 0; k < 5; ++k)
        Append(steps, {Pick("Select Protocol", IDC_SP_LIST, k), Click("Select Protocol", IDC_SP_SETTINGS),
                       Shoot(protocols[k].caption, protocols[k].picture), Click(protocols[k].caption, IDCANCEL)});
    Append(steps, {Click("Select Protocol", IDCANCEL), Click("Edit Record", IDC_ED_FUNCTION_KEYS),
                   Shoot("Function Keys", "function-keys"), Click("Function Keys", IDCANCEL),
                   Click("Edit Record", IDCANCEL), OpenEditor("EditCga"), Shoot("Edit Record", "edit-record-cga"),
                   Click("Edit Record", IDCANCEL), Click("Phone Book", IDC_PB_ADD), Shoot("Add Record", "add-record"),
                   Click("Add Record", IDCANCEL), OpenEditor("NewCga"), Shoot("Add Record", "add-record-cga"),
                   Click("Add Record", IDCANCEL)});
    // Last, as it takes entries out of the book: BAKERT, then COLLINS, which took line 6.
    DeleteLine(steps, 3);
    DeleteLine(steps, 6);
    Append(steps, {SystemMenu("Phone Book", IDM_PB_RESTORE_DELETED), Pick("Restore Deleted Entries", IDC_RD_LIST, 1),
                   Shoot("Restore Deleted Entries", "restore-deleted"), Click("Restore Deleted Entries", IDCANCEL),
                   Click("Phone Book", IDCANCEL)});
    return steps;
}

std::vector<Step> tour;
size_t next = 0;
std::string folder;
DWORD lastProgress = 0;
bool failed = false;

std::string Caption(HWND window)
{
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A user's click on a line: the list notifies its owner as for a real click.
void PickLine(HWND list, int line)
{
    RECT item{};
    SendMessageA(list, LB_SETTOPINDEX, line, 0);
    SendMessageA(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&item));
    LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

bool Perform(const Step& step, HWND window)
{
    switch (step.act) {
    case Act::Shoot:
        if (!step.picture)
            return true;
        // Timer messages come after paint messages, but a child may still have an update due.
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return SaveWindowPicture(window, (folder + "\\" + step.picture + ".bmp").c_str());
    case Act::Click: {
        HWND button = GetDlgItem(window, step.id);
        return button && PostMessageA(button, BM_CLICK, 0, 0);
    }
    case Act::PickLine: {
        HWND list = GetDlgItem(window, step.id);
        if (!list)
            return false;
        PickLine(list, step.line);
        return true;
    }
    case Act::OpenEditor:
        // The steps that follow run in this dialog's own loop, from the same timer.
        return DialogBoxParamA(GetModuleHandleA("marldex.dll"), step.picture, window, EDITDLGBOXPROC, 0) != -1;
    case Act::ChooseTab: {
        HWND tab = GetDlgItem(window, step.id);
        if (!tab)
            return false;
        RECT area{};
        GetClientRect(tab, &area);
        LPARAM at = MAKELPARAM(area.right / 2, area.bottom / 2);
        PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(tab, WM_LBUTTONUP, 0, at);
        return true;
    }
    case Act::SystemCommand:
        return PostMessageA(window, WM_SYSCOMMAND, step.id, 0);
    case Act::PressF1: {
        HWND target = GetFocus() ? GetFocus() : window;
        UINT scan = MapVirtualKeyA(VK_F1, MAPVK_VK_TO_VSC);
        PostMessageA(target, WM_KEYDOWN, VK_F1, 1 | (scan << 16));
        PostMessageA(target, WM_KEYUP, VK_F1, 1 | (scan << 16) | 0xC0000000u);
        return true;
    }
    }
    return false;
}

BOOL CALLBACK EndDialogs(HWND window, LPARAM)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (std::strcmp(className, "#32770") == 0)
        EndDialog(window, IDCANCEL);
    return TRUE;
}

// One step a tick, once its window is the active one; every modal loop dispatches it.
void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (failed) {
        EnumThreadWindows(GetCurrentThreadId(), EndDialogs, 0);
        return;
    }
    if (next >= tour.size())
        return;
    const Step& step = tour[next];
    HWND active = GetActiveWindow();
    // A dialog is active before its loop first goes idle and shows it.
    if (active && IsWindowVisible(active) && Caption(active).rfind(step.caption, 0) == 0) {
        ++next;
        lastProgress = GetTickCount();
        if (!Perform(step, active)) {
            std::fprintf(stderr, "gallery: step %zu in \"%s\" failed\n", next, step.caption);
            failed = true;
        }
        return;
    }
    if (GetTickCount() - lastProgress > 20000) {
        std::fprintf(stderr, "gallery: step %zu waited in vain for \"%s\"; \"%s\" is active\n", next + 1,
                     step.caption, Caption(active).c_str());
        failed = true;
    }
}

// The status window as a host fills it halfway through receiving a file.
void FillStatus(HWND dialog)
{
    const struct {
        int id;
        const char* text;
    } values[] = {{IDC_ZS_PROTOCOL, "Zmodem"},        {IDC_ZS_STATUS, "Receiving"},
                  {IDC_ZS_FILE_NUMBER, "2 of 3"},     {IDC_ZS_FILE_NAME, "PHONES.CSV"},
                  {IDC_ZS_FILE_SIZE, "48,640"},       {IDC_ZS_BLOCK_CHECK, "CRC-32"},
                  {IDC_ZS_BYTES_LEFT, "20,480"},      {IDC_ZS_BYTES_TRANSFERRED, "28,160"},
                  {IDC_ZS_TRANSFER_TIME, "00:00:12"}, {IDC_ZS_CORRECTIONS, "1"},
                  {IDC_ZS_ERRORS, "0"}};
    for (const auto& value : values)
        SetDlgItemTextA(dialog, value.id, value.text);
}

INT_PTR CALLBACK StatusWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        FillStatus(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// Two templates that no routine of the library opens: the host's own to show.
void ShootUnopened()
{
    HMODULE library = GetModuleHandleA("marldex.dll");
    tour = {Shoot("File Transfers", "file-transfers"), Click("File Transfers", IDCANCEL)};
    next = 0;
    lastProgress = GetTickCount();
    DialogBoxParamA(library, "FileTransfers", nullptr, FILETRANSFERSDLGBOXPROC, 0);
    tour = {Shoot("Zmodem File Transfer Status", "zmodem-status"), Click("Zmodem File Transfer Status", IDCANCEL)};
    next = 0;
    lastProgress = GetTickCount();
    DialogBoxParamA(library, "ZmodemStatus", nullptr, StatusWindowProc, 0);
}

}  // namespace

int main(int count, char** arguments)
{
    if (count != 3) {
        std::fputs("usage: gallery.exe FOLDER PHONEBOOK\n", stderr);
        return 2;
    }
    folder = arguments[1];
    tour = FullTour();
    lastProgress = GetTickCount();
    UINT_PTR timer = SetTimer(nullptr, 0, 50, OnTick);
    PhoneBookRecord record{};
    int result = SELECTPHONEBOOKENTRY(&record, nullptr, arguments[2]);
    if (!failed && next == tour.size())
        ShootUnopened();
    KillTimer(nullptr, timer);
    if (failed || next != tour.size()) {
        std::fprintf(stderr, "gallery: stopped after %zu of %zu steps (the Phone Book gave %d)\n", next, tour.size(), result);
        return 1;
    }
    return 0;
}
