// The key input's dialogs, played through scripted controls: the typed numbers turned into a
// point, a length or an angle by tab, base point and units, the choices kept per dialog, and
// the text page's line breaks.
#include "app/engine/input/CKivNumberDialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/engine/input/CKivTextPage.h"
#include "app/engine/input/KivInputSheets.h"
#include "app/engine/settings/tests/KivFakeControls.h"
#include "app/engine/settings/tests/KivSettingsFixture.h"

namespace {

using Dialog = CKivNumberDialog;

// The first list holds the single controls, the second the radio groups. A group is addressed by
// its first button, so 2121, 2124 and 2119 stand for base point, angle unit and unit in the tests
// below.
KivFakeControls NumberForm() {
    return KivFakeControls({2208, 2215, 2199, 2116, 2209, 2226, 2200},
                           {{2121, 2122, 2123}, {2124, 2125}, {2119, 2120}});
}

class CKivNumberDialogTest : public KivSettingsFixture {
protected:
    void SetUp() override {
        KivSettingsFixture::SetUp();
        // The remembered choices outlive each dialog object, so without this reset a test would
        // start with whatever an earlier one confirmed.
        for (Dialog::Choices* c : {&CKivCoordinateDialog::Remembered(),
                                   &CKivValueDialog::Remembered(), &CKivAngleDialog::Remembered()})
            *c = Dialog::Choices{};
        // Scale 1/100 in metres, reference point (10, 20), origin (-5, 5).
        doc_->Paper.Scale = CKivScale(1, 100);
        doc_->Paper.Unit = 1;
        doc_->Grid.Reference = CKivPoint(10, 20);
        doc_->Grid.Origin = CKivPoint(-5, 5);
    }
    // The user's part: a tab, the choices and the two numbers, then OK.
    static bool Play(Dialog& dialog, KivFakeControls& f, int tab, Dialog::Choices choices,
                     const char* first, const char* second) {
        // Has to come first: it fills the controls from the caller's value and the remembered
        // choices, and would overwrite anything entered before it.
        dialog.OnInitDialog(f);
        f.Choose(2208, tab);
        // Choosing a tab on the scripted control does not tell the dialog, so the notification is
        // sent by hand.
        dialog.OnNotify(f, 2208, KivPageNotify::SelChange);
        f.SetRadio(2121, choices.basePoint);
        f.SetRadio(2124, choices.angleUnit);
        f.SetRadio(2119, choices.unit);
        f[2215].text = first;
        f[2116].text = second;
        return dialog.OnOK(f);
    }
};

TEST_F(CKivNumberDialogTest, EachDialogTurnsTheTypedNumbersByItsOwnFormulas) {
    const double f = 0.01 * 1000;  // the scale ratio, times 1000 for metres
    // Worked from the fixture, where f is 10. Scaled xy from the reference point: 10 + 3 * 10 = 40
    // and 20 + 4 * 10 = 60. Polar from the origin: radius 2 at a quarter turn is (0, 2), which
    // added to (-5, 5) gives (-5, 7). The value dialog measures from the reference point: (15, 20)
    // from the origin is (10, 25), which lies 5 from (10, 20). The angle dialog looks from there
    // too: (10, 30) is straight above (10, 20), hence 90 degrees.
    const struct {
        const char* what;
        int dialog;  // 0 coordinate, 1 value, 2 angle
        // The same position differs by dialog: 0 is the xy tab for coordinates, but the single
        // number tab for values and angles.
        int tab;     // the tab's position in that dialog
        // In the order base point (0 reference, 1 origin, 2 centre), angle unit (0 degrees, 1
        // radians), unit (0 scaled, 1 paper).
        Dialog::Choices choices;
        const char *x, *y;
        CKivPoint point;  // coordinate dialog
        double number;    // value dialog's length, angle dialog's degrees
    } cases[] = {
        {"xy, centre, paper", 0, 0, {2, 0, 1}, "3", "4", {3, 4}, 0},
        {"xy, reference, scaled", 0, 0, {0, 0, 0}, "3", "4", {10 + 3 * f, 20 + 4 * f}, 0},
        {"polar, origin, radians", 0, 1, {1, 1, 1}, "2", "1.5707963267948966", {-5, 7}, 0},
        {"value tab ignores units", 1, 0, {0, 0, 0}, "12.5", "99", {}, 12.5},
        {"xy from the reference point", 1, 1, {0, 0, 0}, "30", "40", {}, 5},
        {"xy from the origin", 1, 1, {1, 0, 1}, "15", "20", {}, 5},
        {"polar radius unscaled", 1, 2, {0, 0, 0}, "7", "90", {}, 7},
        {"angle in degrees", 2, 0, {0, 0, 0}, "30", "", {}, 30},
        {"angle in radians", 2, 0, {0, 1, 0}, "3.141592653589793", "", {}, 180},
        {"angle to an xy point", 2, 1, {2, 0, 1}, "10", "30", {}, 90},
        // The angle dialog's factor is the ratio alone: (1 / 0.01, 0) + (10, 20) from (10, 20).
        {"angle, scaled xy", 2, 1, {0, 0, 0}, "1", "0", {}, 0},
        {"angle to a polar point", 2, 2, {0, 0, 0}, "5", "-90", {}, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, so no text or visibility carries over. The remembered choices
        // do carry over, but Play sets all three radio groups.
        KivFakeControls form = NumberForm();
        if (c.dialog == 0) {
            CKivPoint point(0, 0);
            CKivCoordinateDialog dialog(*doc_, point);
            ASSERT_TRUE(Play(dialog, form, c.tab, c.choices, c.x, c.y));
            // Compared with a tolerance because the polar cases go through sine and cosine, which
            // do not give exact zeros for a rounded quarter turn.
            EXPECT_NEAR(point.x, c.point.x, 1e-9);
            EXPECT_NEAR(point.y, c.point.y, 1e-9);
        } else if (c.dialog == 1) {
            CKivValueDialog dialog(*doc_, 0.0);
            ASSERT_TRUE(Play(dialog, form, c.tab, c.choices, c.x, c.y));
            EXPECT_NEAR(dialog.GetValue(), c.number, 1e-9);
        } else {
            CKivAngleDialog dialog(*doc_);
            ASSERT_TRUE(Play(dialog, form, c.tab, c.choices, c.x, c.y));
            EXPECT_NEAR(dialog.GetAngle().GetDeg(0), c.number, 1e-9);
        }
    }
}

TEST_F(CKivNumberDialogTest, TabsLayTheDialogOutAndTheScaleIsNamed) {
    KivFakeControls f = NumberForm();
    CKivValueDialog dialog(*doc_, 2.5);
    dialog.OnInitDialog(f);
    EXPECT_EQ(f.Utf8(2215), "2.5");  // the caller's value
    EXPECT_EQ(f.Utf8(2200), "1 / 100 (M)");
    // Asserted, since the loop below chooses positions 0 to 2.
    ASSERT_EQ(f[2208].items.size(), 3u);
    // Control 2209 is shown together with the second edit, while 2226 is hidden on the xy tab
    // alone.
    const struct { int tab; bool second, angle; const char* separator; } layouts[] = {
        {0, false, true, ""}, {1, true, false, "，"}, {2, true, true, "∠"}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.tab);
        f.Choose(2208, l.tab);
        dialog.OnNotify(f, 2208, KivPageNotify::SelChange);
        EXPECT_EQ(f[2116].visible, l.second);
        EXPECT_EQ(f[2209].visible, l.second);
        EXPECT_EQ(f[2226].visible, l.angle);
        EXPECT_EQ(f.Utf8(2199), l.separator);
    }
    // The coordinate dialog has no value tab: two numbers from a base point, always.
    KivFakeControls g = NumberForm();
    // Two different coordinates, so the check on 2116 below proves that the second edit gets y and
    // not x.
    CKivPoint point(1, 2);
    CKivCoordinateDialog coordinate(*doc_, point);
    coordinate.OnInitDialog(g);
    EXPECT_EQ(g[2208].items.size(), 2u);
    EXPECT_TRUE(g[2116].visible);
    EXPECT_TRUE(g[2209].visible);
    EXPECT_EQ(g.Utf8(2116), "2");
}

TEST_F(CKivNumberDialogTest, ChoicesMadeOnOkComeBackInTheSameDialogOnly) {
    {
        // The inner block destroys the dialog and its form, so the values found afterwards can
        // only come from the remembered choices. They are kept even though the value tab does not
        // use them for its result.
        KivFakeControls f = NumberForm();
        CKivValueDialog dialog(*doc_, 0.0);
        ASSERT_TRUE(Play(dialog, f, 0, {2, 1, 1}, "1", "0"));
    }
    KivFakeControls again = NumberForm();
    CKivValueDialog value(*doc_, 0.0);
    value.OnInitDialog(again);
    EXPECT_EQ(again.GetRadio(2121), 2);
    EXPECT_EQ(again.GetRadio(2124), 1);
    EXPECT_EQ(again.GetRadio(2119), 1);
    // The angle dialog still shows the zeros from SetUp, which proves that its choices are stored
    // apart from the value dialog's.
    KivFakeControls other = NumberForm();
    CKivAngleDialog angle(*doc_);
    angle.OnInitDialog(other);
    EXPECT_EQ(other.GetRadio(2121), 0);
    EXPECT_EQ(other.GetRadio(2119), 0);
}

TEST_F(CKivNumberDialogTest, TextThatIsNoNumberKeepsTheDialogOpen) {
    KivFakeControls f = NumberForm();
    CKivPoint point(0, 0);
    CKivCoordinateDialog dialog(*doc_, point);
    // A number followed by other characters is refused as a whole; 4mm is not read as 4.
    EXPECT_FALSE(Play(dialog, f, 0, {2, 0, 1}, "3", "4mm"));
    EXPECT_EQ(f.focus, 2116);
    EXPECT_EQ(f.messages.size(), 1u);
    // The valid 3 in the first edit must not reach the caller's point when the second edit fails.
    EXPECT_EQ(point, CKivPoint(0, 0));
    // The hidden second edit of the value tab is not read.
    KivFakeControls g = NumberForm();
    CKivValueDialog value(*doc_, 0.0);
    EXPECT_TRUE(Play(value, g, 0, {}, "8", "junk"));
    EXPECT_EQ(value.GetValue(), 8.0);
}

TEST(CKivTextPage, LineBreaksBecomeRealLinesAndBackWithoutSplittingDoubleByteCharacters) {
    // Each pair is checked in both directions, so it has to convert back to exactly the same
    // bytes. In the literals a hex escape ends at the first character that is no hex digit, so the
    // n after 5c is a byte of its own.
    const struct { const char* stored; const char* lines; } cases[] = {
        {"a\\nb", "a\nb"},
        {"a\\n\\nb", "a\n\nb"},  // an empty middle line
        {"\x95\x5cn", "\x95\x5cn"},  // a trail byte 0x5C followed by 'n' is no break
        {"\x95\x5c\\n\x95\x5c", "\x95\x5c\n\x95\x5c"},
        {"end\\", "end\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CKivTextPage::ToLines(CKivStream(c.stored)).Str(), c.lines);
        EXPECT_EQ(CKivTextPage::FromLines(CKivStream(c.lines)).Str(), c.stored);
    }
    // Kept out of the table because it works one way only: the carriage return is dropped and
    // ToLines does not bring it back.
    EXPECT_EQ(CKivTextPage::FromLines(CKivStream("a\r\nb")).Str(), "a\\nb");
}

TEST(CKivTextPage, OpensOnTheTabTheTextNeedsAndOkReadsTheTabShown) {
    KivFakeControls f({2208, 2205, 2217});
    CKivStream text("one\\ntwo");
    CKivTextPage page(text);
    page.OnInitDialog(f);
    EXPECT_EQ(f.GetSelection(2208), CKivTextPage::kLinesTab);
    EXPECT_EQ(f[2217].text.Str(), "one\ntwo");
    EXPECT_EQ(f[2205].text.Str(), "");
    EXPECT_FALSE(f[2205].visible);
    EXPECT_EQ(f.focus, 2217);
    EXPECT_TRUE(page.UpdateData(f, true));
    EXPECT_EQ(text.Str(), "one\\ntwo");  // confirmed unchanged

    // Typed while this edit is still hidden. Switching tabs copies no text between the edits, so
    // it is still there when the tab is shown.
    f[2205].text = "single";
    f.Choose(2208, CKivTextPage::kOneLineTab);
    page.OnNotify(f, 2208, KivPageNotify::SelChange);
    EXPECT_TRUE(f[2205].visible);
    EXPECT_TRUE(page.UpdateData(f, true));
    // The multi-line edit still holds the two old lines, but the hidden edit is not read.
    EXPECT_EQ(text.Str(), "single");
    // Cancel goes back to the text as it was when the page opened, although it has been written
    // twice since.
    page.OnCancel();
    EXPECT_EQ(text.Str(), "one\\ntwo");
}

TEST_F(CKivNumberDialogTest, TextSheetHoldsTheTextPageAndTheDrawingsTextStylePage) {
    CKivStream text("abc");
    CKivPopSeetText sheet(*doc_, text);
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(0).GetDialogId(), CKivTextPage::kDialog);
    EXPECT_EQ(sheet.GetPage(1).GetDialogId(), 502);
    // The caption is CP932 and the literal UTF-8, so one has to be converted before they can be
    // compared.
    EXPECT_EQ(kiv::platform::Cp932ToUtf8(sheet.GetCaption().Str()), "文字入力");
    CKivPopSeetSelect filter(*inst_);
    EXPECT_EQ(filter.GetPage(0).GetDialogId(), CKivInstSelectPage::kDialog);
    EXPECT_FALSE(filter.ShowsButton(CKivPropertySheet::kHelpButton));
    // The last entry, control 1, is none of the three answer buttons.
    const struct { std::int32_t button; int code; } answers[] = {
        {4427, 1}, {4426, 2}, {4428, 0}, {1, -1}};
    for (const auto& a : answers) EXPECT_EQ(CKivYesNoDialog::EndCode(a.button), a.code);
}

}  // namespace
