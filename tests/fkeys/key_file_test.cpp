// The key file on disk: what is written byte for byte, how each kind of line is read, and
// the file's name.
#include "fkeys_fixture.h"

namespace {

// Takes the button number as people count it, from 1, and fills the entry one lower in the array.
// The name goes through KeyNameToCode, so its letter case is free ("alt-x" works) and "" stores
// the code for no key. The text is copied without a length check: the caller must keep the label
// within kLabelLength and the command within kCommandLength.
void SetKey(int button, const char* name, const char* label, uint32_t colour, const char* command)
{
    FunctionKeyEntry& key = keySet->keys[button - 1];
    key.keyCode = KeyNameToCode(name);
    lstrcpyA(key.label, label);
    key.colour = colour;
    lstrcpyA(key.command, command);
}

}  // namespace

// The set holds a key as a code, so the file shows the table's spelling: "alt-x" comes out as
// 'Alt-X', in the key line and again as the keyword of the command line. Colours are written in
// decimal, 0xFF0000 as 16711680.
TEST_F(KeyFileTest, writesTheKnownExampleByteForByte)
{
    SetKey(1, "F1", "Dir", 0x0000FF, "dir");
    SetKey(2, "alt-x", "Bye", 0xFF0000, "exit");
    ASSERT_EQ(Write("example.key"), 0);
    EXPECT_EQ(Contents("example.key"),
              "@FKKey1='F1'\r\n@FKLbl1='Dir'\r\n@FKClr1='255'\r\n@F1='dir'\r\n"
              "@FKKey2='Alt-X'\r\n@FKLbl2='Bye'\r\n@FKClr2='16711680'\r\n@Alt-X='exit'\r\n" +
                  EmptyButtonLines(3));
}

TEST_F(KeyFileTest, aWrittenSetReadsBackIntoAClearedSet)
{
    // Button 7 has no key. A command line in the file is named after its key, so a command without
    // a key would have no line to go in; line by line below, that button therefore gets an empty
    // command too.
    const char* names[kFunctionKeys] = {"F1", "Sft-F12", "Ctl-Z", "Alt-0", "NL-Pls", "Bs",
                                        "",   "UpArr",   "Esc",   "Return", "CtlRght", "Lfeed"};
    for (int n = 1; n <= kFunctionKeys; ++n) {
        // Button 3 proves that outer blanks survive, and button 4 that an apostrophe inside the
        // label does.
        std::string label = n == 3 ? "  blanks around  " : n == 4 ? "it's" : "Label " + std::to_string(n);
        std::string command = names[n - 1][0] ? "send " + std::to_string(n) + " 'quoted' = x" : "";
        // Odd buttons get 0x00FF00 and even ones 0, except button 5: its 0x123456 is none of the
        // eight table colours and must still come back.
        SetKey(n, names[n - 1], label.c_str(), n == 5 ? 0x123456 : 0x00FF00u * (n % 2), command.c_str());
    }
    // The longest label and command.
    SetKey(12, "Lfeed", std::string(kLabelLength, 'L').c_str(), 0xFFFFFFFF, std::string(kCommandLength, 'C').c_str());
    // A copy by value, taken before ClearKeySet wipes the set. Reading only changes what the file
    // mentions, so without the clearing a line that was never written would go unnoticed.
    FunctionKeySet written = *keySet;
    ASSERT_EQ(Write("round.key"), 0);
    ClearKeySet();
    ASSERT_EQ(Read("round.key"), 0);
    EXPECT_EQ(Describe(*keySet), Describe(written));
}

// The writer puts its own apostrophes round the value and leaves the label's in place, which gives
// ''quoted''. The reader strips every apostrophe at both ends, so the label returns as plain
// quoted: this is the one kind of text that does not survive a round trip unchanged. The quotes in
// the last expected text are those of Describe.
TEST_F(KeyFileTest, apostrophesAtTheEndsAreDoubledOnWritingAndAllDroppedOnReading)
{
    SetKey(1, "F1", "'quoted'", 0, "'dir'");
    ASSERT_EQ(Write("quotes.key"), 0);
    std::string contents = Contents("quotes.key");
    EXPECT_NE(contents.find("@FKLbl1=''quoted''\r\n"), std::string::npos) << contents;
    EXPECT_NE(contents.find("@F1=''dir''\r\n"), std::string::npos) << contents;
    ClearKeySet();
    ASSERT_EQ(Read("quotes.key"), 0);
    EXPECT_EQ(Describe(*keySet), "1 F1 'quoted' 0 'dir'");
}

TEST_F(KeyFileTest, eachKindOfLineIsReadOrIgnored)
{
    // The keyword, = and apostrophe take 9 characters, so 246 letters bring the line to exactly
    // 255. In the last case the reader's cut then falls just before "@FKLbl2", which is read as a
    // fresh line.
    const std::string long255 = "@FKLbl1='" + std::string(255 - 9, 'a');
    // The expected set is in the format of Describe, and "" means a set equal to a cleared one.
    // Lines act in file order: a command goes to the buttons that hold its key at that moment, so
    // it is lost if the key line comes later. Numbers wrap to their width: 4294967297 is 2^32 + 1
    // and gives colour 1, " -1" gives 4294967295, and button 65539 is 65536 + 3, so button 3.
    const struct {
        const char* what;
        std::string file;
        std::string set;
    } cases[] = {
        {"a key line of each kind", "@FKKey2='F3'\n@FKLbl2='Two'\n@FKClr2='65280'\n@F3='cmd'\n", "2 F3 'Two' 65280 'cmd'"},
        {"buttons 0 and 13 are ignored", "@FKLbl0='zero'\n@FKLbl13='thirteen'\n@FKKey13='F1'\n@FKClr0='255'\n", ""},
        {"lower case, blanks around the number and the =", "@fklbl 3 = 'Three'\n", "3 - 'Three' 0 ''"},
        {"mixed case keywords", "@fKkEy4='f4'\n@F4='x'\n", "4 F4 '' 0 'x'"},
        {"a key name not in the table is no key", "@FKKey1='F1'\n@FKKey1='Nope'\n@F1='lost'\n", ""},
        {"a command line before its key line", "@F2='early'\n@FKKey1='F2'\n", "1 F2 '' 0 ''"},
        {"a command line for a key no button has", "@F5='nobody'\n", ""},
        {"two buttons with one key get the last command", "@FKKey1='F1'\n@FKKey8='f1'\n@F1='first'\n@f1='last'\n",
         "1 F1 '' 0 'last'\n8 F1 '' 0 'last'"},
        {"a command line without its @", "@FKKey2='F3'\nF3='no at'\n", "2 F3 '' 0 'no at'"},
        {"a label line without its @ is a command of no key", "FKLbl1='x'\n", ""},
        {"a colour outside the table is kept", "@FKClr4='8421504'\n", "4 - '' 8421504 ''"},
        {"colours wrap at 32 bits and take a sign", "@FKClr4='4294967297'\n@FKClr5=' -1'\n@FKClr6='12abc'\n",
         "4 - '' 1 ''\n5 - '' 4294967295 ''\n6 - '' 12 ''"},
        {"button numbers are 16 bits", "@FKLbl65539='wrapped'\n@FKLbl='none'\n", "3 - 'wrapped' 0 ''"},
        {"blanks inside the apostrophes stay", "@FKLbl1 =  ' a b '  \n", "1 - ' a b ' 0 ''"},
        {"apostrophes inside stay, all at the ends go", "@FKLbl1='it''s'\n@FKLbl2='''x'''\n@FKLbl3=''\n",
         "1 - 'it''s' 0 ''\n2 - 'x' 0 ''"},
        {"an = inside the value stays", "@FKKey1='F1'\n@F1='a=b'\n", "1 F1 '' 0 'a=b'"},
        {"leading = are skipped; lines of = only and without = are ignored", "==@FKLbl1='x'\n====\n@FKLbl2 'y'\n\n",
         "1 - 'x' 0 ''"},
        {"CR LF and a lone LF both end a line", "@FKLbl1='a'\r\n@FKLbl2='b'\n@FKLbl3='c'", "1 - 'a' 0 ''\n2 - 'b' 0 ''\n3 - 'c' 0 ''"},
        {"a last label line without a line end is ignored", "@FKLbl1='x'\n@FKLbl1=", "1 - 'x' 0 ''"},
        {"with its line end it empties the label", "@FKLbl1='x'\n@FKLbl1=\n", ""},
        {"values are cut to 31 and 200 characters",
         "@FKKey1='F1'\n@FKLbl1='" + std::string(40, 'L') + "'\n@F1='" + std::string(220, 'C') + "'\n",
         "1 F1 '" + std::string(31, 'L') + "' 0 '" + std::string(200, 'C') + "'"},
        {"a line over 255 characters goes on as a line of its own", long255 + "@FKLbl2='tail'\n",
         "1 - '" + std::string(31, 'a') + "' 0 ''\n2 - 'tail' 0 ''"},
    };
    // The set is cleared for each case because Read merges into what is there, and a label left by
    // one case would show up in the next. Read returns 0 even when it ignores every line: only a
    // file that cannot be opened is a failure.
    for (const auto& c : cases) {
        ClearKeySet();
        Put("case.key", c.file);
        EXPECT_EQ(Read("case.key"), 0) << c.what;
        EXPECT_EQ(Describe(*keySet), c.set) << c.what;
    }
}

// The file names one label only. Button 2 takes it and keeps its key F2, and button 1 stays whole,
// so whoever wants just the file's contents has to clear the set first.
TEST_F(KeyFileTest, readingKeepsWhatTheFileDoesNotMention)
{
    SetKey(1, "F1", "kept", 255, "dir");
    SetKey(2, "F2", "old", 0, "");
    Put("part.key", "@FKLbl2='new'\n");
    ASSERT_EQ(Read("part.key"), 0);
    EXPECT_EQ(Describe(*keySet), "1 F1 'kept' 255 'dir'\n2 F2 'new' 0 ''");
}

TEST_F(KeyFileTest, aFileThatCannotBeOpenedFailsAndLeavesTheSet)
{
    SetKey(1, "F1", "kept", 255, "dir");
    EXPECT_EQ(Read("missing.key"), -1);
    // A folder under the file's name exists but cannot be opened as a file, which makes both
    // reading and writing fail.
    ASSERT_TRUE(CreateDirectoryA((Folder() + "folder.key").c_str(), nullptr));
    EXPECT_EQ(Read("folder.key"), -1);
    EXPECT_EQ(Write("folder.key"), -1);
    EXPECT_EQ(Describe(*keySet), "1 F1 'kept' 255 'dir'");
}

TEST_F(KeyFileTest, namesThatLeaveTheModuleDirectoryAreNeitherReadNorWritten)
{
    // The module directory is a folder inside the test's; its parent holds a key file.
    std::string inside = Folder() + "module\\";
    ASSERT_TRUE(CreateDirectoryA(inside.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((inside + "sub").c_str(), nullptr));
    const std::string outside = "@FKLbl1='outside'\r\n";
    Put("out.key", outside);
    Put("module\\sub\\in.key", outside);
    // From here on key files are looked up in module\, while Put and Contents still work from the
    // test's folder. That puts out.key one level above the module directory and in.key one level
    // below it.
    lstrcpyA(moduleDirectory, inside.c_str());
    std::string absolute = Folder() + "out.key";
    // Both slashes, a parent, a subfolder, a drive prefix and a bare ".." are tried. Most of these
    // names would lead to a file that exists, so a refusal here comes from the form of the name
    // and not from a missing file.
    for (const std::string& name : {std::string("..\\out.key"), std::string("sub\\in.key"), std::string("../out.key"),
                                    std::string("sub/in.key"), absolute.substr(0, 16), std::string("c:out.key"),
                                    std::string("..")}) {
        EXPECT_FALSE(FileExists(name.c_str())) << name;
        EXPECT_EQ(Read(name), -1) << name;
        EXPECT_EQ(Write(name), -1) << name;
    }
    // Had one of the files been read, button 1 would now carry the label 'outside'.
    EXPECT_EQ(Describe(*keySet), "");
    EXPECT_EQ(Contents("out.key"), outside);
    EXPECT_EQ(Contents("module\\sub\\in.key"), outside);
}

TEST_F(KeyFileTest, deviceNamesAreRefusedAndNamesThatOnlyLookLikeThemAreFiles)
{
    // Windows takes these names for devices in whatever folder they are given. What counts is the
    // part before the first dot, without trailing blanks and in either letter case: "nul.tar.gz"
    // and "nul .key" are both nul. The whole part must match, so com10 and nulx are files, and a
    // device name after the dot, as in "a.nul", does no harm.
    const struct {
        const char* name;
        bool device;
    } cases[] = {
        {"nul", true},         {"NUL.key", true},      {"nul.tar.gz", true},  {"nul .key", true},
        {"nul.", true},        {"con", true},          {"Prn.key", true},     {"aux.txt", true},
        {"com1", true},        {"Com3.txt", true},     {"COM9.KEY", true},    {"com1 .key", true},
        {"lpt1", true},        {"LpT9.key", true},     {"conin$", true},      {"CONOUT$.key", true},
        {"com10.key", false},  {"lpt.key", false},     {"nulx.key", false},   {"console.key", false},
        {"a.nul", false},      {"my com1.key", false},
    };
    SetKey(1, "F1", "kept", 255, "dir");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainFileName(c.name), !c.device);
        // Writing comes first because the two checks after it need the file that it makes.
        EXPECT_EQ(Write(c.name), c.device ? -1 : 0);
        EXPECT_EQ(FileExists(c.name), !c.device);
        EXPECT_EQ(Read(c.name), c.device ? -1 : 0);
    }
    // The six ordinary names and nothing more: a refused name left no file behind.
    EXPECT_EQ(FileNames(Folder()), (std::vector<std::string>{"a.nul", "com10.key", "console.key", "lpt.key",
                                                             "my com1.key", "nulx.key"}));
    EXPECT_EQ(Contents("a.nul"), ButtonLines(1, "F1", "kept", 255, "dir") + EmptyButtonLines(2));
}

TEST_F(KeyFileTest, aWriteThatCannotCompleteLeavesTheOldFileAndNothingElse)
{
    const std::string old = "@FKLbl1='old'\r\n";
    const std::string path = Folder() + "keys.key";
    // The label differs from the one in the old file, so the contents tell which version is on
    // disk.
    SetKey(1, "", "new", 0, "");

    // The attribute says no, though Wine running as root could write the file all the same.
    Put("keys.key", old);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Write("keys.key"), -1);
    EXPECT_EQ(Contents("keys.key"), old);
    // The folder is listed as well as the file, so that a half-finished or temporary file left by
    // the failed write would be seen.
    EXPECT_EQ(FileNames(Folder()), std::vector<std::string>{"keys.key"});
    // Lifts the first obstacle, so that the next failure can only come from the open handle.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));

    // Another program reading the file shares writing but not deleting: the new file is
    // written in full, then cannot take the old one's place.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Write("keys.key"), -1);
    CloseHandle(reader);
    EXPECT_EQ(Contents("keys.key"), old);
    EXPECT_EQ(FileNames(Folder()), std::vector<std::string>{"keys.key"});

    // The same call succeeds once the handle is closed, which shows that the failures above came
    // from the obstacles and not from the key set.
    ASSERT_EQ(Write("keys.key"), 0);
    EXPECT_EQ(Contents("keys.key"), ButtonLines(1, "", "new", 0, "") + EmptyButtonLines(2));
    EXPECT_EQ(FileNames(Folder()), std::vector<std::string>{"keys.key"});
}

TEST_F(KeyFileTest, fileExistsLooksInTheModuleDirectoryOnly)
{
    Put("here.key", "");
    ASSERT_TRUE(CreateDirectoryA((Folder() + "folder.key").c_str(), nullptr));
    EXPECT_TRUE(FileExists("here.key"));
    // Windows file names ignore letter case.
    EXPECT_TRUE(FileExists("HERE.KEY"));
    EXPECT_FALSE(FileExists("there.key"));
    EXPECT_FALSE(FileExists("folder.key"));
    EXPECT_FALSE(FileExists(""));
    // The test program's own folder is searched first by a bare name's lookup.
    EXPECT_FALSE(FileExists("test_fkeys.exe"));
}

TEST(KeyFileName, theDefaultExtensionGoesOnlyOnANameWithoutADot)
{
    // Only a dot in the name part counts: "dir.d\keys" still gets the extension, while "keys."
    // already has its dot. The extension is added whole or not at all. In the 17 bytes of the
    // buffer, 12 characters + 4 + the terminator just fit, but 13 would need 18 bytes, so that
    // name stays as it is.
    const struct {
        const char* name;
        const char* result;
    } cases[] = {
        {"keys", "keys.key"},          {"keys.txt", "keys.txt"},         {"keys.", "keys."},
        {"", ""},                      {"dir.d\\keys", "dir.d\\keys.key"}, {"c:keys", "c:keys.key"},
        {"abcdefghijkl", "abcdefghijkl.key"}, {"abcdefghijklm", "abcdefghijklm"},
    };
    for (const auto& c : cases) {
        char name[17];
        lstrcpyA(name, c.name);
        AddDefaultExtension(name, sizeof name, ".key");
        EXPECT_STREQ(name, c.result) << '"' << c.name << '"';
    }
}

TEST(KeyFileName, theNamePartFollowsTheLastBackslashOrElseTheLastColon)
{
    // A backslash outranks a colon even when the colon comes later, so "a\b:c" gives "b:c". A path
    // that ends in a backslash has an empty name part.
    const struct {
        const char* path;
        const char* part;
    } cases[] = {{"plain.key", "plain.key"}, {"c:name", "name"}, {"a\\b:c", "b:c"}, {"a\\b\\", ""}, {"", ""}};
    for (const auto& c : cases) {
        char path[32];
        lstrcpyA(path, c.path);
        EXPECT_STREQ(FileNamePart(path), c.part) << c.path;
    }
}
