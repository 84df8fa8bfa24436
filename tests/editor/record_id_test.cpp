// The record ID that add mode proposes, and the connection type names of the Type box.
#include "editor_fixture.h"

namespace {

// Checks two things the editor fills in by itself: the record ID in add mode and the names in the
// Type box. The ID tests type into the fields and then move the focus, since leaving a field is
// what brings a new proposal. The type tests compare the box with a list built by TypeItems, first
// without an INI file and then with connection names written to it.
Items TypeItems(std::initializer_list<const char*> names)
{
    Items items{"Default data"};
    for (const char* name : names)
        items.push_back(name);
    // User names fill the list up to 11 items and count from 1 whatever came before: with two host
    // names they run from user1 to user8, with none to user10. Fax and Voice thus stay at
    // positions 11 and 12.
    for (unsigned user = 1; items.size() < 11; ++user)
        items.push_back("user" + std::to_string(user));
    items.push_back("Fax");
    items.push_back("Voice");
    return items;
}

}  // namespace

TEST_F(EditorTest, addModeProposesAnIdUntilTheUserTypesOne)
{
    AddEntries({Entry("A")});
    AddEntry("A", [](DialogScript& s) {
        auto expectId = [&s](const char* id, const char* when) {
            s.Inspect([id, when](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_RECORD_ID), id) << when; });
        };
        s.SetText(IDC_ED_LAST_NAME, "Smith").SetText(IDC_ED_FIRST_NAME, "John").Focus(IDC_ED_COMPANY);
        expectId("JSmith", "leaving the names");
        s.SetText(IDC_ED_LAST_NAME, "").SetText(IDC_ED_FIRST_NAME, "").Focus(IDC_ED_LAST_NAME);
        expectId("JSmith", "no names and no company: unchanged");
        // Spaces and the vowels after the first letter go, leaving AcmWdgtsnc, which is cut to 8
        // characters.
        s.SetText(IDC_ED_COMPANY, "Acme Widgets Inc").Focus(IDC_ED_COMPANY).Focus(IDC_ED_COMMENTS);
        expectId("AcmWdgts", "from the company");
        // The last name is changed and left just as before, so an unchanged MINE shows that a
        // typed ID stops the proposals.
        s.SetText(IDC_ED_RECORD_ID, "MINE").SetText(IDC_ED_LAST_NAME, "Jones").Focus(IDC_ED_LAST_NAME).Focus(
            IDC_ED_FIRST_NAME);
        expectId("MINE", "after the user typed an ID");
        // An emptied ID allows proposals again. Jones is used alone as there is no first name, and
        // comes before the company still in its field.
        s.SetText(IDC_ED_RECORD_ID, "").Focus(IDC_ED_COMPANY);
        expectId("Jones", "after the user emptied it");
        s.Click(IDCANCEL);
    });
}

TEST_F(EditorTest, editModeNeverProposesAnId)
{
    AddEntries({Entry("A", "Adams")});
    EditEntry("A", [](DialogScript& s) {
        // These are the moves that bring a proposal in add mode; here the entry keeps the ID it is
        // stored under.
        s.SetText(IDC_ED_LAST_NAME, "Zed")
            .SetText(IDC_ED_FIRST_NAME, "Zoe")
            .Focus(IDC_ED_FIRST_NAME)
            .Focus(IDC_ED_COMPANY)
            .Focus(IDC_ED_COMMENTS)
            .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_RECORD_ID), "A"); })
            .Click(IDCANCEL);
    });
}

TEST_F(EditorTest, withNoIniFileTheTypesAreUserNames)
{
    AddEntries({Entry("A")});
    EditEntry("A", [](DialogScript& s) {
        s.Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Items(IDC_ED_TYPE), TypeItems({})); })
            .Click(IDCANCEL);
    });
}

TEST_F(EditorTest, theTypeBoxNamesTheHostsConnectionTypesAndKeepsThemWhenAKeyGoes)
{
    AddEntries({Entry("A")});
    auto expectTypes = [this](const Items& expected, const char* when) {
        EditEntry("A", [&](DialogScript& s) {
            s.Inspect([&](const DialogView& editor) { EXPECT_EQ(editor.Items(IDC_ED_TYPE), expected) << when; })
                .Click(IDCANCEL);
        });
    };
    // The modem number picks the section read, so with 2 the name under "Init String1" must not
    // appear.
    WritePrivateProfileStringA("Modem Strings", "Modem #", "2", IniPath().c_str());
    WritePrivateProfileStringA("Init String2", "ConnectType0", "Hayes", IniPath().c_str());
    WritePrivateProfileStringA("Init String2", "ConnectType1", "ISDN line", IniPath().c_str());
    WritePrivateProfileStringA("Init String1", "ConnectType2", "Other modem", IniPath().c_str());
    expectTypes(TypeItems({"Hayes", "ISDN line"}), "modem 2 with two names");

    // A null value deletes the key. Hayes is still expected because the earlier run had read it,
    // so this part depends on following that run; Fibre replaces the name whose key still exists.
    WritePrivateProfileStringA("Init String2", "ConnectType0", nullptr, IniPath().c_str());
    WritePrivateProfileStringA("Init String2", "ConnectType1", "Fibre", IniPath().c_str());
    expectTypes(TypeItems({"Hayes", "Fibre"}), "a key gone, another changed");
}
