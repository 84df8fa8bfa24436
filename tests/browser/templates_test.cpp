// The browser's templates as the real DLL holds them: every control's id, class, style,
// text and place, in tab order.
#include <gtest/gtest.h>

#include "browser_test_ids.h"
#include "template_check.h"

namespace {

// The tabs, labels and frames go without this style, so the Tab key passes over them.
constexpr DWORD kTab = WS_TABSTOP;
// A group runs from one control with this style to the next. Add has it and so does the sort label
// 211, so the arrow keys move among the eight buttons from 101 to 2 and do not run on into the
// list.
constexpr DWORD kGroup = WS_GROUP;
// For the fields that show an entry's data. SS_NOPREFIX keeps an ampersand in a company or a name
// visible; without it the next letter would be underlined instead. The sort label leaves it out,
// because "Sor&t" needs its underline.
constexpr DWORD kValue = SS_LEFT | SS_NOPREFIX;
// For the ctitle tabs, whose rows name no style.
constexpr DWORD kNone = 0;

}  // namespace

// The order of the rows is checked as well as their content, because Windows takes the tab order
// from the order in the template. A label with a shortcut letter has to stand right before its
// control, as 211 does before the list 209: the letter moves the focus to the next control that
// can take it.
TEST(BrowserTemplates, holdTheirControlsInTabOrder)
{
    // Places are left, top, width and height in dialog units. The tabs touch: 7 + 29 = 36, 36 + 29
    // = 65, 65 + 30 = 95, up to 211 + 29 = 240. That is also the right edge of frame 226, 7 + 233,
    // and its top, 23, is the tabs' lower edge, 11 + 12. A change to one tab's width therefore
    // moves those after it. Ids are unique only within one template: 100 is the text field in
    // SEARCH and the list in SORTBY.
    ExpectTemplates({
        {{"PHONEBOOK",
          "Phone Book",
          {35, 39, 305, 199},
          {
              {101, "Button", BS_PUSHBUTTON | kGroup | kTab, "&Add...", {247, 23, 50, 14}},
              {102, "Button", BS_PUSHBUTTON | kTab, "&Edit...", {247, 42, 50, 14}},
              {103, "Button", BS_PUSHBUTTON | kTab, "&Search...", {247, 61, 50, 14}},
              {104, "Button", BS_PUSHBUTTON | kTab, "&Delete", {247, 80, 50, 14}},
              {105, "Button", BS_PUSHBUTTON | kTab, "So&rt...", {247, 99, 50, 14}},
              {106, "Button", BS_PUSHBUTTON | kTab, "Dia&l", {247, 118, 50, 14}},
              {1, "Button", BS_DEFPUSHBUTTON | kTab, "&OK", {247, 158, 50, 14}},
              {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {247, 177, 50, 14}},
              {211, "Static", SS_CENTER | kGroup, "Sor&t", {164, 35, 61, 8}},
              {209, "ListBox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | kTab, "",
               {162, 49, 64, 130}},
              {212, "Static", SS_LEFT, "Name:", {21, 50, 24, 8}},
              {214, "Static", SS_LEFT, "Company:", {21, 62, 46, 8}},
              {216, "Static", SS_LEFT, "Phone:", {20, 104, 26, 8}},
              {218, "Static", SS_LEFT, "Communications Parameters:", {20, 116, 104, 8}},
              {220, "Static", SS_LEFT, "Comments:", {20, 139, 45, 8}},
              {-1, "Static", SS_BLACKFRAME, "", {43, 50, 98, 12}},
              {223, "Static", SS_LEFT, "Current Record:", {21, 36, 59, 8}},
              {-1, "Static", SS_BLACKFRAME, "", {20, 73, 121, 28}},
              {-1, "Static", SS_BLACKFRAME, "", {44, 103, 97, 11}},
              {-1, "Static", SS_BLACKFRAME, "", {20, 127, 121, 12}},
              {-1, "Static", SS_BLACKFRAME, "", {20, 149, 121, 30}},
              {213, "Static", kValue, "", {46, 52, 92, 8}},
              {217, "Static", kValue, "", {46, 105, 92, 8}},
              {219, "Static", kValue, "", {22, 129, 117, 8}},
              {221, "Static", kValue, "", {21, 151, 118, 26}},
              {215, "Static", kValue, "", {21, 75, 118, 25}},
              {222, "Static", SS_BLACKFRAME, "", {73, 36, 68, 12}},
              {210, "Static", kValue, "", {75, 38, 64, 8}},
              {224, "Static", SS_GRAYFRAME, "", {155, 30, 80, 156}},
              {225, "Static", SS_GRAYFRAME, "", {12, 30, 137, 156}},
              {226, "Static", SS_WHITEFRAME, "", {7, 23, 233, 169}},
              {201, "ctitle", kNone, "A-D", {7, 11, 29, 12}},
              {202, "ctitle", kNone, "E-H", {36, 11, 29, 12}},
              {203, "ctitle", kNone, "I-L", {65, 11, 30, 12}},
              {204, "ctitle", kNone, "M-O", {95, 11, 29, 12}},
              {205, "ctitle", kNone, "P-R", {124, 11, 29, 12}},
              {206, "ctitle", kNone, "S-T", {153, 11, 29, 12}},
              {207, "ctitle", kNone, "U-W", {182, 11, 29, 12}},
              {208, "ctitle", kNone, "X-Z", {211, 11, 29, 12}},
          }},
         Places::given, false},
        {{"SEARCH",
          "Search",
          {10, 35, 136, 55},
          {
              {201, "Static", SS_LEFT, "&Record ID:", {9, 9, 37, 12}},
              {100, "Edit", ES_AUTOHSCROLL | WS_BORDER | kTab, "", {50, 9, 76, 12}},
              {1, "Button", BS_DEFPUSHBUTTON | kTab, "&OK", {20, 35, 40, 14}},
              {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {76, 35, 40, 14}},
          }},
         Places::given, false},
        {{"SORTBY",
          "Sort By",
          {78, 66, 108, 74},
          {
              {100, "ListBox", LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | kTab,
               "", {8, 9, 49, 59}},
              {1, "Button", BS_DEFPUSHBUTTON | kTab, "&OK", {65, 9, 35, 14}},
              {2, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {65, 28, 35, 14}},
          }},
         Places::given, false},
    });
}
