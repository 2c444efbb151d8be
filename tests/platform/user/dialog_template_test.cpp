// Dialog templates: the parser over hand-made and damaged bytes, the three
// dialogs of the game's own resource script, and the pixel geometry that
// dialog units give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/text.h"
#include "platform/kernel/resources.h"
#include "platform/testing.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_template.h"
#include "platform/user/window.h"
#include "platform/win32.h"
#include "tests/platform/user/template_builder.h"

namespace {

using user::DialogBaseUnits;
using user::DialogTemplate;
using user::ParseDialogTemplate;

// Passes the vector's own data and size, so a template built in memory parses exactly as its bytes
// stand.
bool Parse(const std::vector<uint8_t>& bytes, DialogTemplate* t) {
    return ParseDialogTemplate(bytes.data(), bytes.size(), t);
}

// One dialog in either form. Each item gives style, extended style, x, y, cx, cy, id, class
// ordinal, class name, title and, for the third, a title ordinal. The dialog style is left at the
// builder's value, which the next test expects to read back as 0x80C008C0.
DialogSpec SampleSpec(bool extended) {
    DialogSpec d;
    d.extended = extended;
    d.x = -3;
    d.y = 7;
    d.cx = 186;
    d.cy = 86;
    d.caption = "High Score";
    d.items = {
        {0x50010001, 0, 67, 62, 50, 14, 1, 0x80, "", "OK"},
        {0x50810080, 0x200, 97, 28, 66, 13, 1000, 0, "Edit", ""},
        {0x50000003, 0, 67, 18, 20, 20, -1, 0x82, "", "", 5},
    };
    return d;
}

TEST(DialogTemplateTest, ReadsEveryFieldOfBothForms) {
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "DIALOGEX" : "DIALOG");
        DialogTemplate t;
        ASSERT_TRUE(Parse(BuildDialog(SampleSpec(extended)), &t));
        EXPECT_EQ(t.extended, extended);
        EXPECT_EQ(t.style, 0x80C008C0u);
        EXPECT_EQ(t.x, -3);
        EXPECT_EQ(t.y, 7);
        EXPECT_EQ(t.cx, 186);
        EXPECT_EQ(t.cy, 86);
        EXPECT_FALSE(t.menu.present);
        EXPECT_FALSE(t.windowClass.present);
        EXPECT_EQ(t.caption, "High Score");
        EXPECT_TRUE(t.hasFont);
        EXPECT_EQ(t.pointSize, 8);
        EXPECT_EQ(t.face, "MS Sans Serif");
        // The expected charset differs between the two forms: 1 when the template is extended and
        // 0 for the plain form.
        EXPECT_EQ(t.charset, extended ? 1 : 0);
        ASSERT_EQ(t.items.size(), 3u);
        EXPECT_EQ(t.items[0].style, 0x50010001u);
        EXPECT_EQ(t.items[0].id, 1);
        // An empty class name with a nonzero ordinal comes back as an ordinal class. The second
        // item's text name with ordinal 0 comes back as text.
        EXPECT_TRUE(t.items[0].windowClass.isOrdinal);
        EXPECT_EQ(t.items[0].windowClass.ordinal, 0x80);
        EXPECT_EQ(t.items[0].title.text, "OK");
        EXPECT_EQ(t.items[1].exStyle, 0x200u);
        EXPECT_EQ(t.items[1].x, 97);
        EXPECT_EQ(t.items[1].cy, 13);
        EXPECT_EQ(t.items[1].id, 1000);
        EXPECT_FALSE(t.items[1].windowClass.isOrdinal);
        EXPECT_EQ(t.items[1].windowClass.text, "Edit");
        EXPECT_FALSE(t.items[1].title.present);
        // A static's -1 comes back as -1 from both the 16- and 32-bit id.
        EXPECT_EQ(t.items[2].id, -1);
        EXPECT_TRUE(t.items[2].title.isOrdinal);
        EXPECT_EQ(t.items[2].title.ordinal, 5);
    }
}

TEST(DialogTemplateTest, WithoutSetFontThereIsNoFontDescription) {
    DialogSpec d = SampleSpec(false);
    // Clearing the 0x40 bit of the dialog style removes the font description. The parser must then
    // read no point size or face, and the items after the header must still come out right, as the
    // third item's title ordinal shows.
    d.style &= ~0x40u;
    DialogTemplate t;
    ASSERT_TRUE(Parse(BuildDialog(d), &t));
    EXPECT_FALSE(t.hasFont);
    EXPECT_EQ(t.face, "");
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[2].title.ordinal, 5);
}

// Every prefix length, from zero up to one byte short of the whole, must be refused in both forms.
// This includes lengths that end exactly between two fields.
TEST(DialogTemplateTest, EveryTruncationIsRefused) {
    for (bool extended : {false, true}) {
        const std::vector<uint8_t> whole = BuildDialog(SampleSpec(extended));
        for (size_t n = 0; n < whole.size(); ++n) {
            DialogTemplate t;
            EXPECT_FALSE(ParseDialogTemplate(whole.data(), n, &t))
                << (extended ? "DIALOGEX" : "DIALOG") << " cut to " << n << " of " << whole.size();
        }
    }
}

// Each case damages one spot of a freshly built template. In the plain form bytes 8 and 9 hold the
// item count, and byte 0 of the extended form is its version. The last word is the last item's
// creation-data size, set here to 64 bytes that are not there. Cutting to 18 header bytes plus
// four words leaves the empty menu and class and the caption's first two characters.
TEST(DialogTemplateTest, DamagedTemplatesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool extended;
    };
    const Case cases[] = {
        {"more items counted than present", [](auto& b) { b[8] = 4; }, false},
        {"an item count no template of this size can hold", [](auto& b) { b[8] = b[9] = 0xFF; },
         false},
        {"an extended template of another version", [](auto& b) { b[0] = 2; }, true},
        {"creation data running past the end", [](auto& b) { b[b.size() - 2] = 0x40; }, false},
        {"a caption without its terminating zero", [](auto& b) { b.resize(18 + 2 * 4); }, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = BuildDialog(SampleSpec(c.extended));
        c.damage(bytes);
        DialogTemplate t;
        EXPECT_FALSE(Parse(bytes, &t)) << c.what;
    }
    DialogTemplate t;
    // A null pointer is refused even when a nonzero size comes with it.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 10, &t));
}

// Reads a dialog from the program's own resource table through the Win32-style calls. An unknown
// id gives an empty vector, which the parser refuses, so the ASSERT in the caller reports it.
std::vector<uint8_t> RealDialog(int id) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_DIALOG);
    if (!found) return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    return std::vector<uint8_t>(data, data + SizeofResource(nullptr, found));
}

// Ids 104, 107 and 108 are read as the about box, the name entry and the score table. Only the
// last one is an extended template.
TEST(DialogTemplateTest, TheGamesThreeDialogs) {
    DialogTemplate about, name, table;
    ASSERT_TRUE(Parse(RealDialog(104), &about));
    ASSERT_TRUE(Parse(RealDialog(107), &name));
    ASSERT_TRUE(Parse(RealDialog(108), &table));

    EXPECT_FALSE(about.extended);
    EXPECT_EQ(about.caption, "About Tumbla");
    EXPECT_EQ(about.style, 0x80C008C0u);
    EXPECT_EQ(about.cx, 155);
    EXPECT_EQ(about.cy, 172);
    ASSERT_EQ(about.items.size(), 7u);
    EXPECT_EQ(about.items[0].id, IDOK);
    EXPECT_EQ(about.items[0].style, 0x50010001u);
    EXPECT_EQ(about.items[1].windowClass.ordinal, 0x82);
    EXPECT_EQ(about.items[1].style & 0x1F, 3u);  // SS_ICON
    EXPECT_EQ(about.items[1].title.text, "IDI_ICON1");
    EXPECT_EQ(about.items[2].title.text, "Tumbla V1.15");
    EXPECT_EQ(about.items[6].windowClass.ordinal, 0x80);
    EXPECT_EQ(about.items[6].style & 0xF, 7u);  // BS_GROUPBOX
    EXPECT_EQ(about.items[6].id, -1);

    EXPECT_FALSE(name.extended);
    EXPECT_EQ(name.caption, "High Score");
    ASSERT_EQ(name.items.size(), 3u);
    EXPECT_EQ(name.items[1].id, 1000);
    EXPECT_EQ(name.items[1].windowClass.ordinal, 0x81);
    EXPECT_EQ(name.items[1].style, 0x50810080u);
    EXPECT_EQ(name.items[2].title.text, "Enter your name   ...");

    EXPECT_TRUE(table.extended);
    EXPECT_EQ(table.caption, "High Scores");
    EXPECT_EQ(table.charset, 1);
    ASSERT_EQ(table.items.size(), 5u);
    EXPECT_EQ(table.items[1].id, 1002);
    EXPECT_EQ(table.items[1].windowClass.ordinal, 0x83);
    EXPECT_EQ(table.items[1].style, 0x50A10101u);
    EXPECT_EQ(table.items[1].exStyle, 0x1000u);
    EXPECT_EQ(table.items[2].style, 0x50A10103u);
    EXPECT_EQ(table.items[2].exStyle, 0u);
}

class RealDialogGeometryTest : public ::testing::Test {
protected:
    // The headless switch is set before the video check, so the check sees it. TearDown clears the
    // idle hook, so a hook capturing a finished test's locals never runs again.
    void SetUp() override {
        setenv("TUMBLA_HEADLESS", "1", 1);
        if (!host::VideoAvailable()) GTEST_SKIP() << "no video host";
    }
    void TearDown() override { platform_testing::SetIdleHook(nullptr); }
};

// Handles nothing and returns 0 for every message, so the dialog manager's defaults decide
// everything.
INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Pixels for dialog units, computed the long way round.
int PixelsX(int units) {
    // One horizontal unit is a quarter of the average character width and one vertical unit an
    // eighth of the line height, rounded by lround. With width 6, x = 97 gives 145.5, which
    // becomes 146.
    return static_cast<int>(std::lround(units * host::TextMetrics().averageWidth / 4.0));
}
int PixelsY(int units) {
    return static_cast<int>(std::lround(units * host::TextMetrics().height / 8.0));
}

// For each real dialog, the idle hook runs once the modal loop waits. It checks the client size,
// the title and every child's rectangle against the template, then ends the dialog with 7.
// DialogBoxParamA returning 7 shows that the checks ran inside that dialog.
TEST_F(RealDialogGeometryTest, ClientAreaAndControlsFollowTheDialogFont) {
    for (int id : {104, 107, 108}) {
        SCOPED_TRACE(id);
        DialogTemplate t;
        ASSERT_TRUE(Parse(RealDialog(id), &t));
        bool checked = false;
        platform_testing::SetIdleHook([&] {
            HWND dialog = platform_testing::ActiveModalWindow();
            ASSERT_NE(dialog, nullptr);
            RECT client;
            GetClientRect(dialog, &client);
            EXPECT_EQ(client.right, PixelsX(t.cx));
            EXPECT_EQ(client.bottom, PixelsY(t.cy));
            EXPECT_EQ(platform_testing::HostTitle(dialog), t.caption);
            size_t index = 0;
            // Children are matched to items by position: the dialog's children in the order
            // user::Windows() lists them must follow template order.
            for (const auto& w : user::Windows()) {
                if (w->parent != dialog) continue;
                // Stops before indexing if the dialog has more children than its template has
                // items.
                ASSERT_LT(index, t.items.size());
                const auto& item = t.items[index++];
                EXPECT_EQ(w->id, item.id);
                EXPECT_EQ(w->rect.left, PixelsX(item.x));
                EXPECT_EQ(w->rect.top, PixelsY(item.y));
                EXPECT_EQ(w->rect.right, PixelsX(item.x + item.cx));
                EXPECT_EQ(w->rect.bottom, PixelsY(item.y + item.cy));
            }
            EXPECT_EQ(index, t.items.size());
            checked = true;
            EndDialog(dialog, 7);
        });
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, QuietProc, 0), 7);
        EXPECT_TRUE(checked);
    }
}

// Focuses OK itself and ends on OK or Esc, as the game's About box does.
INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Focuses OK during WM_INITDIALOG and returns 0, which the dialog manager honours by keeping
    // that focus.
    if (message == WM_INITDIALOG) SetFocus(GetDlgItem(dialog, IDOK));
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) EndDialog(dialog, 55);
    return 0;
}

TEST_F(RealDialogGeometryTest, AboutDialogShowsItsFrameIconAndFocusedButton) {
    bool checked = false;
    platform_testing::SetIdleHook([&] {
        // The hook runs on every idle pass. If Enter had not ended the dialog, the next pass would
        // find checked already set.
        ASSERT_FALSE(checked) << "Enter did not end the dialog";
        HWND dialog = platform_testing::ActiveModalWindow();
        ASSERT_NE(dialog, nullptr);
        HWND ok = GetDlgItem(dialog, IDOK);
        EXPECT_EQ(GetFocus(), ok);
        std::vector<HWND> children;
        for (const auto& w : user::Windows()) {
            if (w->parent == dialog) children.push_back(w->handle);
        }
        ASSERT_EQ(children.size(), 7u);
        uint32_t rgb = 0;
        // The group box's etched left edge: shadow, then highlight.
        RECT frame;
        // In template order, children[6] is the group box and children[1] the icon. Columns 0 and
        // 1 are read halfway down the frame.
        GetClientRect(children[6], &frame);
        ASSERT_TRUE(platform_testing::ReadClientPixel(children[6], 0, frame.bottom / 2, &rgb));
        EXPECT_EQ(rgb, 0x808080u);
        ASSERT_TRUE(platform_testing::ReadClientPixel(children[6], 1, frame.bottom / 2, &rgb));
        EXPECT_EQ(rgb, 0xFFFFFFu);
        // The icon draws something other than the face.
        int iconPixels = 0;
        // Counts pixels in the icon's 32 by 32 square that differ from the face colour 0xC0C0C0.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (platform_testing::ReadClientPixel(children[1], x, y, &rgb) && rgb != 0xC0C0C0)
                    ++iconPixels;
            }
        }
        EXPECT_GT(iconPixels, 50);
        // The focused default button: black frame, dotted rectangle inside.
        ASSERT_TRUE(platform_testing::ReadClientPixel(ok, 0, 0, &rgb));
        EXPECT_EQ(rgb, 0u);
        ASSERT_TRUE(platform_testing::ReadClientPixel(ok, 4, 4, &rgb));
        EXPECT_EQ(rgb, 0u);
        checked = true;
        platform_testing::PressKey(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(104), nullptr, AboutProc, 0), 55);
    EXPECT_TRUE(checked);
}

TEST_F(RealDialogGeometryTest, AboutDialogSizeWithTheMeasuredFont) {
    const host::FontMetrics m = host::TextMetrics();
    // The expected 6 and 13, and so the pixel size, hold only for the family the templates name.
    // Any other drawing font is skipped.
    if (std::string(host::TextFamily()) != "MS Sans Serif") {
        GTEST_SKIP() << "drawn with " << host::TextFamily() << ", not the templates' font";
    }
    EXPECT_EQ(m.averageWidth, 6);
    EXPECT_EQ(m.height, 13);
    const RECT r = user::DialogUnitsToPixels(RECT{0, 0, 155, 172}, user::DialogFontUnits());
    // 155 * 6 / 4 = 232.5 and 172 * 13 / 8 = 279.5, rounded as MulDiv does.
    EXPECT_EQ(r.right, 233);
    EXPECT_EQ(r.bottom, 280);
}

// Every static text of every dialog in the resource script, laid out with
// the font the layer draws: each breaks where its template means it to (at
// its own line breaks only; none relies on wrapping) and fits its control.
TEST_F(RealDialogGeometryTest, EveryStaticTextKeepsItsIntendedLines) {
    // The base units come from the font the layer draws with, and are converted exactly as the
    // dialog manager converts them.
    const DialogBaseUnits base = user::DialogFontUnits();
    const int lineHeight = host::TextMetrics().height;
    int dialogs = 0;
    for (size_t i = 0; i < resourceCount; ++i) {
        const ResourceEntry& entry = resourceTable[i];
        // An entry with a named type is skipped. Only numeric type 5 entries are parsed.
        if (entry.typeName || entry.typeId != 5) continue;  // RT_DIALOG
        ++dialogs;
        DialogTemplate t;
        ASSERT_TRUE(ParseDialogTemplate(entry.data, entry.size, &t)) << entry.nameId;
        for (const auto& item : t.items) {
            // Ordinal 0x82 items whose style type is at most SS_RIGHT are left, centred or right
            // text. Icons and other static kinds are left out.
            const bool text = item.windowClass.isOrdinal && item.windowClass.ordinal == 0x82 &&
                              (item.style & SS_TYPEMASK) <= SS_RIGHT;
            if (!text || !item.title.present || item.title.text.empty()) continue;
            const std::string& title = item.title.text;
            SCOPED_TRACE(std::to_string(entry.nameId) + " \"" + title + "\" in " +
                         host::TextFamily());
            const RECT r = user::DialogUnitsToPixels(
                RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, base);
            const std::vector<std::string> lines = user::StaticTextLines(title, r.right - r.left);
            // Newlines plus one: a title "Name\nScore" is meant as two lines.
            const size_t intended = static_cast<size_t>(std::count(title.begin(), title.end(), '\n')) + 1;
            EXPECT_EQ(lines.size(), intended);
            for (const std::string& line : lines) {
                EXPECT_LE(host::TextWidth(line.c_str(), static_cast<int>(line.size())),
                          r.right - r.left)
                    << line;
            }
            // The lines stacked at the drawing font's line height must fit the control's pixel
            // height.
            EXPECT_LE(static_cast<int>(lines.size()) * lineHeight, r.bottom - r.top);
        }
    }
    EXPECT_EQ(dialogs, 3);
}

// The wrapping itself: a narrower control breaks the same text at spaces.
TEST(StaticTextLinesTest, BreaksAtSpacesWithinTheWidthAndAtLineBreaks) {
    setenv("TUMBLA_HEADLESS", "1", 1);
    // Only text measurement is needed here, so this checks for a font rather than a video host.
    if (!host::TextAvailable()) GTEST_SKIP() << "no font";
    const std::string text = "Enter your name   ...";
    // At exactly the text's own width it stays one line. One pixel less breaks it at the run of
    // three spaces: one space goes with the break and two stay at the end of the first line.
    const int whole = host::TextWidth(text.c_str(), static_cast<int>(text.size()));
    EXPECT_EQ(user::StaticTextLines(text, whole), std::vector<std::string>{text});
    EXPECT_EQ(user::StaticTextLines(text, whole - 1),
              (std::vector<std::string>{"Enter your name  ", "..."}));
    EXPECT_EQ(user::StaticTextLines("Name\nScore", 1000),
              (std::vector<std::string>{"Name", "Score"}));
}

// The game's two questions stand on one line in their boxes: as tall as a
// box holding a single word, where a long text makes the box taller.
TEST_F(RealDialogGeometryTest, TheGamesQuestionsStandOnOneLine) {
    // Shows a real message box and measures its client height from the idle hook, then clicks Yes.
    // The hook is cleared after each call because it captures this call's local height.
    const auto boxHeight = [](const char* text) {
        int height = -1;
        platform_testing::SetIdleHook([&] {
            HWND box = platform_testing::ActiveModalWindow();
            ASSERT_NE(box, nullptr);
            RECT client;
            GetClientRect(box, &client);
            height = client.bottom;
            platform_testing::ClickMessageBoxButton(IDYES);
        });
        EXPECT_EQ(MessageBoxA(nullptr, text, "Tumbla", MB_YESNO), IDYES) << text;
        platform_testing::SetIdleHook(nullptr);
        return height;
    };
    const int oneLine = boxHeight("Quit");
    ASSERT_GT(oneLine, 0);
    EXPECT_EQ(boxHeight("Game Over - Play again ?"), oneLine);
    EXPECT_EQ(boxHeight("Quit ?"), oneLine);
    std::string longText;
    // Forty copies of "again " make 240 characters, too wide for one line, so the box must grow.
    for (int i = 0; i < 40; ++i) longText += "again ";
    EXPECT_GT(boxHeight(longText.c_str()), oneLine);
}

}  // namespace
