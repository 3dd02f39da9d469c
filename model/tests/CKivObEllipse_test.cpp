/*
 * Tests the elliptic arc element, which is kept as a definition and drawn as a chain of chords
 * with optional arrows at its two ends. The arrows are made when the element is drawn, each lying
 * on the first or last chord, so most checks compare them with the chords of an element freshly
 * Set to the same definition. The rest cover snap points, the degenerate arc, copying and the two
 * record formats, which differ in whether they carry the line ends.
 */
#include "model/elements/CKivObEllipse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/KivTolerance.h"
#include "model/tests/KivCurveElementTest.h"

namespace {

using namespace kivcurve;
using kivtest::Double;
using kivtest::Int32;

class CKivObEllipseTest : public KivCurveElementTest {};

// A quarter of the oval with radii (10, 5), from its own x axis to its own y axis.
const CKivEllipse kQuarter(CKivOval({0, 0}, {10, 5}, CKivAngle(0.0, 0)), CKivAngle(0.0, 0),
                           CKivAngle(90.0, 0));

const CKivLine& FirstChord(const CKivObject& o) { return AtomLine(o.GetAtoms().GetHead()); }
// An end arrow is drawn like a start arrow on the last chord turned round, so that p1 is the arc's
// end.
CKivLine LastChordReversed(const CKivObject& o) {
    const CKivLine& last = AtomLine(o.GetAtoms().GetTail());
    return CKivLine(last.p2, last.p1);
}

TEST_F(CKivObEllipseTest, LineEndsAreDrawnOnTheFirstAndLastChord) {
    // Each case pairs the line ends with the number of arrows expected; 0 at an end means no arrow
    // there.
    const struct {
        CKivArrow arrow;
        int arrows;
    } cases[] = {{{1, 0}, 1}, {{0, 2}, 1}, {{1, 2}, 2}, {{0, 0}, 0}};
    for (auto c : cases) {
        // Shows both ends as one number in a failure message, such as 12 for {1, 2}.
        SCOPED_TRACE(c.arrow.start * 10 + c.arrow.end);
        CKivObEllipse arc(inst_.get(), &config_);
        arc.Set(kQuarter, 0, c.arrow, 0, "");
        // The element's own atoms are the chords alone, 18 for the 90 degrees, whatever the line
        // ends; arrows join them only in the drawn list.
        ASSERT_EQ(arc.GetAtoms().GetCount(), 18);
        KivDrawnAtoms drawn(arc);
        EXPECT_EQ(drawn.Count(DRAW_LINE), 18);
        const auto arrows = drawn.Arrows();
        ASSERT_EQ(static_cast<int>(arrows.size()), c.arrows);
        // The arrows follow the lines, start before end.
        EXPECT_EQ(drawn.list.GetCount(), 18 + c.arrows);
        // Index of the next arrow to check: the end arrow is at 0 when it stands alone and at 1
        // when a start arrow precedes it.
        std::size_t i = 0;
        if (c.arrow.start != 0) {
            ExpectLine(*arrows[i]->GetLine(), FirstChord(arc));
            ExpectPoint(arrows[i]->GetLine()->p1, {10, 0});
            EXPECT_EQ(arrows[i]->GetArrow()->start, c.arrow.start);
            EXPECT_EQ(arrows[i]->GetArrow()->end, 0);
            // The address is compared: the atom refers to the configuration's setting and does not
            // carry a size of its own.
            EXPECT_EQ(arrows[i]->GetArrowSize(), &config_.Style.ArrowSize);
            ++i;
        }
        if (c.arrow.end != 0) {
            ExpectLine(*arrows[i]->GetLine(), LastChordReversed(arc));
            ExpectPoint(arrows[i]->GetLine()->p1, {0, 5});
            // The end's style arrives in the start field because the shaft is reversed.
            EXPECT_EQ(arrows[i]->GetArrow()->start, c.arrow.end);
            EXPECT_EQ(arrows[i]->GetArrow()->end, 0);
        }
    }
}

TEST_F(CKivObEllipseTest, SnapPointsAreTheEndsAndTheMiddleOfThePolyline) {
    CKivObEllipse half(inst_.get(), &config_);
    // With equal radii of 10 this is a half circle from (10,0) to (-10,0). Its middle on the curve
    // is (0,10), distinct from the centre (0,0).
    half.Set(CKivEllipse(CKivOval({0, 0}, {10, 10}, CKivAngle(0.0, 0)), CKivAngle(0.0, 0),
                         CKivAngle(180.0, 0)),
             0, {}, 0, "");
    ASSERT_EQ(half.GetTerminals().GetCount(), 2);
    ExpectPoint(*half.GetTerminals().GetHead(), {10, 0});
    ExpectPoint(*half.GetTerminals().GetTail(), {-10, 0});
    ExpectPoint(half.MiddlePoint(), {0, 10});
    ExpectPoint(half.CenterPoint(), {0, 0});
}

TEST_F(CKivObEllipseTest, BothRadiiZeroGiveNothingToPickOrDraw) {
    CKivObEllipse dot(inst_.get(), &config_);
    // Arrows are asked for at both ends, yet none can be drawn because there is no chord for them
    // to lie on.
    dot.Set(CKivEllipse(CKivOval({3, 4}, {0, 0}, CKivAngle(0.0, 0)), CKivAngle(0.0, 0),
                        CKivAngle(90.0, 0)),
            0, {1, 1}, 0, "");
    EXPECT_EQ(dot.GetAtoms().GetCount(), 0);
    EXPECT_EQ(dot.GetTerminals().GetCount(), 0);
    EXPECT_TRUE(dot.GetBound().IsNull());
    EXPECT_EQ(KivDrawnAtoms(dot).list.GetCount(), 0);
    EXPECT_EQ(dot.Distance({3, 4}), KIV_FAR);
    // Even at the centre itself no near point is offered, while MiddlePoint still answers with the
    // centre.
    ExpectPoint(dot.NearPoint({3, 4}), {KIV_FAR, KIV_FAR});
    ExpectPoint(dot.MiddlePoint(), {3, 4});
}

// The shafts come from the transformed definition: they lie on its first and last chord, not
// where they were before.
TEST_F(CKivObEllipseTest, ShaftsFollowEveryTransform) {
    // The lambdas capture nothing, so they convert to the plain function pointer. The magnify case
    // uses unequal factors, 2 and 3, so the radii change in different proportion.
    const struct {
        const char* name;
        void (*apply)(CKivObject&);
    } cases[] = {
        {"move", [](CKivObject& o) { o.Move({3, -1}); }},
        {"magnify", [](CKivObject& o) { o.Magnify({1, 0}, {2, 3}); }},
        {"roll", [](CKivObject& o) { o.Roll({0, 0}, CKivAngle(90.0, 0)); }},
        {"mirror", [](CKivObject& o) { o.Mirror(CKivLine({0, 0}, {0, 1})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Off the axes, where stretching moves the ends off the polar directions they keep.
        CKivObEllipse arc(inst_.get(), &config_);
        arc.Set(CKivEllipse(kQuarter.oval, CKivAngle(30.0, 0), CKivAngle(120.0, 0)), 0, {1, 6}, 0,
                "");
        // The old start is kept because fresh is Set from arc's own definition: a transform that
        // did nothing would pass the comparisons and fail only the distance check against this
        // point.
        const CKivPoint oldStart = arc.GetEllipse().SP();
        c.apply(arc);
        CKivObEllipse fresh(inst_.get(), &config_);
        fresh.Set(arc.GetEllipse(), 0, arc.GetArrow(), 0, "");

        KivDrawnAtoms drawn(arc);
        const auto arrows = drawn.Arrows();
        ASSERT_EQ(arrows.size(), 2u);
        ExpectLine(*arrows[0]->GetLine(), FirstChord(fresh));
        ExpectLine(*arrows[1]->GetLine(), LastChordReversed(fresh));
        EXPECT_GT(arrows[0]->GetLine()->p1.Distance(oldStart), 0.5);
        // The snap points are the transformed ends.
        CKivPoint q;
        // Measures to the nearest snap point, so it does not matter which end is stored first.
        EXPECT_NEAR(arc.TerminalDistance(fresh.GetEllipse().SP(), q), 0.0, 1e-9);
        EXPECT_NEAR(arc.TerminalDistance(fresh.GetEllipse().EP(), q), 0.0, 1e-9);
    }
}

TEST_F(CKivObEllipseTest, DrawingFileRecordKeepsTheLineEnds) {
    CKivObEllipse arc(inst_.get(), &config_);
    arc.Set(CKivEllipse(CKivOval({1, 2}, {3, 4}, CKivAngle(30.0, 0)), CKivAngle(0.0, 0),
                        CKivAngle(90.0, 0)),
            7, {1, 2}, 3, "tagEllipse");
    arc.SetNumber(7);
    const std::string record = SaveXdf(arc);
    // The first line has centre, radii, tilt, start and end angle, then the pattern and the line
    // ends. Pattern 7 is saved as 2, because Set took it modulo the five installed patterns.
    EXPECT_EQ(record, "\t1,2,3,4,30,0,90 2 1,2\r\n\t7 3 tagEllipse\r\n");

    CKivObEllipse back(inst_.get(), nullptr);
    ASSERT_EQ(LoadXdf(back, record), 1);
    EXPECT_EQ(SaveXdf(back), record);
    EXPECT_EQ(back.GetArrow().start, 1);
    EXPECT_EQ(back.GetArrow().end, 2);
    EXPECT_EQ(back.GetTerminals().GetCount(), 2);

    CKivObEllipse cut(inst_.get(), nullptr);
    // The first line is complete, but the line with number, layer and tag is absent, and that
    // fails the load.
    EXPECT_EQ(LoadXdf(cut, "\t1,2,3,4,30,0,90 7 1,2\r\n"), 0);
}

// The archive record has no place for the line ends: a loaded arc keeps the ones it had.
TEST_F(CKivObEllipseTest, ArchiveRecordLeavesTheLineEndsOut) {
    CKivObEllipse arc(inst_.get(), &config_);
    arc.Set(CKivEllipse(CKivOval({1, 2}, {3, 4}, CKivAngle(30.0, 0)), CKivAngle(0.0, 0),
                        CKivAngle(90.0, 0)),
            2, {2, 3}, 1, "t");
    arc.SetNumber(5);
    const std::string bytes = StoreArchive(arc);
    // Seven doubles for the geometry, then pattern, number and layer as 32-bit integers, then the
    // tag behind a byte with its length.
    EXPECT_EQ(bytes, Double(1) + Double(2) + Double(3) + Double(4) + Double(30) + Double(0) +
                         Double(90) + Int32(2) + Int32(5) + Int32(1) + "\x01t");

    CKivObEllipse fresh(inst_.get(), nullptr);
    LoadArchive(fresh, bytes);
    // The bytes agree although the first arc had ends {2, 3} and this one has none, which shows
    // that the record holds no trace of them.
    EXPECT_EQ(StoreArchive(fresh), bytes);
    EXPECT_EQ(fresh.GetArrow().start, 0);
    EXPECT_EQ(fresh.GetArrow().end, 0);
    EXPECT_EQ(KivDrawnAtoms(fresh).Arrows().size(), 0u);

    CKivObEllipse ended(inst_.get(), &config_);
    // Starts with another shape and with line ends, so that the load must replace the geometry,
    // keep {1, 4} and draw the arrows on the new chords.
    ended.Set(kQuarter, 0, {1, 4}, 0, "");
    LoadArchive(ended, bytes);
    EXPECT_EQ(ended.GetArrow().start, 1);
    EXPECT_EQ(ended.GetArrow().end, 4);
    KivDrawnAtoms drawn(ended);
    const auto arrows = drawn.Arrows();
    ASSERT_EQ(arrows.size(), 2u);
    ExpectPoint(arrows[0]->GetLine()->p1, ended.GetEllipse().SP());  // on the loaded arc
}

TEST_F(CKivObEllipseTest, CopyKeepsTheLineEnds) {
    CKivObEllipse arc(inst_.get(), &config_);
    arc.Set(kQuarter, 1, {1, 6}, 2, "tagEllipse");
    KivClones copies;
    arc.CloneObject(&config_, {10, 0}, copies.list);
    ASSERT_EQ(copies.list.GetCount(), 1);
    auto* copy = dynamic_cast<CKivObEllipse*>(copies.list.GetHead());
    ASSERT_NE(copy, nullptr);
    // The quarter starts at (10,0), and the offset adds another 10.
    ExpectPoint(copy->GetEllipse().SP(), {20, 0});
    EXPECT_EQ(copy->GetArrow().start, 1);
    EXPECT_EQ(copy->GetArrow().end, 6);
    EXPECT_EQ(copy->GetPattern(), 1);
    EXPECT_EQ(copy->GetTag(), "tagEllipse");
    EXPECT_EQ(KivDrawnAtoms(*copy).Arrows().size(), 2u);
}

}  // namespace
