// The protocol templates as the real DLL holds them: every control's id, class, style and
// text in tab order, the sizes, nothing overlapping or cut off.
#include <gtest/gtest.h>

#include "resources/protocol_ids.h"
#include "template_check.h"

namespace {

// Describes the six protocol dialog templates as data and hands them to ExpectTemplates in a
// single test. The style constants name the combinations that recur, the shared OK and Cancel
// entries are built from them, and kTemplates puts everything together, one entry per dialog. The
// order of the controls matters, since a dialog's Tab order and its groups follow the order in the
// template. A change to a dialog resource therefore needs the same change here.
constexpr DWORD kTab = WS_TABSTOP;
// WS_GROUP on the box ends the group before it, so the arrow keys do not run on from one set of
// radio buttons into the next.
constexpr DWORD kGroupBox = BS_GROUPBOX | WS_GROUP;
// BS_CHECKBOX does not toggle by itself, unlike BS_AUTOCHECKBOX: the dialog procedure has to set
// the mark on each click.
constexpr DWORD kCheck = BS_CHECKBOX | WS_TABSTOP;
// There is no tab stop here, because Tab enters a group once and the arrow keys move within it.
// The plain style also leaves it to the dialog procedure to clear the other buttons.
constexpr DWORD kRadio = BS_RADIOBUTTON;
// The first button opens the group and carries its tab stop; the kRadio entries that follow belong
// to it until the next control with WS_GROUP.
constexpr DWORD kFirstRadio = BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP;
// ES_AUTOHSCROLL lets the text scroll, so an entry may be longer than the edit is wide.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// In a dialog that ends with radio buttons, OK needs WS_GROUP to close their group; otherwise the
// arrow keys would go on to the buttons.
constexpr DWORD kOkAfterGroup = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;

const ExpectedControl kOk = {IDOK, "Button", BS_DEFPUSHBUTTON | kTab, "&OK", {}};
const ExpectedControl kOkClosingGroup = {IDOK, "Button", kOkAfterGroup, "&OK", {}};
const ExpectedControl kCancel = {IDCANCEL, "Button", BS_PUSHBUTTON | kTab, "&Cancel", {}};

// Ids are given as numbers, which ties the templates to the values used in the other tests. -1
// marks labels and boxes that need no id; Kermit's labels 525 and 526 have one because they are
// enabled and disabled with the sliding window. Ids do not show the order: 508 follows 500, so Tab
// goes from the receive edit to the send edit. A label with an & must stand directly before its
// edit, as its key moves the focus to the next control that can take it. Resource names ignore
// case, so KermitSettings finds KERMITSETTINGS.
const std::vector<TemplateCase> kTemplates = {
    {{"SELECTPROTOCOL",
      "Select Protocol",
      {0, 0, 130, 80},
      {
          {200, "ListBox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | kTab, "", {}},
          {201, "Button", BS_PUSHBUTTON | kTab, "&Settings...", {}},
          kOk,
          kCancel,
      }},
     Places::ours, true},
    {{"XMODEMSETTINGS",
      "Xmodem settings",
      {0, 0, 142, 66},
      {
          {300, "Button", kFirstRadio, "Xmodem checksum", {}},
          {301, "Button", kRadio, "Xmodem CRC", {}},
          {302, "Button", kRadio, "Xmodem 1K", {}},
          {303, "Button", kRadio, "Xmodem 1K, G", {}},
          kOkClosingGroup,
          kCancel,
      }},
     Places::ours, true},
    {{"YMODEMSETTINGS",
      "Ymodem settings",
      {0, 0, 118, 51},
      {
          {400, "Button", kFirstRadio, "Ymodem &G", {}},
          {401, "Button", kRadio, "&Ymodem", {}},
          kOkClosingGroup,
          kCancel,
      }},
     Places::ours, true},
    {{"ASCIISETTINGS",
      "Ascii File Transfer Settings",
      {0, 0, 182, 160},
      {
          {600, "Button", kCheck, "Expand tabs", {}},
          {601, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "chars", {}},
          {602, "Button", kCheck, "Blank lines", {}},
          {612, "Button", kCheck, "Output filter (no LF in Send)", {}},
          {-1, "Button", kGroupBox, "Char delay", {}},
          {603, "Button", kFirstRadio, "Delay", {}},
          {609, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "1/100 second", {}},
          {604, "Button", kRadio, "Echo (wait for a char)", {}},
          {-1, "Button", kGroupBox, "Line delay", {}},
          {605, "Button", kFirstRadio, "Delay", {}},
          {610, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "1/100 second", {}},
          {606, "Button", kRadio, "Echo (wait for a line feed char)", {}},
          {607, "Button", kRadio, "Manual (wait for a key)", {}},
          {608, "Button", kRadio, "Char (wait for", {}},
          {611, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "char)", {}},
          kOkClosingGroup,
          kCancel,
      }},
     Places::ours, true},
    {{"KERMITSETTINGS",
      "Kermit Settings",
      {0, 0, 222, 168},
      {
          {-1, "Static", SS_LEFT, "Receive", {}},
          {-1, "Static", SS_LEFT, "Send", {}},
          {-1, "Static", SS_LEFT, "&Max packet size:", {}},
          {500, "Edit", kEdit, "", {}},
          {508, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "&End of line char:", {}},
          {501, "Edit", kEdit, "", {}},
          {509, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "&Pad char:", {}},
          {502, "Edit", kEdit, "", {}},
          {510, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "&Quote char:", {}},
          {503, "Edit", kEdit, "", {}},
          {511, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "Fi&rst packet char:", {}},
          {505, "Edit", kEdit, "", {}},
          {512, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "&Handshake char:", {}},
          {506, "Edit", kEdit, "", {}},
          {-1, "Static", SS_LEFT, "&Timeout:", {}},
          {507, "Edit", kEdit, "", {}},
          {513, "Edit", kEdit, "", {}},
          {515, "Button", kCheck, "&Long packet", {}},
          {516, "Button", kCheck, "F&ilename warn", {}},
          {514, "Button", kCheck, "&Need quote char", {}},
          {-1, "Button", kGroupBox, "&Window", {}},
          {525, "Static", SS_LEFT, "Size:", {}},
          {517, "Edit", kEdit, "", {}},
          {526, "Static", SS_LEFT, "Max size:", {}},
          {518, "Edit", kEdit, "", {}},
          {519, "Button", kCheck, "Sliding window", {}},
          {-1, "Button", kGroupBox, "Chec&k method", {}},
          {520, "Button", kFirstRadio, "1 Byte checksum", {}},
          {521, "Button", kRadio, "2 Byte CRC", {}},
          {522, "Button", kRadio, "3 Byte CRC", {}},
          {-1, "Button", kGroupBox, "&File type", {}},
          {523, "Button", kFirstRadio, "Text", {}},
          {524, "Button", kRadio, "Binary", {}},
          kOkClosingGroup,
          kCancel,
      }},
     Places::ours, true},
    {{"ZMODEMSETTINGS",
      "Zmodem Settings",
      {0, 0, 196, 118},
      {
          {700, "Button", kCheck, "&Auto downloading enable", {}},
          {701, "Button", kCheck, "&Resume interrupted file transfer", {}},
          {-1, "Button", kGroupBox, "&File transfer crash recovery", {}},
          {702, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | kTab, "", {}},
          {-1, "Button", kGroupBox, "File type", {}},
          {703, "Button", kFirstRadio, "&Hex", {}},
          {704, "Button", kRadio, "&Binary", {}},
          {-1, "Button", kGroupBox, "Error detection", {}},
          {705, "Button", kFirstRadio, "1&6-bit CRC", {}},
          {706, "Button", kRadio, "&32-bit CRC", {}},
          {-1, "Button", kGroupBox, "Window size", {}},
          {707, "Button", kFirstRadio, "&Streaming", {}},
          {708, "Button", kRadio, "&1K Window", {}},
          {709, "Button", kRadio, "&2K Window", {}},
          {710, "Button", kRadio, "&4K Window", {}},
          kOkClosingGroup,
          kCancel,
      }},
     Places::ours, true},
};

}  // namespace

TEST(ProtocolTemplates, holdTheirControlsInTabOrderWithNoneOverlappingOrCutOff)
{
    ExpectTemplates(kTemplates);
}
