/*
 * Tests the text element, which is a position, a string and a font style, with a bound derived
 * from the three. Its block of characters serves for picking and window tests, and it is drawn as
 * a single atom pointing at the element's own values. Transforms, cloning and loading are checked
 * through position, style and bound together, because a change to one of them has to reach the
 * others. The record tests use strings whose bytes are easily mistaken for line breaks.
 */
#include "model/elements/CKivObText.h"

#include <gtest/gtest.h>

#include <string>

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivArea.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/settings/CKivConfig.h"
#include "model/tests/SettingsTestFiles.h"

namespace {

void ExpectPoint(const CKivPoint& got, double x, double y) {
    EXPECT_NEAR(got.x, x, 1e-9);
    EXPECT_NEAR(got.y, y, 1e-9);
}

// Corners are compared by their place, so a rectangle with its corners exchanged fails.
void ExpectRect(const CKivRect& got, double x1, double y1, double x2, double y2) {
    ExpectPoint(got.p1, x1, y1);
    ExpectPoint(got.p2, x2, y2);
}

// The default style (2 wide, 4 high) with a face of our own, so records are known bytes.
CKivFont Style() {
    CKivFont font;
    font.face = "Gothic";
    return font;
}

TEST(CKivObText, MeasuresTheTextBlockForBoundDistanceAndWindows) {
    CKivObText text(nullptr, nullptr);
    text.Set(CKivPoint(10, 20), "AB", Style(), 1, "tagText");
    // Two characters 2 wide and 4 high make a block of 4 by 4 to the right of and above the
    // position, hence (10,20) to (14,24). The point (15,22) below is 1 away from its right edge.
    ExpectRect(text.GetBound(), 10, 20, 14, 24);
    EXPECT_EQ(text.Distance(CKivPoint(12, 22)), 0.0);
    EXPECT_NEAR(text.Distance(CKivPoint(15, 22)), 1.0, 1e-12);

    // In the last row no edge of the block meets the window, and still the answer is AREA_CROSS: a
    // window within the block touches the text without holding it. Testing edges alone would
    // report it as outside.
    const struct {
        double x1, y1, x2, y2;
        int want;
        const char* why;
    } cases[] = {
        {11, 19, 13, 25, AREA_CROSS, "box crosses the block"},
        {20, 20, 30, 30, AREA_OUTSIDE, "apart"},
        {0, 0, 50, 50, AREA_INSIDE, "holds the block"},
        {11, 21, 13, 23, AREA_CROSS, "box lies inside the block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(text.IsInside(CKivRect(CKivPoint(c.x1, c.y1), CKivPoint(c.x2, c.y2))), c.want);
    }

    // The position is the one snap point, as the base point.
    ExpectPoint(text.BasePoint(), 10, 20);
    EXPECT_TRUE(text.MiddlePoint().IsNull());
    EXPECT_TRUE(text.CenterPoint().IsNull());
    // With no outline to snap to, the given point comes back unchanged.
    ExpectPoint(text.NearPoint(CKivPoint(3, 4)), 3, 4);
    EXPECT_EQ(text.GetTerminals().GetCount(), 0);
    EXPECT_EQ(text.GetAtoms().GetCount(), 0);
    EXPECT_EQ(text.GetId(), OB_TEXT);
    EXPECT_STREQ(text.GetName(), "TEXT");
}

TEST(CKivObText, DrawsOneTextAtomOfItsOwnValues) {
    CKivObText text(nullptr, nullptr);
    // The string holds a backslash and an n, the text's mark for a line break. Both lines still go
    // into one atom.
    text.Set(CKivPoint(1, 2), "A\\nB", Style(), 0, "");
    CKivList<CKivDrawAtom*> atoms;
    text.DrawAtomList(atoms);
    ASSERT_EQ(atoms.GetCount(), 1);
    CKivDrawAtom* atom = atoms.RemoveHead();
    EXPECT_EQ(atom->GetKind(), DRAW_TEXT);
    // Addresses are compared, not values: the atom refers to the members of the element and is
    // valid only as long as the element lives.
    EXPECT_EQ(atom->GetPosition(), &text.GetPos());
    EXPECT_EQ(atom->GetText(), &text.GetStr());
    EXPECT_EQ(atom->GetFont(), &text.GetFont());
    delete atom;
}

TEST(CKivObText, TransformsCarryPositionAndStyle) {
    CKivObText text(nullptr, nullptr);
    text.Set(CKivPoint(10, 20), "AB", Style(), 0, "");
    text.Roll(CKivPoint(10, 20), CKivAngle(90.0, 0));
    ExpectPoint(text.GetPos(), 10, 20);
    EXPECT_NEAR(text.GetFont().angle.GetDeg(0), 90.0, 1e-12);
    // The quarter turn about the position takes the block from the right of x = 10 to its left, so
    // x runs from 6 to 10 while y stays at 20 to 24.
    ExpectRect(text.GetBound(), 6, 20, 10, 24);

    // Set restores position and style before each further transform, so the turn above does not
    // carry over into these numbers.
    text.Set(CKivPoint(10, 20), "AB", Style(), 0, "");
    text.Mirror(CKivLine(CKivPoint(0, 0), CKivPoint(1, 0)));
    ExpectPoint(text.GetPos(), 10, -20);
    EXPECT_NEAR(text.GetFont().angle.GetDeg(0), 180.0, 1e-12);
    EXPECT_EQ(text.GetFont().basePos, 2);
    ExpectRect(text.GetBound(), 10, -24, 14, -20);  // reads forwards, from the other end

    text.Set(CKivPoint(10, 20), "AB", Style(), 0, "");
    text.Magnify(CKivPoint(0, 0), CKivPoint(2, 3));
    ExpectPoint(text.GetPos(), 20, 60);
    EXPECT_EQ(text.GetFont().width, 4.0);
    EXPECT_EQ(text.GetFont().height, 12.0);
    // The new character width 2 * 2 = 4 gives 2 * 4 = 8 for two characters, and the height is 4 *
    // 3 = 12; from (20,60) the block therefore reaches (28,72).
    ExpectRect(text.GetBound(), 20, 60, 28, 72);

    // Moving by its own position: the offset is taken before the position changes.
    text.Move(text.GetPos());
    // GetPos returns a reference to the member that Move changes. Twice (20,60) is (40,120), and
    // the block of 8 by 12 has to move along by the same offset.
    ExpectPoint(text.GetPos(), 40, 120);
    ExpectRect(text.GetBound(), 40, 120, 48, 132);
}

TEST(CKivObText, CloneScalesTheStyleByTheRatioOfTheDrawingScales) {
    CKivObText text(nullptr, nullptr);
    text.Set(CKivPoint(10, 20), "AB", Style(), 3, "tagText");
    CKivConfig target;
    // The source has no settings and counts as scale 1/1, so a 1/2 drawing halves both position
    // and characters: (10,20) becomes (5,10) and height 4 becomes 2.
    target.Paper.Scale = CKivScale(1, 2);
    CKivList<CKivObject*> out;
    text.CloneObject(&target, CKivPoint(0, 0), out);
    ASSERT_EQ(out.GetCount(), 1);
    auto* copy = static_cast<CKivObText*>(out.RemoveHead());
    ExpectPoint(copy->GetPos(), 5, 10);
    EXPECT_EQ(copy->GetFont().height, 2.0);
    EXPECT_EQ(copy->GetStr(), "AB");
    EXPECT_EQ(copy->GetLayer(), 3);
    EXPECT_EQ(copy->GetTag(), "tagText");
    // The clone was taken off the list as a plain pointer, so the test has to delete it.
    delete copy;
}

class CKivObTextFiles : public kivtest::SettingsFiles {};

// A line break, then double-byte characters whose trail byte is a backslash (0x5C), one of them
// followed by "n" and one ending the text: none of them may be taken for a line break or lost.
const std::string kTricky = "A\\nB\x95\x5Cn\x83\x5C";

TEST_F(CKivObTextFiles, Xdf4RecordRoundTripsTheTextByteForByte) {
    CKivObText text(nullptr, nullptr);
    text.Set(CKivPoint(10, 20.5), CKivStream(kTricky), Style(), 4, "tagText");
    text.SetNumber(6);
    // Position and font share the first line, the text has the second to itself, and number, layer
    // and tag close the record. The text's bytes go out without any escaping, and its final
    // backslash byte must not be trimmed like a separator.
    const std::string record =
        "\t10,20.5 2,4,0,0,0,4,Gothic\r\n\t" + kTricky + "\r\n\t6 4 tagText\r\n";
    EXPECT_EQ(SaveXdf([&](CKivFile& f) { EXPECT_EQ(text.Xdf4Save(f), 1); }), record);

    CKivObText back(nullptr, nullptr);
    CKivFile file;
    OpenXdf(file, record);
    ASSERT_EQ(back.Xdf4Load(file), 1);
    EXPECT_EQ(back.GetStr().Str(), kTricky);
    ExpectPoint(back.GetPos(), 10, 20.5);
    EXPECT_TRUE(back.GetFont() == text.GetFont());
    EXPECT_EQ(back.GetNumber(), 6);
    EXPECT_EQ(back.GetLayer(), 4);
    // The bound is not in the record, so equality shows that loading measured the text again.
    EXPECT_EQ(back.GetBound(), text.GetBound());
}

// In the last row the result is 0 although the text was read and kept, so success depends on the
// closing line too.
TEST_F(CKivObTextFiles, Xdf4LoadTrimsTheTextAndFailsOnAMissingLine) {
    const struct {
        const char* text;
        int result;
        const char* want;
        const char* why;
    } cases[] = {
        {"\t0,0 2,4,0,0,0,4,G\r\n\t  AB \r\n\t0 0\r\n", 1, "AB", "blanks at the ends are lost"},
        {"\t0,0 2,4,0,0,0,4,G\r\n\t\r\n\t0 0\r\n", 1, "", "empty text loads empty"},
        {"\t0,0 2,4,0,0,0,4,G\r\n", 0, "", "no text line"},
        {"\t0,0 2,4,0,0,0,4,G\r\n\tAB\r\n", 0, "AB", "no trailing line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CKivObText text(nullptr, nullptr);
        CKivFile file;
        OpenXdf(file, c.text);
        EXPECT_EQ(text.Xdf4Load(file), c.result);
        EXPECT_EQ(text.GetStr(), c.want);
    }
}

TEST(CKivObTextArchive, RecordRoundTripsTheTextByteForByte) {
    CKivObText text(nullptr, nullptr);
    // Angle and base position are moved off their defaults so that losing either in the archive
    // would show. A text keeps both as given, whereas a dimension's Set replaces them.
    CKivFont font = Style();
    font.angle = CKivAngle(30.0, 0);
    font.basePos = 5;
    text.Set(CKivPoint(-1, 2), CKivStream(kTricky), font, 4, "tagText");
    const std::string bytes = kivtest::Store([&](CKivArchive& ar) { text.Serialize(ar); });
    // The record opens with the position as two doubles of 8 bytes. The rest is checked by loading
    // it back.
    EXPECT_EQ(bytes.substr(0, 16), kivtest::Double(-1) + kivtest::Double(2));

    CKivObText back(nullptr, nullptr);
    kivtest::Load(bytes, [&](CKivArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetStr().Str(), kTricky);
    ExpectPoint(back.GetPos(), -1, 2);
    EXPECT_TRUE(back.GetFont() == font);
    EXPECT_EQ(back.GetLayer(), 4);
    EXPECT_EQ(back.GetTag(), "tagText");
    EXPECT_EQ(back.GetBound(), text.GetBound());
}

}  // namespace
