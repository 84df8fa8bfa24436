// "Select Protocol" driven as a user drives it: which protocol it starts on, the settings
// texts it keeps per protocol while open, and what OK, Cancel and a double click write.
#include <cstring>

#include "protocol_fixture.h"

namespace {

// Plays whole sessions in the protocol list and its nested settings dialogs, then checks the
// working record. Current puts a protocol name and settings text into the record, the script acts
// on the dialogs, and RunSelectProtocol returns how the list was closed. WaitFor marks each change
// of dialog, so a script names the caption it expects after opening or closing a settings dialog.
// List lines count from 0 in the order ASCII, Xmodem, Ymodem, Kermit, Zmodem.
constexpr const char* kCaption = "Select Protocol";
constexpr char kKermitDefaultText[] = "04000d0020230101010f04000d002023010a0120B0101111";
// The 04 at position 8 selects the 4K window, which differs from the Zmodem default and so shows
// that this text was really used.
constexpr char kZmodemText[] = "00100342040400";

class SelectProtocolTest : public ProtocolTest {
protected:
    // lstrcpynA writes no further than the terminator, so the name is zeroed first to clear what a
    // longer earlier name would leave behind it. Both copies are cut to the size of their field.
    void Current(const char* name, const char* settings)
    {
        std::memset(workingRecord.protocolName, 0, sizeof workingRecord.protocolName);
        lstrcpynA(workingRecord.protocolName, name, sizeof workingRecord.protocolName);
        lstrcpynA(workingRecord.protocolSettings, settings, sizeof workingRecord.protocolSettings);
    }
};

}  // namespace

TEST_F(SelectProtocolTest, startsOnTheFirstProtocolTheNameBeginsAndOkWritesItsSpelling)
{
    // The match ignores case and accepts a shortened name: Ker finds Kermit and x finds Xmodem,
    // while Zmodem2 is longer than any entry and finds none. Without a match, or with an empty
    // name, the list starts on ASCII and the old settings are dropped. On a match they are kept as
    // they are, even a Zmodem text under Kermit.
    const struct {
        const char* name;
        int line;
        const char* writtenName;
        const char* writtenSettings;
    } cases[] = {
        {"ZMODEM", 4, "Zmodem", kZmodemText},  {"kermit", 3, "Kermit", kZmodemText},
        {"Ker", 3, "Kermit", kZmodemText},     {"x", 1, "Xmodem", kZmodemText},
        {"Telnet", 0, "ASCII", ""},            {"", 0, "ASCII", ""},
        {"Zmodem2", 0, "ASCII", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Current(c.name, kZmodemText);
        DialogScript script;
        script.WaitFor(kCaption)
            .Inspect([&](const DialogView& dialog) {
                EXPECT_EQ(dialog.Items(IDC_SP_LIST),
                          (std::vector<std::string>{"ASCII", "Xmodem", "Ymodem", "Kermit", "Zmodem"}));
                EXPECT_EQ(dialog.Selection(IDC_SP_LIST), c.line);
                EXPECT_TRUE(dialog.IsEnabled(IDC_SP_SETTINGS));
                EXPECT_EQ(HelpContext(dialog), 5260u);
            })
            .Click(IDOK);
        EXPECT_EQ(RunSelectProtocol(script), IDOK);
        EXPECT_STREQ(workingRecord.protocolName, c.writtenName);
        EXPECT_STREQ(workingRecord.protocolSettings, c.writtenSettings);
    }
}

TEST_F(SelectProtocolTest, anotherProtocolChosenWithoutItsSettingsWritesAnEmptyText)
{
    Current("Zmodem", kZmodemText);
    DialogScript script;
    script.WaitFor(kCaption).PickItem(IDC_SP_LIST, 3).Click(IDOK);
    EXPECT_EQ(RunSelectProtocol(script), IDOK);
    EXPECT_STREQ(workingRecord.protocolName, "Kermit");
    // Neither the Zmodem text nor Kermit's defaults are written; an empty text is what the
    // settings dialog shows as its defaults.
    EXPECT_STREQ(workingRecord.protocolSettings, "");
}

TEST_F(SelectProtocolTest, eachProtocolKeepsItsOwnSettingsWhileTheDialogIsOpen)
{
    Current("Zmodem", kZmodemText);
    DialogScript script;
    // Kermit's settings confirmed, then another protocol visited and Kermit's seen again.
    script.WaitFor(kCaption)
        .PickItem(IDC_SP_LIST, 3)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Kermit Settings")
        .SetText(IDC_KM_RECEIVE_TIMEOUT, "20")
        .Click(IDOK)
        .WaitFor(kCaption)
        .PickItem(IDC_SP_LIST, 4)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Zmodem Settings")
        .Inspect([](const DialogView& zmodem) { EXPECT_TRUE(zmodem.IsChecked(IDC_ZM_WINDOW_4K)); })
        .Click(IDCANCEL)
        .WaitFor(kCaption)
        .PickItem(IDC_SP_LIST, 3)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Kermit Settings")
        .Inspect([](const DialogView& kermit) { EXPECT_EQ(kermit.Text(IDC_KM_RECEIVE_TIMEOUT), "20"); })
        .Click(IDCANCEL)
        .WaitFor(kCaption)
        .Click(IDOK);
    EXPECT_EQ(RunSelectProtocol(script), IDOK);
    EXPECT_STREQ(workingRecord.protocolName, "Kermit");
    // The two literals join into one text of 48 characters. The timeout of 20 appears as 14 at
    // position 18, where the default has 0f.
    EXPECT_STREQ(workingRecord.protocolSettings, "04000d002023010101140400"
                                                 "0d002023010a0120B0101111");
}

TEST_F(SelectProtocolTest, okWritesOnlyTheSelectedProtocolsText)
{
    Current("Zmodem", kZmodemText);
    DialogScript script;
    // Kermit's OK leaves a confirmed text behind, so this would fail if the last confirmed text
    // were written instead of the selected protocol's.
    script.WaitFor(kCaption)
        .PickItem(IDC_SP_LIST, 3)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Kermit Settings")
        .Click(IDOK)
        .WaitFor(kCaption)
        .PickItem(IDC_SP_LIST, 4)
        .Click(IDOK);
    EXPECT_EQ(RunSelectProtocol(script), IDOK);
    EXPECT_STREQ(workingRecord.protocolName, "Zmodem");
    EXPECT_STREQ(workingRecord.protocolSettings, kZmodemText);
}

TEST_F(SelectProtocolTest, cancellingASettingsDialogKeepsThatProtocolsText)
{
    Current("Kermit", "");
    DialogScript script;
    // The first visit turns the empty text into the full defaults. The second types 99 and is
    // cancelled, so the send timeout must still be 0a and not 63.
    script.WaitFor(kCaption)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Kermit Settings")
        .Click(IDOK)
        .WaitFor(kCaption)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Kermit Settings")
        .SetText(IDC_KM_SEND_TIMEOUT, "99")
        .Click(IDCANCEL)
        .WaitFor(kCaption)
        .Click(IDOK);
    EXPECT_EQ(RunSelectProtocol(script), IDOK);
    EXPECT_STREQ(workingRecord.protocolSettings, kKermitDefaultText);
}

TEST_F(SelectProtocolTest, cancelWritesNothingEvenAfterConfirmedSettings)
{
    Current("Xmodem", "1,1,");
    // The copy is taken after Current, and memcmp compares the whole record, so a change to a
    // field not named here would show as well.
    PhoneBookRecord before = workingRecord;
    DialogScript script;
    script.WaitFor(kCaption)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Xmodem settings")
        .Click(IDC_XM_1K_G)
        .Click(IDOK)
        .WaitFor(kCaption)
        .PickItem(IDC_SP_LIST, 2)
        .Click(IDCANCEL);
    EXPECT_EQ(RunSelectProtocol(script), IDCANCEL);
    EXPECT_EQ(std::memcmp(&workingRecord, &before, sizeof before), 0);
}

TEST_F(SelectProtocolTest, aDoubleClickActsAsOk)
{
    Current("Zmodem", kZmodemText);
    DialogScript script;
    // No click on OK follows: the double click both selects Xmodem and ends the dialog with IDOK.
    script.WaitFor(kCaption).DoubleClickItem(IDC_SP_LIST, 1);
    EXPECT_EQ(RunSelectProtocol(script), IDOK);
    EXPECT_STREQ(workingRecord.protocolName, "Xmodem");
    EXPECT_STREQ(workingRecord.protocolSettings, "");
}

// The ASCII words and automatic downloading live in the record, not in the text.
TEST_F(SelectProtocolTest, asciiAndZmodemWordsStandWhenSelectProtocolIsCancelled)
{
    Current("ASCII", "");
    // Both words are set beforehand so that each click has a known result, 0 to 1 and 1 to 0. They
    // are written by the OK of the settings dialogs, which is why the later Cancel does not undo
    // them.
    workingRecord.asciiOutputFilter = 0;
    workingRecord.autoZmodemDownload = 1;
    DialogScript script;
    script.WaitFor(kCaption)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Ascii File Transfer Settings")
        .Click(IDC_AS_OUTPUT_FILTER)
        .Click(IDOK)
        .WaitFor(kCaption)
        .PickItem(IDC_SP_LIST, 4)
        .Click(IDC_SP_SETTINGS)
        .WaitFor("Zmodem Settings")
        .Click(IDC_ZM_AUTO_DOWNLOAD)
        .Click(IDOK)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(RunSelectProtocol(script), IDCANCEL);
    EXPECT_EQ(workingRecord.asciiOutputFilter, 1);
    EXPECT_EQ(workingRecord.autoZmodemDownload, 0);
    EXPECT_STREQ(workingRecord.protocolName, "ASCII");
}

TEST_F(SelectProtocolTest, eachProtocolOpensItsOwnSettingsDialogWithItsHelp)
{
    // The help numbers do not follow the list: Zmodem has 5280 and Kermit 5285.
    const struct {
        int line;
        const char* caption;
        UINT_PTR help;
    } cases[] = {
        {0, "Ascii File Transfer Settings", 5265}, {1, "Xmodem settings", 5270}, {2, "Ymodem settings", 5275},
        {3, "Kermit Settings", 5285},              {4, "Zmodem Settings", 5280},
    };
    Current("ASCII", "");
    DialogScript script;
    script.WaitFor(kCaption);
    // One script visits all five dialogs and is played only after this loop. The lambdas refer to
    // elements of cases, which live until the test ends; a loop variable holding a copy of the row
    // would be gone by then.
    for (const auto& c : cases) {
        script.PickItem(IDC_SP_LIST, c.line)
            .Click(IDC_SP_SETTINGS)
            .WaitFor(c.caption)
            .Inspect([&c](const DialogView& settings) { EXPECT_EQ(HelpContext(settings), c.help) << c.caption; })
            .Click(IDCANCEL)
            .WaitFor(kCaption);
    }
    script.Click(IDCANCEL);
    EXPECT_EQ(RunSelectProtocol(script), IDCANCEL);
}

TEST(ProtocolSettingsDialogs, anIndexWithoutADialogOpensNothing)
{
    InitLibrary(GetModuleHandleA(nullptr));
    EXPECT_EQ(RunProtocolSettingsDialog(5, nullptr), 0);
    EXPECT_EQ(RunProtocolSettingsDialog(-1, nullptr), 0);
}
