// The Function Keys dialog driven as a user drives it: what ends it with which result,
// what is written to the key files, and what the record's file name becomes.
#include "fkeys_fixture.h"

#include <functional>

#include "resources/fkeys_ids.h"

namespace {

// Rows count from 0 and each page reuses the same controls: row 4 is button 5 on the first page
// and button 11 on the second.
int Key(int row) { return IDC_FK_KEY_FIRST + row; }
int Label(int row) { return IDC_FK_LABEL_FIRST + row; }
int Command(int row) { return IDC_FK_COMMAND_FIRST + row; }
int Colour(int row) { return IDC_FK_COLOUR_FIRST + row; }

const char kCaption[] = "Function Keys";
const char kOpenError[] = "Error opening Function Keys File";
const char kSaveError[] = "Error saving Function Keys File";

// The end is one past the last selected character, so {0, 2} means that the whole of a two-letter
// name is selected.
std::pair<DWORD, DWORD> Selected(const DialogView& view, int id)
{
    DWORD start = 0, end = 0;
    SendMessageA(view.Control(id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// A key file as a user might have edited it: lower-case names, a colour of no button.
const char kHandWritten[] = "@FKKey1='f1'\n@FKLbl1='Dir'\n@FKClr1='255'\n@F1='dir'\n@FKClr2='8421504'\n";

}  // namespace

// Loading turns the file's f1 into F1, but neither that nor typing another file name counts as an
// edit. OK therefore has nothing to write and ends the dialog with the result of Cancel.
TEST_F(FunctionKeysDialogTest, opensWithTheRecordsKeysAndOkWithNothingDoneWritesNothing)
{
    Put("mine.key", kHandWritten);
    SetRecordFile("mine.key");
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& view) {
            for (int r = 0; r < kKeysPerPage; ++r) {
                EXPECT_EQ(view.Text(IDC_FK_NUMBER_FIRST + r), std::to_string(r + 1));
                EXPECT_EQ(view.Items(Colour(r)), (std::vector<std::string>{"Black", "Red", "Green", "Yellow", "Blue",
                                                                           "Magenta", "Cyan", "White"}));
            }
            EXPECT_EQ(view.Text(Key(0)), "F1");
            EXPECT_EQ(view.Text(Label(0)), "Dir");
            EXPECT_EQ(view.Text(Command(0)), "dir");
            // 255 is 0x0000FF, and a Windows colour keeps red in its low byte, so this is item 1,
            // Red.
            EXPECT_EQ(view.Selection(Colour(0)), 1);
            // 8421504 is 0x808080, a grey that none of the eight items has, so the list shows no
            // selection.
            EXPECT_EQ(view.Selection(Colour(1)), -1) << "a colour of no button";
            EXPECT_EQ(view.Selection(Colour(2)), 0) << "an empty button is black";
            EXPECT_TRUE(view.IsChecked(IDC_FK_PAGE_FIRST));
            EXPECT_FALSE(view.IsChecked(IDC_FK_PAGE_SECOND));
            EXPECT_EQ(view.Text(IDC_FK_FILE_NAME), "mine.key");
            EXPECT_TRUE(view.IsEnabled(IDC_FK_OPEN));
            EXPECT_TRUE(view.IsEnabled(IDC_FK_SAVE));
        })
        .SetText(IDC_FK_FILE_NAME, "other")
        .Click(IDOK);
    EXPECT_EQ(Run(script), IDCANCEL);
    // The hand-written file has bare line feeds and lower-case names, so even a rewrite with the
    // same keys would show here.
    EXPECT_EQ(Contents("mine.key"), kHandWritten);
    // The typed name is looked for both with the extension added and as it was typed.
    EXPECT_FALSE(Exists("other.key"));
    EXPECT_FALSE(Exists("other"));
    EXPECT_EQ(RecordFile(), "mine.key");
}

// Open counts as something done even without an edit, so OK writes and returns IDOK. The file to
// be replaced is the one just opened, and the script expects no question about it.
TEST_F(FunctionKeysDialogTest, openThenOkRewritesTheOpenedFileWithoutAsking)
{
    Put("keys.key", "@FKKey2='alt-x'\n@FKLbl2='Bye'\n@Alt-X='exit'\n");
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(IDC_FK_FILE_NAME, "keys")
        .Click(IDC_FK_OPEN)
        .Inspect([](const DialogView& view) {
            // The name was typed without an extension; Open adds .key and shows the full name in
            // the field.
            EXPECT_EQ(view.Text(IDC_FK_FILE_NAME), "keys.key");
            EXPECT_EQ(view.Text(Key(1)), "Alt-X");
            EXPECT_EQ(view.Text(Label(1)), "Bye");
            EXPECT_EQ(view.Text(Command(1)), "exit");
        })
        .Click(IDOK);
    EXPECT_EQ(Run(script), IDOK);
    // The file held button 2 alone, but a written file has lines for every button, the empty ones
    // included, with key names in the table's spelling.
    EXPECT_EQ(Contents("keys.key"), ButtonLines(1, "", "", 0, "") + ButtonLines(2, "Alt-X", "Bye", 0, "exit") +
                                        EmptyButtonLines(3));
    EXPECT_EQ(RecordFile(), "keys.key");
}

// No skips the writing but still ends the dialog with IDOK. Cancel only returns to the dialog, so
// the IDCANCEL of the third case comes from the extra click that the script adds for it.
TEST_F(FunctionKeysDialogTest, okAfterEditsOverAnExistingFileAsksAndFollowsTheAnswer)
{
    const struct {
        int answer;
        INT_PTR result;
        bool written;
    } cases[] = {{IDYES, IDOK, true}, {IDNO, IDOK, false}, {IDCANCEL, IDCANCEL, false}};
    for (const auto& c : cases) {
        // Put back on every pass, since the Yes case has replaced it.
        Put("keys.key", kHandWritten);
        SetRecordFile("keys.key");
        DialogScript script;
        script.WaitFor(kCaption)
            .SetText(Label(0), "Changed")
            .Click(IDOK)
            .ExpectMessage(kCaption, "File (keys.key) exists.  Replace?", c.answer);
        // Cancel keeps the dialog open.
        if (c.answer == IDCANCEL)
            script.WaitFor(kCaption).Click(IDCANCEL);
        EXPECT_EQ(Run(script), c.result) << c.answer;
        std::string contents = Contents("keys.key");
        // The carriage return is part of the search because written files end their lines with CR
        // LF, unlike the hand-written one.
        EXPECT_EQ(contents.find("@FKLbl1='Changed'\r\n") != std::string::npos, c.written) << c.answer;
        if (!c.written) {
            EXPECT_EQ(contents, kHandWritten) << c.answer;
        }
        EXPECT_EQ(RecordFile(), "keys.key") << c.answer;
    }
}

// Picking a name from the list fills in the field but loads nothing, so label 1 stays empty
// although the file holds 'A'. As the file was never opened here, OK asks before replacing it.
TEST_F(FunctionKeysDialogTest, aPickedFileIsOnlyUsedAtOkAndThenAskedAbout)
{
    Put("a.key", "@FKLbl1='A'\n");
    DialogScript script;
    script.WaitFor(kCaption)
        .PickItem(IDC_FK_FILE_NAME, "a.key")
        .Inspect([](const DialogView& view) { EXPECT_EQ(view.Text(Label(0)), ""); })
        .SetText(Label(0), "New")
        .Click(IDOK)
        .ExpectMessage(kCaption, "File (a.key) exists.  Replace?", IDYES);
    EXPECT_EQ(Run(script), IDOK);
    // The old label 'A' is gone: the file is replaced as a whole by the dialog's keys, not merged
    // with them.
    EXPECT_EQ(Contents("a.key"), ButtonLines(1, "", "New", 0, "") + EmptyButtonLines(2));
    EXPECT_EQ(RecordFile(), "a.key");
}

// Both pages share one set of controls, so what is typed has to be stored when a page is left and
// shown again on return. The test goes from the first page to the second, back, and to the second
// again, to check this in both directions.
TEST_F(FunctionKeysDialogTest, switchingPagesKeepsWhatWasTypedAndNormalisesKeyNames)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Key(0), "alt-x")
        .SetText(Label(0), "One")
        .SetText(Command(0), "cmd one")
        .PickItem(Colour(0), 4)
        .SetText(Key(1), "zz")
        .SetText(Label(1), "Two")
        .Click(IDC_FK_PAGE_SECOND)
        .Inspect([](const DialogView& view) {
            // Nothing of the first page may stay in the shared controls. The numbers now run from
            // 7 to 12, as row 0 gives 0 + 7.
            for (int r = 0; r < kKeysPerPage; ++r) {
                EXPECT_EQ(view.Text(IDC_FK_NUMBER_FIRST + r), std::to_string(r + 7));
                EXPECT_EQ(view.Text(Key(r)), "");
                EXPECT_EQ(view.Text(Label(r)), "");
            }
            EXPECT_TRUE(view.IsChecked(IDC_FK_PAGE_SECOND));
            EXPECT_FALSE(view.IsChecked(IDC_FK_PAGE_FIRST));
        })
        .SetText(Key(0), "f7")
        .SetText(Label(0), "Seven")
        .PickItem(Colour(0), 6)
        .Click(IDC_FK_PAGE_FIRST)
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Text(IDC_FK_NUMBER_FIRST), "1");
            // Storing the page looked the name up without regard to case, and showing it again
            // uses the table's spelling.
            EXPECT_EQ(view.Text(Key(0)), "Alt-X");
            EXPECT_EQ(view.Text(Label(0)), "One");
            EXPECT_EQ(view.Text(Command(0)), "cmd one");
            EXPECT_EQ(view.Selection(Colour(0)), 4);
            // The unknown name is dropped without a message, while the label in the same row is
            // kept.
            EXPECT_EQ(view.Text(Key(1)), "") << "a name not in the table";
            EXPECT_EQ(view.Text(Label(1)), "Two");
        })
        .Click(IDC_FK_PAGE_SECOND)
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Text(Key(0)), "F7");
            EXPECT_EQ(view.Text(Label(0)), "Seven");
            EXPECT_EQ(view.Selection(Colour(0)), 6);
        })
        .Click(IDCANCEL);
    // Cancel drops the edits of both pages without asking, and the script expects no message after
    // it.
    EXPECT_EQ(Run(script), IDCANCEL);
}

// Each switch stores the fields and fills them again, which must not be taken for an edit. The
// first page is clicked twice so that choosing the page already shown is covered too.
TEST_F(FunctionKeysDialogTest, switchingPagesByItselfIsNoChange)
{
    Put("keys.key", kHandWritten);
    SetRecordFile("keys.key");
    DialogScript script;
    script.WaitFor(kCaption)
        .Click(IDC_FK_PAGE_SECOND)
        .Click(IDC_FK_PAGE_FIRST)
        .Click(IDC_FK_PAGE_FIRST)
        .Inspect([](const DialogView& view) { EXPECT_EQ(view.Text(Key(0)), "F1"); })
        .Click(IDOK);
    // IDCANCEL from the OK button is the sign that no change was found.
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_EQ(Contents("keys.key"), kHandWritten);
}

// Names are compared as keys, not as text, so F1 in row 0 and f1 in row 2 clash. The check comes
// before any writing, and the message uses the table's spelling.
TEST_F(FunctionKeysDialogTest, aDuplicateKeyOnThePageStopsSaveWithItsFieldSelected)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Key(0), "F1")
        .SetText(Key(2), "f1")
        .SetText(IDC_FK_FILE_NAME, "dup")
        .Click(IDC_FK_SAVE)
        .ExpectMessage(kCaption, "Duplicate function key found (F1)", IDOK)
        .WaitFor(kCaption)
        .Inspect([](const DialogView& view) {
            // Focus goes to the first field of the pair, and its whole name is selected so that
            // typing replaces it.
            EXPECT_EQ(view.FocusedId(), Key(0));
            EXPECT_EQ(Selected(view, Key(0)), std::make_pair(DWORD{0}, DWORD{2}));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_FALSE(Exists("dup.key"));
}

// Duplicates are looked for within a page only, so buttons 2 and 8 may both hold F1. Each keeps
// its own command, although both command lines in the file begin with @F1.
TEST_F(FunctionKeysDialogTest, theSameKeyOnTheTwoPagesIsSaved)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Key(1), "F1")
        .SetText(Command(1), "two")
        .Click(IDC_FK_PAGE_SECOND)
        .SetText(Key(1), "F1")
        .SetText(Command(1), "eight")
        .SetText(IDC_FK_FILE_NAME, "both")
        .Click(IDC_FK_SAVE)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    std::string contents = Contents("both.key");
    EXPECT_NE(contents.find(ButtonLines(2, "F1", "", 0, "two")), std::string::npos) << contents;
    EXPECT_NE(contents.find(ButtonLines(8, "F1", "", 0, "eight")), std::string::npos) << contents;
}

// A key file stores a command under the name of its key, so a command without a key has no line to
// go in and Save refuses it. The unknown name zz counts as no key at all.
TEST_F(FunctionKeysDialogTest, aCommandWithoutAKeyIsReportedForItsButton)
{
    const struct {
        bool secondPage;
        const char* key;
        const char* message;
    } cases[] = {
        {false, "", "Function Key 5 has no Key Name"},
        {false, "zz", "Function Key 5 has no Key Name"},
        {true, "", "Function Key 11 has no Key Name"},
    };
    // The record's name is cleared on each pass because the next dialog would otherwise open with
    // a message that cmd.key does not exist.
    for (const auto& c : cases) {
        // Save has named the file in the record, though it stopped.
        SetRecordFile("");
        DialogScript script;
        script.WaitFor(kCaption);
        // Row 4 is used in every case, so only the page makes the difference between 4 + 1 = 5 and
        // 4 + 7 = 11 in the message.
        if (c.secondPage)
            script.Click(IDC_FK_PAGE_SECOND);
        script.SetText(Key(4), c.key)
            .SetText(Command(4), "dir")
            .SetText(IDC_FK_FILE_NAME, "cmd")
            .Click(IDC_FK_SAVE)
            .ExpectMessage(kCaption, c.message, IDOK)
            .WaitFor(kCaption)
            .Click(IDCANCEL);
        EXPECT_EQ(Run(script), IDCANCEL) << c.message;
        EXPECT_FALSE(Exists("cmd.key")) << c.key;
    }
}

// Only a command needs a key. Item 7 is White, 0xFFFFFF, which the file holds in decimal as
// 16777215, and the button gets no command line.
TEST_F(FunctionKeysDialogTest, aButtonWithOnlyALabelAndColourIsSaved)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Label(4), "only a label")
        .PickItem(Colour(4), 7)
        .SetText(IDC_FK_FILE_NAME, "lbl")
        .Click(IDC_FK_SAVE)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_NE(Contents("lbl.key").find(ButtonLines(5, "", "only a label", 0xFFFFFF, "")), std::string::npos);
}

TEST_F(FunctionKeysDialogTest, openAndSaveAreEnabledOnlyWithAFileName)
{
    // Needed only so that the list has an item to pick; its contents are never read.
    Put("a.key", "");
    auto expectEnabled = [](bool enabled) {
        // The flag is captured by value because the returned check runs later, when expectEnabled
        // has long returned.
        return [enabled](const DialogView& view) {
            EXPECT_EQ(view.IsEnabled(IDC_FK_OPEN), enabled);
            EXPECT_EQ(view.IsEnabled(IDC_FK_SAVE), enabled);
        };
    };
    DialogScript script;
    // The buttons follow the field, whether it was filled by picking or by typing. The last name,
    // k, belongs to no file, so existence plays no part.
    script.WaitFor(kCaption)
        .Inspect(expectEnabled(false))
        .PickItem(IDC_FK_FILE_NAME, "a.key")
        .Inspect(expectEnabled(true))
        .SetText(IDC_FK_FILE_NAME, "")
        .Inspect(expectEnabled(false))
        .SetText(IDC_FK_FILE_NAME, "k")
        .Inspect(expectEnabled(true))
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
}

// Save takes effect at once: it writes the file and puts its name in the record. The later Cancel
// undoes neither, though it still decides the result.
TEST_F(FunctionKeysDialogTest, cancelAfterSaveKeepsTheFileAndTheNewName)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Key(0), "F2")
        .SetText(Command(0), "go")
        .SetText(IDC_FK_FILE_NAME, "saved")
        .Click(IDC_FK_SAVE)
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Text(IDC_FK_FILE_NAME), "saved.key");
            // The list was empty when the dialog opened, so Save must have added the new file to
            // it.
            EXPECT_EQ(view.Items(IDC_FK_FILE_NAME), std::vector<std::string>{"saved.key"});
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_EQ(Contents("saved.key"), ButtonLines(1, "F2", "", 0, "go") + EmptyButtonLines(2));
    EXPECT_EQ(RecordFile(), "saved.key");
}

// After No the script cancels. After Yes the keys are saved, so the following OK finds nothing
// left to write and also gives IDCANCEL, which is why both passes expect the same result.
TEST_F(FunctionKeysDialogTest, saveOverAnExistingFileAsksAndOkAfterASaveWritesNothingMore)
{
    for (int answer : {IDNO, IDYES}) {
        Put("keys.key", kHandWritten);
        SetRecordFile("keys.key");
        DialogScript script;
        script.WaitFor(kCaption)
            .SetText(Label(5), "Six")
            .Click(IDC_FK_SAVE)
            .ExpectMessage(kCaption, "File (keys.key) exists.  Replace?", answer)
            .WaitFor(kCaption)
            .Click(answer == IDYES ? IDOK : IDCANCEL);
        EXPECT_EQ(Run(script), IDCANCEL) << answer;
        // After Yes the other buttons come out as they were loaded. The colour 8421504 survives
        // too, although the list could show no item for it.
        std::string expected = answer == IDNO ? std::string(kHandWritten)
                                              : ButtonLines(1, "F1", "Dir", 255, "dir") +
                                                    ButtonLines(2, "", "", 8421504, "") + EmptyButtonLines(3);
        // The text replaced, @FKLbl6='', is 10 characters long. Row 5 is button 6, which
        // EmptyButtonLines has just written with an empty label.
        if (answer == IDYES)
            expected.replace(expected.find("@FKLbl6=''"), 10, "@FKLbl6='Six'");
        EXPECT_EQ(Contents("keys.key"), expected) << answer;
    }
}

// With edits to keep but no file to put them in, OK asks for a name and goes back to the dialog
// instead of ending it.
TEST_F(FunctionKeysDialogTest, okAfterEditsWithoutAFileNameAsksForOneAndWritesNothing)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Label(0), "x")
        .Click(IDOK)
        .ExpectMessage("Error", "Please enter a Function Keys filename", IDOK)
        .WaitFor(kCaption)
        .Inspect([](const DialogView& view) { EXPECT_EQ(view.Text(IDC_FK_FILE_NAME), ""); })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    // This is the name that would come from adding the extension to an empty field.
    EXPECT_FALSE(Exists(".key"));
    EXPECT_EQ(RecordFile(), "");
}

// The refusal has to come from the name itself, so the test makes ..\out.key point at a file that
// does exist and could be read. It is then tried at opening and with Open, Save and OK.
TEST_F(FunctionKeysDialogTest, aNameThatLeavesTheModuleDirectoryIsNeitherReadNorWritten)
{
    std::string module = Folder() + "module\\";
    ASSERT_TRUE(CreateDirectoryA(module.c_str(), nullptr));
    // From here names are taken from the subfolder, so .. leads back to the test's own folder.
    // SetUp restores the directory before the next test.
    lstrcpyA(moduleDirectory, module.c_str());
    Put("out.key", kHandWritten);
    SetRecordFile("..\\out.key");
    DialogScript script;
    // The record's file is read while the dialog is opening, so this message comes before the
    // script waits for the dialog.
    script.ExpectMessage("Error", kOpenError, IDOK)
        .WaitFor(kCaption)
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Text(Label(0)), "");
            EXPECT_EQ(view.Text(IDC_FK_FILE_NAME), "..\\out.key");
        })
        .Click(IDC_FK_OPEN)
        .ExpectMessage("Error", kOpenError, IDOK)
        .WaitFor(kCaption)
        .SetText(Label(0), "x")
        .Click(IDC_FK_SAVE)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .Click(IDOK)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .SetText(IDC_FK_FILE_NAME, "..\\out")
        .Click(IDC_FK_SAVE)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_EQ(Contents("out.key"), kHandWritten);
    // The last name was typed without its extension, which is added before the refusal, so the
    // record ends with the same name as it began with.
    EXPECT_EQ(RecordFile(), "..\\out.key");
}

// A device name would send the keys to the device (the modem's port, say): it is refused
// as an unreadable or unwritable file is, and never asked about as a file that exists.
TEST_F(FunctionKeysDialogTest, aDeviceNameIsNeitherReadNorAskedAboutNorWritten)
{
    // Windows takes a device name for the device whatever its case or extension. The script
    // therefore tries nul.key at opening, Com3.txt with Open, and a bare nul with Save and OK.
    SetRecordFile("nul.key");
    DialogScript script;
    script.ExpectMessage("Error", kOpenError, IDOK)
        .WaitFor(kCaption)
        .SetText(IDC_FK_FILE_NAME, "Com3.txt")
        .Click(IDC_FK_OPEN)
        .ExpectMessage("Error", kOpenError, IDOK)
        .WaitFor(kCaption)
        .SetText(Label(0), "x")
        .SetText(IDC_FK_FILE_NAME, "nul")
        .Click(IDC_FK_SAVE)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .Click(IDOK)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_EQ(RecordFile(), "nul.key");
}

// The host reading the key file shares writing but not deleting: the new file is written
// in full, then cannot take the old one's place.
TEST_F(FunctionKeysDialogTest, aReplaceThatFailsLeavesTheOldFileAndNoOtherFile)
{
    Put("keys.key", kHandWritten);
    // FILE_SHARE_DELETE is left out on purpose: without it Windows lets no one delete or rename
    // over the file while this handle is open.
    HANDLE reader = CreateFileA((Folder() + "keys.key").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Label(0), "x")
        .SetText(IDC_FK_FILE_NAME, "keys")
        .Click(IDOK)
        .ExpectMessage(kCaption, "File (keys.key) exists.  Replace?", IDYES)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    CloseHandle(reader);
    EXPECT_EQ(Contents("keys.key"), kHandWritten);
    // A new file left behind after the failed replacement would appear here as a second name.
    EXPECT_EQ(FileNames(Folder()), std::vector<std::string>{"keys.key"});
}

// The dialog allocates the key set itself, so it must free it on each way out. Each case supplies
// the last step of its script; OK needs no file name here because nothing was edited.
TEST_F(FunctionKeysDialogTest, theKeySetIsFreedHoweverTheDialogEnds)
{
    const struct {
        const char* how;
        std::function<void(DialogScript&)> end;
    } cases[] = {
        {"OK", [](DialogScript& script) { script.Click(IDOK); }},
        {"Cancel", [](DialogScript& script) { script.Click(IDCANCEL); }},
        // The host told to quit while the dialog is open: the modal loop ends, the dialog
        // is destroyed, and neither OK nor Cancel runs.
        {"the host quitting", [](DialogScript& script) { script.Do([](HWND) { PostQuitMessage(0); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        DialogScript script;
        // Checking that both are set while the dialog is open gives the null checks at the end
        // their meaning.
        script.WaitFor(kCaption).Inspect([](const DialogView&) {
            EXPECT_NE(keySetMemory, nullptr);
            EXPECT_NE(keySet, nullptr);
        });
        c.end(script);
        Run(script);
        MSG quit;
        // A quit message still in this thread's queue would end the next modal dialog at once, so
        // it is taken out. In the other two cases there is none and the call does nothing.
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(keySetMemory, nullptr);
        EXPECT_EQ(keySet, nullptr);
    }
}

// The name is checked when focus leaves the field, so the script first puts focus there. Setting
// the text of a field without focus, as the page test does with zz, brings no message.
TEST_F(FunctionKeysDialogTest, anUnknownKeyNameIsRefusedWhenItsFieldIsLeft)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .Focus(Key(0))
        .SetText(Key(0), "zz")
        .Focus(Label(0))
        .ExpectMessage(kCaption, "Invalid Key Name (zz)", IDOK)
        .WaitFor(kCaption)
        .Inspect([](const DialogView& view) {
            // Focus is sent back to the refused field with its text selected. A valid name then
            // lets it move on to the label.
            EXPECT_EQ(view.FocusedId(), Key(0));
            EXPECT_EQ(Selected(view, Key(0)), std::make_pair(DWORD{0}, DWORD{2}));
        })
        .SetText(Key(0), "alt-x")
        .Focus(Label(0))
        .WaitFor(kCaption)
        .Inspect([](const DialogView& view) { EXPECT_EQ(view.FocusedId(), Label(0)); })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
}

// Closing takes focus away from the field as well, but a user who is giving up must not be stopped
// by the check of the name. The script expects no message after the key press.
TEST_F(FunctionKeysDialogTest, escapeInAFieldWithAnUnknownKeyNameEndsTheDialogWithoutAMessage)
{
    DialogScript script;
    script.WaitFor(kCaption).Focus(Key(0)).SetText(Key(0), "zz").PressKey(VK_ESCAPE);
    EXPECT_EQ(Run(script), IDCANCEL);
}

// A record's name holds 16 characters. exactly12345.key has 16 and is listed, while
// longer1234567.key has 17 and is left out, as are other extensions and the directory folder.key.
// The extension may be in either case.
TEST_F(FunctionKeysDialogTest, theFileListHoldsTheKeyFilesARecordCanName)
{
    for (const char* name : {"b.key", "A.KEY", "notes.txt", "exactly12345.key", "longer1234567.key"})
        Put(name, "");
    ASSERT_TRUE(CreateDirectoryA((Folder() + "folder.key").c_str(), nullptr));
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Items(IDC_FK_FILE_NAME), (std::vector<std::string>{"A.KEY", "b.key", "exactly12345.key"}));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
}

// A missing file gets its own message under the dialog's caption, unlike the "Error" box for one
// that cannot be read. The dialog still opens, with empty buttons.
TEST_F(FunctionKeysDialogTest, aMissingFileIsReportedAtOpeningAndAtOpen)
{
    SetRecordFile("gone.key");
    DialogScript script;
    script.ExpectMessage(kCaption, "File (gone.key) does not exist", IDOK)
        .WaitFor(kCaption)
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Text(IDC_FK_FILE_NAME), "gone.key");
            for (int r = 0; r < kKeysPerPage; ++r)
                EXPECT_EQ(view.Selection(Colour(r)), 0);
        })
        .SetText(IDC_FK_FILE_NAME, "nope")
        .Click(IDC_FK_OPEN)
        .ExpectMessage(kCaption, "File (nope.key) does not exist", IDOK)
        .WaitFor(kCaption)
        .Inspect([](const DialogView& view) { EXPECT_EQ(view.Text(IDC_FK_FILE_NAME), "nope.key"); })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    // Open puts the completed name in the record even though there was nothing to load.
    EXPECT_EQ(RecordFile(), "nope.key");
}

TEST_F(FunctionKeysDialogTest, aFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen)
{
    // A directory in the file's place makes the writing fail. It is not taken for a file that
    // exists, so no question comes before the error.
    ASSERT_TRUE(CreateDirectoryA((Folder() + "dir.key").c_str(), nullptr));
    DialogScript script;
    script.WaitFor(kCaption)
        .SetText(Label(0), "x")
        .SetText(IDC_FK_FILE_NAME, "dir")
        .Click(IDC_FK_SAVE)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .Click(IDOK)
        .ExpectMessage("Error", kSaveError, IDOK)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
}

// The name already takes all 16 characters, so there is no room to add .key and it is used
// unchanged for reading and writing.
TEST_F(FunctionKeysDialogTest, aFullNameWithoutADotIsUsedAsItIsAndTheNextFieldKept)
{
    SetRecordFile("abcdefghijklmnop");
    // Filled in so that a write running past the end of the file name would show as a changed
    // script name.
    lstrcpyA(workingRecord.startupScript, "start.scp");
    DialogScript script;
    script.ExpectMessage(kCaption, "File (abcdefghijklmnop) does not exist", IDOK)
        .WaitFor(kCaption)
        .SetText(Label(0), "x")
        .Click(IDC_FK_SAVE)
        .WaitFor(kCaption)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_EQ(Contents("abcdefghijklmnop"), ButtonLines(1, "", "x", 0, "") + EmptyButtonLines(2));
    EXPECT_EQ(RecordFile(), "abcdefghijklmnop");
    EXPECT_STREQ(workingRecord.startupScript, "start.scp");
}
