// The entry list of the Phone Book dialog and the panel that shows the current entry.
// List line i is always the entry at position i + 1 of the index the list was filled from.
#include <cstring>

#include "browser/browser.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "core/shared_dialogs.h"
#include "core/value_tables.h"
#include "dirstore.h"
#include "marldex.h"
#include "resources/browser_ids.h"
#include "resources/string_ids.h"

WORD widestLine;
RECT listRect;
char currentLineText[kListLineSize];

namespace {

constexpr int kPanelValues[] = {IDC_PB_NAME, IDC_PB_COMPANY, IDC_PB_PHONE, IDC_PB_PARAMETERS, IDC_PB_COMMENTS,
                                IDC_PB_RECORD_ID};

void ShowSortLabel(WORD mode)
{
    LoadStringA(instanceHandle, SortLabel(mode), scratchText, sizeof scratchText);
    SetDlgItemTextA(phoneBookDialog, IDC_PB_SORT_LABEL, scratchText);
}

// "first" or "first, second"; at most 50 characters.
void JoinLine(char* line, const char* first, const char* second)
{
    lstrcpynA(line, first, kListLineSize);
    if (second && second[0] != '\0') {
        size_t used = std::strlen(line);
        lstrcpynA(line + used, ", ", static_cast<int>(kListLineSize - used));
        used = std::strlen(line);
        lstrcpynA(line + used, second, static_cast<int>(kListLineSize - used));
    }
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A line is measured in the dialog's device context as it comes, no font selected.
struct LineMeasure {
    HDC context = nullptr;
    TEXTMETRICA metrics{};
    // Where each byte is one character, a line's width is the sum of its characters' widths,
    // exactly what GetTextExtent gives, at no call per line.
    bool byTable = false;
    INT widths[256]{};
};

bool OneBytePerCharacter(HDC context)
{
    CHARSETINFO charset{};
    CPINFO codePage{};
    auto id = static_cast<DWORD_PTR>(GetTextCharset(context));
    return TranslateCharsetInfo(reinterpret_cast<DWORD*>(id), &charset, TCI_SRCCHARSET) &&
           GetCPInfo(charset.ciACP, &codePage) && codePage.MaxCharSize == 1;
}

void OpenMeasure(LineMeasure& measure, bool byTable)
{
    measure.context = GetDC(phoneBookDialog);
    GetTextMetricsA(measure.context, &measure.metrics);
    measure.byTable = byTable && OneBytePerCharacter(measure.context) &&
                      GetCharWidth32A(measure.context, 0, 255, measure.widths);
}

void CloseMeasure(LineMeasure& measure)
{
    ReleaseDC(phoneBookDialog, measure.context);
    measure.context = nullptr;
}

WORD LineWidth(const LineMeasure& measure, const char* line)
{
    int width = 0;
    if (measure.byTable) {
        for (auto c = reinterpret_cast<const unsigned char*>(line); *c != 0; ++c)
            width += measure.widths[*c];
    } else {
        SIZE extent{};
        GetTextExtentPoint32A(measure.context, line, lstrlenA(line), &extent);
        width = extent.cx;
    }
    return static_cast<WORD>(width + measure.metrics.tmAveCharWidth);
}

// Set while FillEntryList runs, so that a line costs no look-up of the list and no device
// context of its own.
HWND fillList;
LineMeasure fillMeasure;

// Whether the lines added since the list was emptied came in letter order (LetterRank), and
// the rank of the last of them. Removing a line keeps the order.
BOOL lettersInOrder;
int lastLetterRank;

// During a fill the widest line is only noted: the list is told once, at the end, because
// each change of its extent repaints it.
void WidenListFor(const char* line)
{
    WORD width;
    if (fillList) {
        width = LineWidth(fillMeasure, line);
    } else {
        LineMeasure own;
        OpenMeasure(own, false);
        width = LineWidth(own, line);
        CloseMeasure(own);
    }
    auto listWidth = static_cast<unsigned>(listRect.right - listRect.left);
    if (width > widestLine && width > listWidth) {
        widestLine = width;
        if (!fillList)
            SendDlgItemMessageA(phoneBookDialog, IDC_PB_LIST, LB_SETHORIZONTALEXTENT, width, 0);
    }
}

// "2400/N/8/1"; a parity or stop-bits value of no table shows as "?".
void FormatParameters(const PhoneBookRecord& record, char* text)
{
    char baud[16];
    if (record.baudRate == 49664)
        lstrcpyA(baud, "115200");
    else
        wsprintfA(baud, "%u", static_cast<unsigned>(record.baudRate));
    const ValueTableEntry* parity = FindTableEntry(parityTable, record.parity);
    const ValueTableEntry* stop = FindTableEntry(stopBitsTable, record.stopBits);
    wsprintfA(text, "%s/%c/%u/%s", baud, parity ? parity->text[0] : '?', static_cast<unsigned>(record.dataBits),
              stop ? stop->text : "?");
}

// The number to dial: the first data number unless one was chosen already.
void ChooseDefaultPhone(const PhoneBookRecord& record)
{
    if (chosenPhoneIndex != kNoPhoneChosen)
        return;
    chosenPhoneIndex = 0;
    for (WORD i = 0; i < record.phoneCount && i < PHONEBOOK_MAX_PHONES; ++i) {
        if (record.phones[i].typeCode < 100) {
            chosenPhoneIndex = i;
            return;
        }
    }
}

void ShowField(int id, const char* text)
{
    SetDlgItemTextA(phoneBookDialog, id, text);
}

void ShowPanel(const PhoneBookRecord& record)
{
    char lastName[sizeof record.lastName];
    char firstName[sizeof record.firstName];
    CopyField(lastName, record.lastName);
    CopyField(firstName, record.firstName);
    char name[sizeof lastName + 2 + sizeof firstName];
    lstrcpyA(name, lastName);
    if (lastName[0] != '\0' && firstName[0] != '\0')
        lstrcatA(name, ", ");
    lstrcatA(name, firstName);
    ShowField(IDC_PB_NAME, name);

    char company[sizeof record.company];
    CopyField(company, record.company);
    ShowField(IDC_PB_COMPANY, company);

    ChooseDefaultPhone(record);
    // An index outside the table shows no number rather than reading past it.
    char number[sizeof record.phones[0].number] = "";
    if (chosenPhoneIndex < PHONEBOOK_MAX_PHONES)
        CopyField(number, record.phones[chosenPhoneIndex].number);
    ShowField(IDC_PB_PHONE, number);

    FormatParameters(record, scratchText);
    ShowField(IDC_PB_PARAMETERS, scratchText);
    char comments[sizeof record.comments];
    CopyField(comments, record.comments);
    ShowField(IDC_PB_COMMENTS, comments);
    char recordId[sizeof record.recordId];
    CopyField(recordId, record.recordId);
    ShowField(IDC_PB_RECORD_ID, recordId);
}

void HighlightTabFor(HWND dialog, const char* lineText)
{
    char c = UpperAscii(lineText[0]);
    for (int id = IDC_PB_TAB_FIRST; id <= IDC_PB_TAB_LAST; ++id) {
        HWND tab = GetDlgItem(dialog, id);
        char range[4] = "";
        GetWindowTextA(tab, range, sizeof range);
        if (range[0] <= c && c <= range[2]) {
            selectedTab = static_cast<WORD>(id);
            if (selectedTabWindow)
                InvalidateRect(selectedTabWindow, nullptr, TRUE);
            InvalidateRect(tab, nullptr, TRUE);
            return;
        }
    }
}

}  // namespace

UINT SortLabel(WORD mode)
{
    switch (mode) {
    case kSortByName:
        return IDS_SORT_LABEL_NAME;
    case kSortByCompany:
        return IDS_SORT_LABEL_COMPANY;
    default:
        return IDS_SORT_LABEL_RECORD_ID;
    }
}

const char* SortModeTag(WORD mode)
{
    switch (mode) {
    case kSortByName:
        return GETPHONEBOOKTAG(1);
    case kSortByCompany:
        return GETPHONEBOOKTAG(2);
    default:
        return GETPHONEBOOKTAG(0);
    }
}

void ListFields(WORD mode, const char** first, const char** second)
{
    *first = GETPHONEBOOKFIELD(0);
    *second = nullptr;
    if (mode == kSortByName) {
        *first = GETPHONEBOOKFIELD(1);
        *second = GETPHONEBOOKFIELD(2);
    } else if (mode == kSortByCompany) {
        *first = GETPHONEBOOKFIELD(3);
    }
}

WORD FillEntryList(HWND window, WORD mode)
{
    widestLine = 0;
    SendDlgItemMessageA(window, IDC_PB_LIST, LB_SETHORIZONTALEXTENT, 0, 0);
    const char* first;
    const char* second;
    ListFields(mode, &first, &second);
    ShowSortLabel(mode);
    HWND list = GetDlgItem(phoneBookDialog, IDC_PB_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    lettersInOrder = TRUE;
    lastLetterRank = 0;
    DWORD count = 0;
    if (GETNUMPHONEBOOKENTRIES(phoneBookPath, &count) == 0)
        SendMessageA(list, LB_INITSTORAGE, count, 0);

    // A large phone book fills faster when the list is drawn once, at the end.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    fillList = list;
    OpenMeasure(fillMeasure, true);
    WORD status = TELVANEENUMENTRIES(phoneBookPath, ENUMPHONEBOOKENTRYNAME, first, second, FillTag(mode));
    CloseMeasure(fillMeasure);
    fillList = nullptr;
    // The extent the list would have had after widening line by line: the widest line's.
    if (widestLine != 0)
        SendMessageA(list, LB_SETHORIZONTALEXTENT, widestLine, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);

    SHOWPHONEBOOKERRORMESSAGE(window, status);
    return status;
}

WORD WINAPI ENUMPHONEBOOKENTRYNAME(char* first, char* second, WORD flag)
{
    TrimTrailingSpaces(first);
    if (second)
        TrimTrailingSpaces(second);
    char line[kListLineSize];
    JoinLine(line, first, second);
    if (flag != 0)
        packAfterFill = 1;
    WidenListFor(line);
    HWND list = fillList ? fillList : GetDlgItem(phoneBookDialog, IDC_PB_LIST);
    LRESULT added = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    if (added == LB_ERR || added == LB_ERRSPACE) {
        ShowErrorMessage(phoneBookDialog, IDS_ENTRY_LIST_ADD_ERROR);
        return 1;
    }
    int rank = LetterRank(line[0]);
    if (rank < lastLetterRank)
        lettersInOrder = FALSE;
    lastLetterRank = rank;
    return 0;
}

bool InsertEntryLine(int index, char* first, char* second)
{
    TrimTrailingSpaces(first);
    if (second)
        TrimTrailingSpaces(second);
    char line[kListLineSize];
    JoinLine(line, first, second);
    WidenListFor(line);
    LRESULT added = SendDlgItemMessageA(phoneBookDialog, IDC_PB_LIST, LB_INSERTSTRING, index,
                                        reinterpret_cast<LPARAM>(line));
    return added != LB_ERR && added != LB_ERRSPACE;
}

int LetterRank(char first)
{
    char c = UpperAscii(first);
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    return static_cast<unsigned char>(c) < 'a' ? 0 : 27;
}

BOOL LinesInLetterOrder()
{
    return lettersInOrder;
}

void TrimTrailingSpaces(char* text)
{
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
}

BOOL LocateWorkingRecord(HWND dialog)
{
    char key[kListLineSize];
    if (sortMode == kSortByName) {
        char lastName[sizeof workingRecord.lastName];
        char firstName[sizeof workingRecord.firstName];
        CopyField(lastName, workingRecord.lastName);
        CopyField(firstName, workingRecord.firstName);
        JoinLine(key, lastName, firstName);
    } else if (sortMode == kSortByCompany) {
        CopyField(key, workingRecord.company);
    } else {
        CopyField(key, workingRecord.recordId);
    }

    HWND list = GetDlgItem(dialog, IDC_PB_LIST);
    if (SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(key)) == LB_ERR)
        return FALSE;
    // Lines equal to the key but for letter case are passed over until an exact one.
    for (auto line = SendMessageA(list, LB_GETCURSEL, 0, 0);; ++line) {
        char text[kListLineSize] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, line, 0) >= kListLineSize)
            return FALSE;
        SendMessageA(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text));
        TrimTrailingSpaces(text);
        if (lstrcmpiA(text, key) != 0)
            return FALSE;
        if (lstrcmpA(text, key) == 0)
            return TRUE;
        if (SendMessageA(list, LB_SETCURSEL, line + 1, 0) == LB_ERR)
            return FALSE;
    }
}

WORD LoadCurrentEntry(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PB_LIST);
    auto selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR) {
        ShowCurrentRecord(dialog, currentLineText);
        return 1;
    }
    WORD status = GETPHONEBOOKENTRY(phoneBookPath, static_cast<DWORD>(selection + 1), &workingRecord, ListTag());
    if (status == DIRSTORE_CHANGED_ELSEWHERE) {
        BringListUpToDate(dialog);
        return 1;
    }
    SHOWPHONEBOOKERRORMESSAGE(dialog, status);
    if (status != 0)
        return 1;
    if (SendMessageA(list, LB_GETTEXTLEN, selection, 0) < kListLineSize)
        SendMessageA(list, LB_GETTEXT, selection, reinterpret_cast<LPARAM>(currentLineText));
    ShowCurrentRecord(dialog, currentLineText);
    return 0;
}

void ShowCurrentRecord(HWND dialog, const char* lineText)
{
    ShowSortLabel(sortMode);
    if (SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_GETCOUNT, 0, 0) > 0) {
        ShowPanel(workingRecord);
    } else {
        for (int id : kPanelValues)
            ShowField(id, "  ");
    }
    HighlightTabFor(dialog, lineText);
}
