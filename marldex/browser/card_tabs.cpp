// The card index tabs "A-D" to "X-Z" above the entry list: window class "ctitle".
#include "browser/browser.h"
#include "core/module_state.h"
#include "dirstore.h"
#include "marldex.h"
#include "resources/browser_ids.h"

WORD selectedTab;
HWND selectedTabWindow;

namespace {

void OnClick(HWND tab)
{
    if (!JumpToTab(tab))
        return;
    if (selectedTabWindow)
        InvalidateRect(selectedTabWindow, nullptr, TRUE);
    selectedTab = static_cast<WORD>(GetDlgCtrlID(tab));
    selectedTabWindow = tab;
    InvalidateRect(tab, nullptr, TRUE);
}

bool IsCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Whether a line's first character, a to z taken as A to Z, lies in the tab's range.
bool InRange(const char* range, char first)
{
    char c = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
    return range[0] <= c && c <= range[2];
}

char FirstCharacter(HWND list, LRESULT line)
{
    char text[kListLineSize] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, line, 0) < kListLineSize)
        SendMessageA(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text));
    return text[0];
}

// In letter order the lines of a range of letters are one run; a binary search finds where
// lines reach the range's first letter, and that line begins the run if it is in the range.
LRESULT FirstLineByLetterOrder(HWND list, const char* range)
{
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    LRESULT begin = 0, end = count;
    int first = LetterRank(range[0]);
    while (begin < end) {
        LRESULT middle = begin + (end - begin) / 2;
        if (LetterRank(FirstCharacter(list, middle)) < first)
            begin = middle + 1;
        else
            end = middle;
    }
    return begin < count && InRange(range, FirstCharacter(list, begin)) ? begin : LB_ERR;
}

// In any other order the list box's own prefix search, which ignores case, reads the list once
// for each character of the range. Wine's also takes "[x" for "x": such lines are passed over.
LRESULT FirstLineByPrefix(HWND list, const char* range)
{
    LRESULT line = LB_ERR;
    for (int c = range[0]; range[0] && c <= range[2]; ++c) {
        if (c >= 'a' && c <= 'z')
            continue;  // an upper-cased first character is never a lower-case letter
        const char prefix[2] = {static_cast<char>(c), '\0'};
        auto text = reinterpret_cast<LPARAM>(prefix);
        LRESULT found = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), text);
        while (found != LB_ERR && !InRange(range, FirstCharacter(list, found))) {
            LRESULT next = SendMessageA(list, LB_FINDSTRING, found, text);
            found = next > found ? next : LB_ERR;  // it wrapped round: no line after this one
        }
        if (found != LB_ERR && (line == LB_ERR || found < line))
            line = found;
    }
    return line;
}

void DrawEdge(HDC context, COLORREF colour, const POINT* points, int count)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(context, pen);
    for (int i = 0; i < count; ++i)
        LineTo(context, points[i].x, points[i].y);
    SelectObject(context, old);
    DeleteObject(pen);
}

}  // namespace

void RegisterCardTabClass()
{
    WNDCLASSA tabClass{};
    tabClass.style = CS_HREDRAW | CS_VREDRAW;
    tabClass.lpfnWndProc = CARDWNDPROC;
    tabClass.hInstance = instanceHandle;
    tabClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    tabClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    tabClass.lpszClassName = CARD_TAB_CLASS;
    RegisterClassA(&tabClass);
}

void ForgetSelectedTabWindow()
{
    selectedTabWindow = nullptr;
}

LRESULT CALLBACK CARDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_COMMAND:
        return 0;
    case WM_PAINT:
        PaintCardTab(window);
        return 0;
    case WM_SETFOCUS:
        if (selectedTab == 0)
            OnClick(window);
        return 0;
    case WM_LBUTTONDOWN:
        OnClick(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

WORD JumpToTab(HWND tab)
{
    char range[4] = "";
    GetWindowTextA(tab, range, sizeof range);
    HWND list = GetDlgItem(phoneBookDialog, IDC_PB_LIST);
    LRESULT line = IsCapital(range[0]) && IsCapital(range[2]) && LinesInLetterOrder()
                       ? FirstLineByLetterOrder(list, range)
                       : FirstLineByPrefix(list, range);
    if (line == LB_ERR)
        return 0;
    SendMessageA(list, LB_SETCURSEL, line, 0);
    WORD status = GETPHONEBOOKENTRY(phoneBookPath, static_cast<DWORD>(line + 1), &workingRecord, ListTag());
    if (status == DIRSTORE_CHANGED_ELSEWHERE) {
        BringListUpToDate(phoneBookDialog);
        return 1;
    }
    SHOWPHONEBOOKERRORMESSAGE(phoneBookDialog, status);
    if (status != 0)
        return 1;
    LoadCurrentEntry(phoneBookDialog);
    SetFocus(list);
    return 1;
}

void PaintCardTab(HWND tab)
{
    int id = GetDlgCtrlID(tab);
    PAINTSTRUCT paint;
    HDC context = BeginPaint(tab, &paint);
    RECT client;
    GetClientRect(tab, &client);
    const int r = client.right;
    const int b = client.bottom;

    HGDIOBJ oldFont = SelectObject(context, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(context, &metrics);
    const int w = metrics.tmAveCharWidth + 2;
    FillRect(context, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));

    bool highlighted = id == selectedTab;
    HGDIOBJ oldBrush;
    COLORREF shadow, face;
    if (highlighted) {
        selectedTabWindow = tab;
        oldBrush = SelectObject(context, GetStockObject(LTGRAY_BRUSH));
        shadow = GetSysColor(COLOR_BTNSHADOW);
        face = GetSysColor(COLOR_BTNFACE);
        SetTextColor(context, RGB(0, 0, 0));
    } else {
        oldBrush = SelectObject(context, GetStockObject(GRAY_BRUSH));
        shadow = RGB(0, 0, 0);
        face = RGB(255, 255, 255);
        SetTextColor(context, RGB(255, 255, 255));
    }

    HGDIOBJ oldPen = SelectObject(context, GetStockObject(WHITE_PEN));
    const POINT outline[] = {{0, b - 1}, {w - 3, 2}, {w, 0}, {r - w - 1, 0}, {r - w + 2, 2}, {r - 1, b - 1}};
    Polygon(context, outline, 6);
    SelectObject(context, oldPen);

    // The right edge in the shadow colour, then the bottom edge back to the left.
    MoveToEx(context, r - w - 1, 0, nullptr);
    const POINT rightEdge[] = {{r - w + 2, 2}, {r - 1, b - 1}, {r - 2, b - 1}};
    DrawEdge(context, shadow, rightEdge, highlighted ? 3 : 2);
    const POINT bottomEdge[] = {{0, b - 1}};
    DrawEdge(context, face, bottomEdge, 1);

    SetBkMode(context, TRANSPARENT);
    char text[4] = "";
    GetWindowTextA(tab, text, sizeof text);
    DrawTextA(context, text, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);

    SelectObject(context, oldBrush);
    SelectObject(context, oldFont);
    EndPaint(tab, &paint);
}
