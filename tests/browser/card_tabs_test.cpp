// The card index tabs: jumping through the list, and how a tab looks.
#include "browser_test_ids.h"
#include "dirstore.h"
#include "phone_book_fixture.h"
#include "window_pixels.h"

using Lines = std::vector<std::string>;

namespace {

// Clicks the tabs of an open Phone Book and checks which line gets selected, where the focus goes
// and which tab is painted as highlighted. Each test fills a book, queues its clicks and checks on
// a DialogScript, and then calls Select, which opens the dialog and runs them. Variables that the
// steps capture by reference must therefore live until Select returns, while loop variables are
// captured by value. ExpectLook judges a tab by its painted pixels alone, using the colours
// defined here.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);

enum class Look { highlighted, plain };

// Reads the painted pixels of a tab against one of its two looks.
void ExpectLook(HWND tab, Look look, const char* which)
{
    WindowPixels pixels(tab);
    int r = pixels.Width();
    int b = pixels.Height();
    // A tab this narrow leaves no room for the sample points. The assertion leaves only this
    // helper, so the calling step goes on with its next check.
    ASSERT_GT(r, 8) << which;
    // Inside the outline, left of the centred text.
    COLORREF fill = pixels.At(r / 6 + 2, b / 2);
    // Text is sought in the middle half, apart from the edges: at a width of 80 that is from
    // column 20 to 60, and the right edge is sought from 60 on. A black edge thus cannot pass for
    // black text, nor the white bottom row for white text, since the rows stop short of it.
    int textLeft = r / 4, textRight = r - r / 4;
    if (look == Look::highlighted) {
        EXPECT_EQ(fill, kLightGrey) << which;
        EXPECT_TRUE(pixels.Contains(kBlack, textLeft, 1, textRight, b - 1)) << which << ": black text";
        // The mask keeps the three colour bytes, the form in which pixels are compared.
        EXPECT_TRUE(pixels.Contains(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, r - r / 4, 0, r, b))
            << which << ": right edge in the button-shadow colour";
    } else {
        EXPECT_EQ(fill, kDarkGrey) << which;
        EXPECT_TRUE(pixels.Contains(kWhite, textLeft, 1, textRight, b - 1)) << which << ": white text";
        EXPECT_TRUE(pixels.Contains(kBlack, r - r / 4, 0, r, b)) << which << ": black right edge";
        EXPECT_EQ(pixels.At(r / 2, b - 1), kWhite) << which << ": white bottom edge";
    }
}

}  // namespace

TEST_F(PhoneBookTest, aTabClickSelectsTheFirstLineOfItsLettersAndFocusesTheList)
{
    SetIniSortMode("601");
    AddEntries({Entry("1", "Adams"), Entry("2", "Baker"), Entry("3", "smith", "Sam")});
    PhoneBookRecord caller = Entry("x", "Adams");
    DialogScript script;
    // Search gets the focus first, so that finding it in the list afterwards proves the click
    // moved it.
    script.WaitFor("Phone Book")
        .Focus(IDC_PB_SEARCH)
        .MouseClick(IDC_PB_TAB_ST)
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 2);
            EXPECT_EQ(book.Text(IDC_PB_NAME), "smith, Sam");
            EXPECT_TRUE(book.HasFocus(IDC_PB_LIST));
            ExpectLook(book.Control(IDC_PB_TAB_ST), Look::highlighted, "S-T after its click");
            ExpectLook(book.Control(IDC_PB_TAB_AD), Look::plain, "A-D after the click on S-T");
        })
        .Click(IDOK);
    EXPECT_EQ(Select(script, &caller), 1);
    // OK overwrites the caller's record: the ID "x", which no entry has, gives way to that of the
    // line the tab selected.
    EXPECT_STREQ(caller.recordId, "3");
}

TEST_F(PhoneBookTest, aTabWhoseLettersBeginNoLineChangesNothing)
{
    AddEntries({Entry("1ST"), Entry("2ND"), Entry("ZULU")});
    PhoneBookRecord caller = Entry("2ND");
    DialogScript script;
    script.WaitFor("Phone Book").Focus(IDC_PB_SEARCH);
    // Stops before X-Z, the one tab with a line here, ZULU. The ids of the tabs must be
    // consecutive for this loop to reach each of them.
    for (int tab = IDC_PB_TAB_FIRST; tab < IDC_PB_TAB_XZ; ++tab) {
        script.MouseClick(tab).Inspect([tab](const DialogView& book) {
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 1) << "tab " << tab;
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "2ND") << "tab " << tab;
            EXPECT_TRUE(book.HasFocus(IDC_PB_SEARCH)) << "tab " << tab;
        });
    }
    // The opening tab stays highlighted: a line of digits has no tab.
    script.Inspect([](const DialogView& book) {
        ExpectLook(book.Control(IDC_PB_TAB_AD), Look::highlighted, "A-D");
        ExpectLook(book.Control(IDC_PB_TAB_ST), Look::plain, "S-T");
    });
    script.MouseClick(IDC_PB_TAB_XZ).Inspect([](const DialogView& book) {
        EXPECT_EQ(book.Selection(IDC_PB_LIST), 2);
        ExpectLook(book.Control(IDC_PB_TAB_XZ), Look::highlighted, "X-Z");
        ExpectLook(book.Control(IDC_PB_TAB_AD), Look::plain, "A-D");
    });
    script.Click(IDCANCEL);
    Select(script, &caller);
}

// Every tab in turn, over a list in the store's letter order and over a book that may not be
// changed, which the store lists as it finds it: the first line whose first character, a to z
// taken as A to Z, lies in the tab's range; where there is none the selection stays.
TEST_F(PhoneBookTest, eachTabFindsTheFirstLineOfItsLetters)
{
    // The values become companies in the first case and record IDs in the second. Characters such
    // as "_", "[" and "{" are there because they lie just outside the letters and must match no
    // tab.
    const struct {
        const char* name;
        bool readOnly;
        std::vector<const char*> values;
    } cases[] = {
        {"company order", false, {"yak", "\xC9" "clair", "Banana", "_under", "apple", "Zulu", "[Bx", "mango", "{b", "1st"}},
        {"read-only book", true, {"Young", "[Apple", "apple", "Xavier", "Mango", "bee", "_x", "Zed"}},
    };
    const char* ranges[] = {"A-D", "E-H", "I-L", "M-O", "P-R", "S-T", "U-W", "X-Z"};
    for (const auto& c : cases) {
        std::string path = module_->Folder() + c.name + ".pbk";
        int id = 0;
        for (const char* value : c.values) {
            std::string number = std::to_string(++id);
            // The running number keeps the record IDs distinct where the value goes into the
            // company.
            PhoneBookRecord entry = c.readOnly ? Entry(value) : Entry(number.c_str(), "", "", value);
            ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), 0) << c.name << ", " << value;
        }
        // Comes after the entries are added, since adding them has to write to the file.
        if (c.readOnly)
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        SetIniSortMode("602");
        PhoneBookRecord caller = Entry("none");
        Lines lines;
        DialogScript script;
        script.WaitFor("Phone Book").Inspect([&](const DialogView& book) {
            lines = book.Items(IDC_PB_LIST);
            EXPECT_EQ(lines.size(), c.values.size()) << c.name;
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 0) << c.name;
        });
        // Carries the expected line from one tab to the next, as the steps run in tab order. With
        // the lines Mango, apple, Zed, A-D gives 1, E-H and I-L find nothing and keep 1, M-O goes
        // back to 0, and X-Z gives 2.
        int selected = 0;
        for (int tab = IDC_PB_TAB_FIRST; tab <= IDC_PB_TAB_LAST; ++tab) {
            const char* range = ranges[tab - IDC_PB_TAB_FIRST];
            script.MouseClick(tab).Inspect([&, range](const DialogView& book) {
                for (size_t i = 0; i < lines.size(); ++i) {
                    // An empty line yields the terminating zero here, which lies in no range.
                    char first = lines[i][0];
                    if (first >= 'a' && first <= 'z')
                        first = static_cast<char>(first - 'a' + 'A');
                    // Characters 0 and 2 of a text such as "A-D" are the two ends of the range,
                    // both included.
                    if (range[0] <= first && first <= range[2]) {
                        selected = static_cast<int>(i);
                        break;
                    }
                }
                EXPECT_EQ(book.Selection(IDC_PB_LIST), selected) << c.name << ", tab " << range;
            });
        }
        script.Click(IDCANCEL);
        Select(script, &caller, path);
        // Windows refuses to delete or overwrite a read-only file, so the attribute is taken off
        // again.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(PhoneBookTest, theHighlightFollowsTheListSelection)
{
    // In the list the order is 9LIVES, ALPHA, mike. Going from mike to 9LIVES shows that a line
    // without a tab leaves the highlight at M-O instead of clearing it or returning it to A-D.
    AddEntries({Entry("ALPHA"), Entry("mike"), Entry("9LIVES")});
    PhoneBookRecord caller = Entry("ALPHA");
    DialogScript script;
    script.WaitFor("Phone Book")
        .PickItem(IDC_PB_LIST, 2)  // "mike": record ID order puts digits first, then letters
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Items(IDC_PB_LIST)[2], "mike");
            ExpectLook(book.Control(IDC_PB_TAB_MO), Look::highlighted, "M-O for mike");
            ExpectLook(book.Control(IDC_PB_TAB_AD), Look::plain, "A-D for mike");
        })
        .PickItem(IDC_PB_LIST, 0)  // "9LIVES": no tab, the highlight stays
        .Inspect([](const DialogView& book) {
            ExpectLook(book.Control(IDC_PB_TAB_MO), Look::highlighted, "M-O after 9LIVES");
        })
        .Click(IDCANCEL);
    Select(script, &caller);
}
