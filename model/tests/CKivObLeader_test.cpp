/*
 * Checks the leader element: a polyline with an arrow head at its start and a text that is
 * underlined or held in a balloon. A test fills an Input, mostly through Underlined or Ballooned,
 * hands it to SetLeader and compares what the element derives from it (segments, arrow, balloon,
 * text point, bound, draw atoms) with figures worked out by hand. Further tests transform or clone
 * the element, or send it through the text record and the binary archive, and expect the derived
 * geometry to follow the definition. Most elements get two null pointers and so must work without
 * settings and without a drawing.
 */
#include "model/elements/CKivObLeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/CKivFile.h"
#include "base/KivArea.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/tests/SettingsTestFiles.h"

namespace {

void ExpectPoint(const CKivPoint& got, double x, double y) {
    EXPECT_NEAR(got.x, x, 1e-9);
    EXPECT_NEAR(got.y, y, 1e-9);
}

// The ends are compared in order, so a segment that runs the wrong way fails although it covers
// the same points.
void ExpectLine(const CKivLine& got, double x1, double y1, double x2, double y2) {
    ExpectPoint(got.p1, x1, y1);
    ExpectPoint(got.p2, x2, y2);
}

// The leader's input, with the test's own face so that records are known bytes.
struct Input {
    std::vector<CKivPoint> points;
    // In degrees. An underline runs from pos in this direction; a balloon lies in the opposite
    // direction from the last point.
    double angle = 0.0;
    int deco = DECO_LINE;
    // Start of the underline. With a balloon the text goes to the balloon's centre instead, and
    // pos places the text only when there are no points or the decoration is unknown.
    CKivPoint pos;
    const char* text = "AB";
    CKivFont font = [] {
        CKivFont f;
        f.face = "Gothic";
        return f;
    }();
    CKivSize size = [] {
        CKivSize s;
        // Distance from the underline to the text: an underline at y = 20 puts the text at y = 21.
        s.textGap = 1.0;
        return s;
    }();
    int pattern = 0;
};

// Set has to copy the points, because the list and its points are deleted here as soon as it
// returns. The fixed layer 3 and tag are what the clone and record tests look for later.
void SetLeader(CKivObLeader& leader, const Input& in) {
    CKivList<CKivPoint*> points;
    for (const CKivPoint& p : in.points) points.AddTail(new CKivPoint(p));
    leader.Set(points, CKivAngle(in.angle, 0), in.deco, in.pos, in.text, in.font, in.size,
               in.pattern, 3, "tagLeader");
    while (points.GetCount() > 0) delete points.RemoveTail();
}

// The underlined example: a leader of three points, the text placed at its last point.
Input Underlined(double angle) {
    Input in;
    in.points = {{0, 10}, {20, 20}, {30, 20}};
    in.angle = angle;
    // The same as the last point, so that the underline carries on from the polyline without a
    // gap.
    in.pos = CKivPoint(30, 20);
    return in;
}

// The balloon example: a text block 4 wide and 3 high in a balloon beyond (10, 0).
Input Ballooned() {
    Input in;
    in.points = {{0, 0}, {10, 0}};
    in.angle = 180.0;
    in.deco = DECO_CIRCLE;
    // With a width of 4 the diagonal of the text block becomes 5, which gives the balloon a radius
    // of exactly 2.5.
    in.font.height = 3.0;
    return in;
}

// The kinds of the draw atoms, in order; the atoms are deleted.
std::vector<int> AtomKinds(const CKivObLeader& leader) {
    // DrawAtomList hands over atoms made with new, and the caller must delete them. Each kind is
    // therefore read before its atom goes.
    CKivList<CKivDrawAtom*> atoms;
    leader.DrawAtomList(atoms);
    std::vector<int> kinds;
    while (atoms.GetCount() > 0) {
        CKivDrawAtom* atom = atoms.RemoveHead();
        kinds.push_back(atom->GetKind());
        delete atom;
    }
    return kinds;
}

TEST(CKivObLeader, UnderlineStartsAtTheTextPositionAndTheTextReadsForwards) {
    const struct {
        double angle;
        // The text "AB" takes two cells of width 2, so the underline is 4 long: 30 + 4 = 34 at 0
        // degrees, 30 - 4 = 26 at 180.
        double underlineEndX;
        double textX, fontAngle;
    } cases[] = {
        {0.0, 34, 30, 0.0},
        // Pointing left, the underline is read from its far end.
        {180.0, 26, 26, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        CKivObLeader leader(nullptr, nullptr);
        SetLeader(leader, Underlined(c.angle));
        const std::vector<CKivLine>& s = leader.GetSegments();
        // Has to be an ASSERT: the lines below index the vector and must not run when it is
        // shorter.
        ASSERT_EQ(s.size(), 3u);
        ExpectLine(s[0], 0, 10, 20, 20);
        ExpectLine(s[1], 20, 20, 30, 20);
        ExpectLine(s[2], 30, 20, c.underlineEndX, 20);
        ExpectPoint(leader.GetTextPoint(), c.textX, 21);
        EXPECT_NEAR(leader.GetFont().angle.GetDeg(0), c.fontAngle, 1e-9);
        EXPECT_EQ(leader.GetFont().basePos, 0);
        EXPECT_EQ(leader.GetArrow().start, ARROW_OPEN);
        EXPECT_EQ(leader.GetArrow().end, ARROW_NONE);
    }
}

TEST(CKivObLeader, UnderlinedLeaderDrawsSegmentsArrowOnTheFirstAndText) {
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, Underlined(0.0));
    EXPECT_EQ(AtomKinds(leader),
              (std::vector<int>{DRAW_LINE, DRAW_LINE, DRAW_LINE, DRAW_ARROW, DRAW_TEXT}));

    CKivList<CKivDrawAtom*> atoms;
    leader.DrawAtomList(atoms);
    // Three segments come first, so index 3 is the arrow. The index operator yields a list
    // position, which GetAt turns into the atom.
    const CKivDrawAtom* arrow = atoms.GetAt(atoms[3]);
    // Addresses are compared, not values: the atoms point into the leader's own data, so they are
    // usable only while the leader lives and its segments stay as they are.
    EXPECT_EQ(arrow->GetLine(), &leader.GetSegments().front());
    EXPECT_EQ(arrow->GetArrow(), &leader.GetArrow());
    ExpectPoint(*arrow->GetArrowSize(), 2.0, 0.5);  // no drawing: the style section's default
    EXPECT_EQ(atoms.GetTail()->GetPosition(), &leader.GetTextPoint());
    while (atoms.GetCount() > 0) delete atoms.RemoveTail();

    // Held by a drawing, the arrow head follows the drawing's arrow size.
    CKivConfig drawing;
    drawing.Style.ArrowSize = CKivPoint(3, 1);
    // The leader keeps pointing at the drawing, which is declared first and so outlives it.
    CKivObLeader held(nullptr, &drawing);
    SetLeader(held, Underlined(0.0));
    held.DrawAtomList(atoms);
    EXPECT_EQ(atoms.GetAt(atoms[3])->GetArrowSize(), &drawing.Style.ArrowSize);
    while (atoms.GetCount() > 0) delete atoms.RemoveTail();
}

TEST(CKivObLeader, BalloonTouchesTheLastPointOppositeTheTextAngle) {
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, Ballooned());
    ASSERT_EQ(leader.GetSegments().size(), 1u);
    ExpectLine(leader.GetSegments()[0], 0, 0, 10, 0);
    // Half the diagonal of the 4 by 3 text block: sqrt(16 + 9) / 2 = 2.5.
    EXPECT_DOUBLE_EQ(leader.GetBalloon().radius, 2.5);
    // The opposite of 180 degrees is 0, so the centre lies one radius to the right of the last
    // point: 10 + 2.5 = 12.5.
    ExpectPoint(leader.GetBalloon().centre, 12.5, 0);
    ExpectPoint(leader.GetTextPoint(), 12.5, 0);
    EXPECT_EQ(leader.GetFont().basePos, 4);
    EXPECT_EQ(leader.Distance(CKivPoint(12.5, 0)), 0.0);  // the centre lies in the text block
    // The point is 3.5 above the centre, thus 3.5 - 2.5 = 1 from the balloon, while the top edge
    // of the text block at y = 1.5 is 2 away.
    EXPECT_NEAR(leader.Distance(CKivPoint(12.5, 3.5)), 1.0, 1e-9);  // the balloon is nearest
    // From the first point at x = 0 to the far side of the balloon at 12.5 + 2.5 = 15; the text
    // block lies within the balloon and adds nothing.
    EXPECT_EQ(leader.GetBound(), CKivRect(CKivPoint(0, -2.5), CKivPoint(15, 2.5)));
    EXPECT_EQ(AtomKinds(leader), (std::vector<int>{DRAW_LINE, DRAW_CIRCLE, DRAW_ARROW, DRAW_TEXT}));
}

TEST(CKivObLeader, SinglePointLeaderHasOnlyTheUnderlineOrOnlyTheBalloon) {
    Input in = Underlined(0.0);
    in.points = {{30, 20}};
    CKivObLeader underlined(nullptr, nullptr);
    SetLeader(underlined, in);
    // One point makes no polyline segment, so the underline is the first segment and takes the
    // arrow head.
    ASSERT_EQ(underlined.GetSegments().size(), 1u);
    ExpectLine(underlined.GetSegments()[0], 30, 20, 34, 20);
    EXPECT_EQ(underlined.GetArrow().start, ARROW_OPEN);  // at the underline's start
    EXPECT_EQ(AtomKinds(underlined), (std::vector<int>{DRAW_LINE, DRAW_ARROW, DRAW_TEXT}));

    in = Ballooned();
    in.points = {{0, 0}};
    CKivObLeader ballooned(nullptr, nullptr);
    SetLeader(ballooned, in);
    // A balloon is no segment, so here the arrow has no line to sit on and is dropped from the
    // draw atoms too.
    EXPECT_TRUE(ballooned.GetSegments().empty());
    EXPECT_EQ(ballooned.GetArrow().start, ARROW_NONE);
    ExpectPoint(ballooned.GetBalloon().centre, 2.5, 0);
    EXPECT_EQ(AtomKinds(ballooned), (std::vector<int>{DRAW_CIRCLE, DRAW_TEXT}));
}

// Without points there is no last point and no place for the underline: nothing but the text,
// at its position, and an element that can still be picked, bounded and transformed.
TEST(CKivObLeader, LeaderWithoutPointsIsItsTextAlone) {
    for (int deco : {DECO_LINE, DECO_CIRCLE}) {
        SCOPED_TRACE(deco);
        Input in = deco == DECO_LINE ? Underlined(0.0) : Ballooned();
        in.points.clear();
        in.pos = CKivPoint(5, 5);
        // Makes the block 4 by 4 for both decorations, so that one set of expected figures serves
        // both passes.
        in.font.height = 4.0;
        CKivObLeader leader(nullptr, nullptr);
        SetLeader(leader, in);
        EXPECT_TRUE(leader.GetSegments().empty());
        EXPECT_EQ(leader.GetArrow().start, ARROW_NONE);
        ExpectPoint(leader.GetTextPoint(), 5, 5);
        // The block reaches from its position to the right and upwards. It is not centred there,
        // not even with the balloon decoration.
        EXPECT_EQ(leader.GetBound(), CKivRect(CKivPoint(5, 5), CKivPoint(9, 9)));
        EXPECT_NEAR(leader.Distance(CKivPoint(10, 7)), 1.0, 1e-9);
        EXPECT_EQ(leader.GetTerminals().GetCount(), 0);
        EXPECT_EQ(AtomKinds(leader), (std::vector<int>{DRAW_TEXT}));
        // With no points to move, the text position itself has to be shifted.
        leader.Move(CKivPoint(1, 0));
        ExpectPoint(leader.GetTextPoint(), 6, 5);
    }
}

TEST(CKivObLeader, UnknownDecorationLeavesNothingOfAnEarlierGeometry) {
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, Ballooned());
    Input in = Ballooned();
    // Neither DECO_LINE nor DECO_CIRCLE, so no branch for a known decoration computes new
    // geometry.
    in.deco = 2;
    in.pos = CKivPoint(40, 40);
    // The second Set goes to the same element on purpose: it must clear the segment, arrow and
    // balloon that the first one left.
    SetLeader(leader, in);
    EXPECT_TRUE(leader.GetSegments().empty());
    EXPECT_EQ(leader.GetArrow().start, ARROW_NONE);
    ExpectPoint(leader.GetTextPoint(), 40, 40);
    EXPECT_EQ(AtomKinds(leader), (std::vector<int>{DRAW_TEXT}));
    // The balloon is gone from picking and from the bound.
    EXPECT_GT(leader.Distance(CKivPoint(12.5, 2.5)), 20.0);
    EXPECT_EQ(leader.GetBound(), CKivRect(CKivPoint(40, 40), CKivPoint(44, 43)));
    // The text goes where the element goes.
    leader.Move(CKivPoint(-10, 0));
    ExpectPoint(leader.GetTextPoint(), 30, 40);
}

TEST(CKivObLeader, StyleIsSetByTheDecorationWhateverWasPassed) {
    Input in = Underlined(180.0);
    // Neither value may survive: an underlined text has base position 0, and its angle comes from
    // the text angle, with 180 turned to 0 for reading.
    in.font.basePos = 8;
    in.font.angle = CKivAngle(45.0, 0);
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, in);
    EXPECT_EQ(leader.GetFont().basePos, 0);
    EXPECT_NEAR(leader.GetFont().angle.GetDeg(0), 0.0, 1e-9);
    EXPECT_EQ(leader.GetAngle().GetDeg(0), 180.0);  // the text angle itself is kept
}

TEST(CKivObLeader, WindowTestLooksAtSegmentsAndText) {
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, Underlined(0.0));
    const struct {
        // The first segment follows y = 10 + x / 2. It meets the second box at (10, 15) but stays
        // below the fourth, where it reaches only y = 15 against a lower edge of 16. The text
        // block spans (30, 21) to (34, 25) and so encloses the third box.
        double x1, y1, x2, y2;
        int want;
        const char* why;
    } cases[] = {
        {-1, 0, 40, 30, AREA_INSIDE, "holds everything"},
        {9, 14, 11, 16, AREA_CROSS, "first segment passes"},
        {31, 22, 32, 23, AREA_CROSS, "box inside the text block"},
        {0, 16, 10, 20, AREA_OUTSIDE, "inside the bound, meets nothing"},
        {50, 50, 60, 60, AREA_OUTSIDE, "apart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(leader.IsInside(CKivRect(CKivPoint(c.x1, c.y1), CKivPoint(c.x2, c.y2))), c.want);
    }
    // Snap points are the leader points; the base point is the text position.
    ASSERT_EQ(leader.GetTerminals().GetCount(), 3);
    ExpectPoint(*leader.GetTerminals().GetHead(), 0, 10);
    ExpectPoint(leader.BasePoint(), 30, 20);
    EXPECT_EQ(leader.GetId(), OB_LEADER);
    EXPECT_STREQ(leader.GetName(), "LEADER");
}

TEST(CKivObLeader, RollAndMirrorTurnTheTextAngleAndTheUnderlineFollows) {
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, Underlined(0.0));
    // A quarter turn about the origin takes (x, y) to (-y, x), so the text position (30, 20)
    // becomes (-20, 30).
    leader.Roll(CKivPoint(0, 0), CKivAngle(90.0, 0));
    EXPECT_NEAR(leader.GetAngle().GetDeg(0), 90.0, 1e-9);
    ExpectPoint(leader.GetPos(), -20, 30);
    ExpectLine(leader.GetSegments()[2], -20, 30, -20, 34);  // upward from the turned position
    // The gap turns as well: the text now lies 1 to the left of the upright underline instead of 1
    // above it.
    ExpectPoint(leader.GetTextPoint(), -21, 30);
    ExpectPoint(*leader.GetTerminals().GetHead(), -10, 0);
    // The left side is the text, 4 high, from x = -21 to -25; the top is the end of the underline
    // at 30 + 4.
    EXPECT_EQ(leader.GetBound(), CKivRect(CKivPoint(-25, 0), CKivPoint(-10, 34)));

    Input in = Underlined(30.0);
    // Setting again replaces the rolled geometry, so the mirror starts from the plain example.
    // Reflection in the y axis turns an angle a into 180 - a, here 30 into 150.
    SetLeader(leader, in);
    leader.Mirror(CKivLine(CKivPoint(0, 0), CKivPoint(0, 1)));
    EXPECT_NEAR(leader.GetAngle().GetDeg(0), 150.0, 1e-9);
    ExpectPoint(leader.GetPos(), -30, 20);
    ExpectPoint(*leader.GetTerminals().GetTail(), -30, 20);
}

TEST(CKivObLeader, MagnifyScalesTheTextAngleAsAStyleAngle) {
    const struct {
        double fx, fy, angle, want;
    } cases[] = {
        {2, 2, 30, 30},     // equal factors keep it
        {1, -1, 30, -30},   // a flip reflects it
        {-1, 1, 0, 180},
        {1, -1, 0, 0},      // stays 0, not -0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Input in = Ballooned();
        in.angle = c.angle;
        CKivObLeader leader(nullptr, nullptr);
        SetLeader(leader, in);
        leader.Magnify(CKivPoint(0, 0), CKivPoint(c.fx, c.fy));
        EXPECT_NEAR(leader.GetAngle().GetDeg(0), c.want, 1e-9);
        // The last point starts at (10, 0), so only the x factor shows in it; a factor of -1 sends
        // it to (-10, 0).
        ExpectPoint(*leader.GetList().GetTail(), 10 * c.fx, 0);
    }
}

TEST(CKivObLeader, CloneIsSetWithTheSameDefinitionAndPlaced) {
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, Underlined(0.0));
    CKivList<CKivObject*> out;
    leader.CloneObject(nullptr, CKivPoint(1, 2), out);
    ASSERT_EQ(out.GetCount(), 1);
    // The list hands over the copy, which is deleted below. The cast is unchecked and relies on a
    // leader cloning itself into a leader.
    auto* copy = static_cast<CKivObLeader*>(out.RemoveHead());
    ExpectPoint(*copy->GetList().GetHead(), 1, 12);
    ExpectPoint(copy->GetPos(), 31, 22);
    ExpectPoint(copy->GetTextPoint(), 31, 23);
    EXPECT_EQ(copy->GetLayer(), 3);
    EXPECT_EQ(copy->GetTag(), "tagLeader");
    EXPECT_EQ(copy->GetStr(), "AB");
    delete copy;
}

// The file tests need a fixture, and googletest demands one fixture class per suite, so they can't
// share the suite name of the plain tests above.
class CKivObLeaderFiles : public kivtest::SettingsFiles {};

TEST_F(CKivObLeaderFiles, SetTakesThePatternModuloTheInstalledOnesAndLoadsKeepIt) {
    CKivInst inst;  // the five built-in patterns
    Input in = Underlined(0.0);
    in.pattern = 6;
    CKivObLeader leader(&inst, nullptr);
    SetLeader(leader, in);
    // Five patterns are installed, so 6 is stored as 6 % 5 = 1.
    EXPECT_EQ(leader.GetPattern(), 1);

    CKivObLeader back(&inst, nullptr);
    CKivFile file;
    // A count of 0 means that no point lines follow: the text position line comes directly after
    // the header.
    OpenXdf(file, "\t0 0 0 6\r\n\t0,0 1,2,1,5,1 2,4,0,0,0,4,G\r\n\tAB\r\n\t0 0\r\n");
    ASSERT_EQ(back.Xdf4Load(file), 1);
    EXPECT_EQ(back.GetPattern(), 6);
}

// The header holds point count, text angle, decoration and pattern. One line per point follows,
// then the text position with sizes and font, the text, and last the number, layer and tag.
const std::string kRecord =
    "\t3 0 0 2\r\n"
    "\t0,10\r\n"
    "\t20,20\r\n"
    "\t30,20\r\n"
    "\t30,20 1,2,1,5,1 2,4,0,0,0,4,Gothic\r\n"
    "\tAB\x95\x5Cn\r\n"
    "\t9 3 tagLeader\r\n";

TEST_F(CKivObLeaderFiles, Xdf4RecordRoundTrips) {
    Input in = Underlined(180.0);
    in.pattern = 2;
    in.text = "AB\x95\x5Cn";  // a trail byte 0x5C before an "n" is no line break
    CKivObLeader leader(nullptr, nullptr);
    SetLeader(leader, in);
    leader.SetNumber(9);
    std::string want = kRecord;
    // Swaps only the angle in the header: the search stops at the very start of the record, where
    // the count 3 and the angle 0 stand.
    want.replace(want.find("\t3 0"), 4, "\t3 180");
    EXPECT_EQ(SaveXdf([&](CKivFile& f) { EXPECT_EQ(leader.Xdf4Save(f), 1); }), want);

    CKivObLeader back(nullptr, nullptr);
    CKivFile file;
    OpenXdf(file, want);
    ASSERT_EQ(back.Xdf4Load(file), 1);
    ASSERT_EQ(back.GetList().GetCount(), 3);
    ExpectPoint(*back.GetList().GetTail(), 30, 20);
    EXPECT_EQ(back.GetAngle().GetDeg(0), 180.0);
    EXPECT_EQ(back.GetDeco(), DECO_LINE);
    EXPECT_EQ(back.GetPattern(), 2);
    EXPECT_EQ(back.GetStr().Str(), in.text);
    EXPECT_DOUBLE_EQ(back.GetSize().textGap, 1.0);
    EXPECT_TRUE(back.GetFont() == leader.GetFont());
    EXPECT_EQ(back.GetNumber(), 9);
    EXPECT_EQ(back.GetLayer(), 3);
    EXPECT_EQ(back.GetTag(), "tagLeader");
    // The derived geometry is computed again, the same: the underline as long as the text (five
    // cells, the double-byte character two of them).
    ExpectLine(back.GetSegments()[2], 30, 20, 20, 20);
    EXPECT_EQ(back.GetBound(), leader.GetBound());
}

TEST_F(CKivObLeaderFiles, Xdf4LoadFailsAtAMissingLineKeepingWhatWasRead) {
    const struct {
        int cut;  // lines of the record kept
        int points;
    } cases[] = {{0, 0}, {2, 1}, {4, 3}, {5, 3}, {6, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        std::size_t at = 0;
        // Each pass steps just behind the next line feed, so the cut falls on a line boundary and
        // no line is left half read.
        for (int i = 0; i < c.cut; ++i) at = kRecord.find('\n', at) + 1;
        CKivObLeader leader(nullptr, nullptr);
        CKivFile file;
        OpenXdf(file, kRecord.substr(0, at));
        EXPECT_EQ(leader.Xdf4Load(file), 0);
        EXPECT_EQ(leader.GetList().GetCount(), c.points);  // deleted with the element
    }
}

TEST(CKivObLeaderArchive, RecordRoundTrips) {
    // The third input has no points, which covers a stored count of 0.
    const Input inputs[] = {Underlined(180.0), Ballooned(), [] {
                                Input none = Ballooned();
                                none.points.clear();
                                return none;
                            }()};
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.points.size());
        CKivObLeader leader(nullptr, nullptr);
        SetLeader(leader, in);
        leader.SetNumber(4);
        const std::string bytes = kivtest::Store([&](CKivArchive& ar) { leader.Serialize(ar); });
        // The record opens with the point count as a 32-bit integer.
        EXPECT_EQ(bytes.substr(0, 4), kivtest::Int32(static_cast<std::int64_t>(in.points.size())));

        CKivObLeader back(nullptr, nullptr);
        kivtest::Load(bytes, [&](CKivArchive& ar) { back.Serialize(ar); });
        ASSERT_EQ(back.GetList().GetCount(), leader.GetList().GetCount());
        EXPECT_EQ(back.GetDeco(), in.deco);
        EXPECT_EQ(back.GetAngle(), leader.GetAngle());
        EXPECT_TRUE(back.GetFont() == leader.GetFont());
        EXPECT_EQ(back.GetStr(), in.text);
        EXPECT_EQ(back.GetNumber(), 4);
        EXPECT_EQ(back.GetTag(), "tagLeader");
        // The second element was never given these values by Set: loading has to derive segments,
        // text point and bound afresh.
        EXPECT_EQ(back.GetSegments().size(), leader.GetSegments().size());
        EXPECT_EQ(back.GetTextPoint(), leader.GetTextPoint());
        EXPECT_EQ(back.GetBound(), leader.GetBound());

        // Cut 30 bytes in, inside the points or the text position: the archive throws, and the
        // points read so far die with the element.
        CKivObLeader cut(nullptr, nullptr);
        const std::string head = bytes.substr(0, 30);
        EXPECT_THROW(kivtest::Load(head, [&](CKivArchive& ar) { cut.Serialize(ar); }),
                     CKivArchiveException);
    }
}

}  // namespace
