// The "Terminal Settings" dialog driven as a user drives it: its emulation list, the
// filter flags and the break time written into the working record.
#include <cstring>

#include "marldex.h"
#include "resources/settings_ids.h"
#include "settings_fixture.h"
#include "test_paths.h"

namespace {

// Drives the Terminal Settings dialog through its list, check boxes and break time, and checks how
// each comes back in workingRecord. Tests fill the record and the module directory, describe the
// user's steps in a DialogScript, and then call RunTerminal, which returns the button that closed
// the dialog. OK is expected to write the fields back, Cancel to leave the record as it was. Tests
// with a table of cases run the dialog once per row and set the field again each time.
constexpr const char* kCaption = "Terminal Settings";

class TerminalTest : public SettingsTest {
protected:
    // The template name differs in case from the TERMINALSETTINGS of the template tests; Windows
    // ignores case in resource names.
    INT_PTR RunTerminal(DialogScript& script) { return Run("TerminalSettings", TERMINALDLGBOXPROC, script); }
};

// Fills the whole field, so nothing of an earlier name stays behind: "vt" gives two letters and 15
// zero bytes. A name of 17 or more characters fills all 17 bytes and leaves no terminator, which
// one test relies on. The array reference keeps sizeof at 17 and refuses a field of another size.
void SetName(char (&field)[17], const char* name)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, std::strlen(name) < sizeof field ? std::strlen(name) : sizeof field);
}

}  // namespace

TEST_F(TerminalTest, listsTtyFirstThenTheStorableEmulationFiles)
{
    // A 17-character name cannot be stored; a 16-character one can.
    AddFiles({"vt100.emu", "Zeta.emu", "ansi.emu", "beta.emu", "sixteen_char.emu", "seventeen_chr.emu", "readme.txt"});
    // A directory whose name fits the pattern must not be listed as an emulation file.
    CreateDirectoryA((TestFolder() + "folder.emu").c_str(), nullptr);
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            // Zeta.emu comes last because case is ignored; by byte value its capital would put it
            // before ansi.emu.
            EXPECT_EQ(dialog.Items(IDC_TERM_EMULATION),
                      (Items{"TTY", "ansi.emu", "beta.emu", "sixteen_char.emu", "vt100.emu", "Zeta.emu"}));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(RunTerminal(script), IDCANCEL);
}

TEST_F(TerminalTest, withoutEmulationFilesOffersOnlyTty)
{
    AddFiles({"ansi.em", "script.SCP"});
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(dialog.Items(IDC_TERM_EMULATION), Items{"TTY"});
            EXPECT_EQ(dialog.Selection(IDC_TERM_EMULATION), 0);
        })
        .Click(IDOK);
    // Building the script runs nothing, so the record can still be set here, just before the
    // dialog opens.
    SetName(workingRecord.emulationFile, "");
    EXPECT_EQ(RunTerminal(script), IDOK);
    EXPECT_STREQ(workingRecord.emulationFile, "");
}

// The stored name selects the first listed entry it begins, ignoring case; OK stores
// that entry's full name, or the empty text for "TTY".
TEST_F(TerminalTest, theStoredNameSelectsItsEntryAndOkStoresTheListedName)
{
    AddFiles({"ansi.emu", "vt100.emu", "vt220.emu", "Zeta.emu", "sixteen_char.emu"});
    // "vt" begins both vt100.emu and vt220.emu, and the first one listed wins. In the last row the
    // X is the seventeenth byte and sits where the terminator would be, so only the first sixteen
    // characters are expected to count.
    const struct {
        const char* stored;
        const char* shown;
        const char* kept;
    } cases[] = {
        {"", "TTY", ""},
        {"vt", "vt100.emu", "vt100.emu"},
        {"VT220", "vt220.emu", "vt220.emu"},
        {"zeta.emu", "Zeta.emu", "Zeta.emu"},
        {"missing.emu", "TTY", ""},
        // A field without its terminator is read up to its size.
        {"sixteen_char.emuX", "sixteen_char.emu", "sixteen_char.emu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        SetName(workingRecord.emulationFile, c.stored);
        DialogScript script;
        script.WaitFor(kCaption)
            .Inspect([&](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_TERM_EMULATION), c.shown); })
            .Click(IDOK);
        EXPECT_EQ(RunTerminal(script), IDOK);
        // The length is bounded by the field's 17 bytes, so a name left without a terminator is
        // not read past its end.
        EXPECT_EQ(std::string(workingRecord.emulationFile, strnlen(workingRecord.emulationFile, 17)), c.kept);
    }
}

TEST_F(TerminalTest, pickingTtyOrAFileStoresIt)
{
    AddFiles({"ansi.emu", "vt100.emu"});
    SetName(workingRecord.emulationFile, "ansi.emu");
    DialogScript script;
    script.WaitFor(kCaption).PickItem(IDC_TERM_EMULATION, "vt100.emu").Click(IDOK);
    EXPECT_EQ(RunTerminal(script), IDOK);
    EXPECT_STREQ(workingRecord.emulationFile, "vt100.emu");

    DialogScript toTty;
    // Picks by position: TTY is entry 0. The record still holds vt100.emu from the first run, so
    // the empty text must come from this one.
    toTty.WaitFor(kCaption).PickItem(IDC_TERM_EMULATION, 0).Click(IDOK);
    EXPECT_EQ(RunTerminal(toTty), IDOK);
    EXPECT_STREQ(workingRecord.emulationFile, "");
}

TEST_F(TerminalTest, okStoresTheFlagsAsTicked)
{
    // The flags start as 1, 0, 1, 0. One click turns each of the first three over; three clicks
    // take the input filter from 0 through 1 and 0 to 1, which shows that a click toggles and does
    // not just set.
    workingRecord.convertUpperCase = 1;
    workingRecord.localEcho = 0;
    workingRecord.autoLinefeed = 1;
    workingRecord.inputFilter = 0;
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_TRUE(dialog.IsChecked(IDC_TERM_UPPER_CASE));
            EXPECT_FALSE(dialog.IsChecked(IDC_TERM_LOCAL_ECHO));
            EXPECT_TRUE(dialog.IsChecked(IDC_TERM_AUTO_LINEFEED));
            EXPECT_FALSE(dialog.IsChecked(IDC_TERM_INPUT_FILTER));
        })
        .Click(IDC_TERM_UPPER_CASE)
        .Click(IDC_TERM_LOCAL_ECHO)
        .Click(IDC_TERM_AUTO_LINEFEED)
        .Click(IDC_TERM_INPUT_FILTER)
        .Click(IDC_TERM_INPUT_FILTER)
        .Click(IDC_TERM_INPUT_FILTER)
        .Click(IDOK);
    EXPECT_EQ(RunTerminal(script), IDOK);
    EXPECT_EQ(workingRecord.convertUpperCase, 0);
    EXPECT_EQ(workingRecord.localEcho, 1);
    EXPECT_EQ(workingRecord.autoLinefeed, 0);
    EXPECT_EQ(workingRecord.inputFilter, 1);
}

// Only a 16-bit unsigned number replaces the stored break time.
TEST_F(TerminalTest, okKeepsABreakTimeThatDoesNotRead)
{
    // 65535 is the largest value that fits; 65536 must be refused, not wrapped to 0, and "-5" must
    // not turn into 65531. A refused text still lets OK close the dialog.
    const struct {
        const char* typed;
        uint16_t stored;
    } cases[] = {
        {"0", 0}, {"65535", 65535}, {"120", 120}, {"65536", 40}, {"abc", 40}, {"", 40}, {"-5", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // Set again for each row, since an accepted number such as 120 would otherwise be what the
        // next dialog shows.
        workingRecord.breakTime = 40;
        DialogScript script;
        script.WaitFor(kCaption)
            .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_TERM_BREAK_TIME), "40"); })
            .SetText(IDC_TERM_BREAK_TIME, c.typed)
            .Click(IDOK);
        EXPECT_EQ(RunTerminal(script), IDOK);
        EXPECT_EQ(workingRecord.breakTime, c.stored);
    }
}

TEST_F(TerminalTest, aBreakTimeAbove32767ShowsUnsigned)
{
    // Taken as a signed 16-bit number, this would show as -1.
    workingRecord.breakTime = 65535;
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_TERM_BREAK_TIME), "65535"); })
        .Click(IDOK);
    EXPECT_EQ(RunTerminal(script), IDOK);
    EXPECT_EQ(workingRecord.breakTime, 65535);
}

TEST_F(TerminalTest, cancelKeepsEveryField)
{
    AddFiles({"ansi.emu", "vt100.emu"});
    // No such file is listed, so the dialog shows TTY before anything is picked.
    SetName(workingRecord.emulationFile, "gone.emu");
    workingRecord.convertUpperCase = 0;
    workingRecord.localEcho = 1;
    workingRecord.autoLinefeed = 0;
    workingRecord.inputFilter = 1;
    workingRecord.breakTime = 40;
    PhoneBookRecord before = workingRecord;
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_TERM_EMULATION), "TTY"); })
        .Click(IDC_TERM_UPPER_CASE)
        .Click(IDC_TERM_LOCAL_ECHO)
        .Click(IDC_TERM_AUTO_LINEFEED)
        .Click(IDC_TERM_INPUT_FILTER)
        .PickItem(IDC_TERM_EMULATION, "vt100.emu")
        .SetText(IDC_TERM_BREAK_TIME, "7")
        .Click(IDCANCEL);
    EXPECT_EQ(RunTerminal(script), IDCANCEL);
    // Compares the whole record, so a change to a field that the dialog does not show would be
    // noticed too.
    EXPECT_EQ(std::memcmp(&workingRecord, &before, sizeof before), 0);
}
