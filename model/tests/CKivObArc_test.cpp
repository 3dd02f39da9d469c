/*
 * Checks the arc element against a quarter circle whose points can be worked out by hand. Setting
 * an arc also derives its snap points and, for each end with a line-end kind, a straight shaft
 * that carries the head. The tests follow these derived parts through drawing, transforms and both
 * storage forms, mostly by comparing them with those of an element that was set directly.
 */
#include "model/elements/CKivObArc.h"

#include <gtest/gtest.h>

#include <string>

#include "base/CKivAngle.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ExpectPoint;
using kivsimple::ExpectRect;

// A quarter of the circle of radius 10 about the origin, from 0 to 90 degrees.
CKivArc Quarter() {
    return CKivArc(CKivCircle(CKivPoint(0, 0), 10), CKivAngle(0, 0), CKivAngle(90, 0));
}

void ExpectShaft(const CKivLine& got, double x1, double y1, double x2, double y2) {
    ExpectPoint(got.p1, x1, y1);
    ExpectPoint(got.p2, x2, y2);
}

using CKivObArcTest = KivSimpleElementTest;

// The point (0, 12) lies 12 from the centre, so it is 2 from the arc. The direction of (-5, -1) is
// outside the quarter, so an end is picked: (0, 10) is about 12.1 away and (10, 0) about 15.0. The
// middle lies at 45 degrees.
TEST_F(CKivObArcTest, AnswersPicksAndSnapsFromTheArc) {
    CKivObArc arc(inst_.get(), &config_);
    arc.Set(Quarter(), 12, CKivArrow(), 0, "tagArc");
    EXPECT_EQ(arc.GetPattern(), 2);
    EXPECT_STREQ(arc.GetName(), "ARC");
    EXPECT_DOUBLE_EQ(arc.Distance(CKivPoint(0, 12)), 2.0);
    ExpectPoint(arc.NearPoint(CKivPoint(-5, -1)), 0, 10);  // off the arc: the nearer end
    ExpectPoint(arc.CenterPoint(), 0, 0);
    ExpectPoint(arc.MiddlePoint(), 10 * 0.7071067811865476, 10 * 0.7071067811865476);
    ExpectRect(arc.GetBound(), 0, 0, 10, 10);
    ASSERT_EQ(arc.GetTerminals().GetCount(), 2);
    ExpectPoint(*arc.GetTerminals().GetHead(), 10, 0);
    ExpectPoint(*arc.GetTerminals().GetTail(), 0, 10);
    EXPECT_EQ(arc.GetAtoms().GetCount(), 1);
}

TEST_F(CKivObArcTest, ShaftsLeaveEachEndAlongTheArc) {
    const struct {
        CKivArrow arrow;
        int atoms;
        const char* why;
    } cases[] = {
        {CKivArrow(0, 0), 1, "no line ends: the arc alone"},
        {CKivArrow(1, 0), 2, "start only"},
        {CKivArrow(0, 6), 2, "end only"},
        {CKivArrow(1, 6), 3, "both"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CKivObArc arc(inst_.get(), &config_);
        arc.Set(Quarter(), 0, c.arrow, 0, "");
        kivsimple::DrawnAtoms atoms(arc);
        ASSERT_EQ(atoms.list.GetCount(), c.atoms);
        EXPECT_EQ(atoms[0]->GetKind(), DRAW_ARC);
        // The atoms point at the element's own arc and shafts, not at copies, so the element must
        // outlive them.
        EXPECT_EQ(atoms[0]->GetArc(), &arc.GetArc());
        // The atoms come in a fixed order: arc, start shaft, end shaft. With no start kind the end
        // shaft moves up to index 1.
        int next = 1;
        if (c.arrow.start != 0) {
            // From the start counter-clockwise, one radius long; the head is (start kind, none).
            ExpectShaft(arc.GetStartShaft(), 10, 0, 10, 10);
            const CKivDrawAtom* a = atoms[next++];
            EXPECT_EQ(a->GetLine(), &arc.GetStartShaft());
            EXPECT_EQ(a->GetArrow()->start, c.arrow.start);
            EXPECT_EQ(a->GetArrow()->end, 0);
            EXPECT_EQ(a->GetArrowSize(), &config_.Style.ArrowSize);
        }
        if (c.arrow.end != 0) {
            // From the end back clockwise.
            ExpectShaft(arc.GetEndShaft(), 0, 10, 10, 10);
            const CKivDrawAtom* a = atoms[next++];
            EXPECT_EQ(a->GetLine(), &arc.GetEndShaft());
            // The end shaft begins at the arc's end, so the end kind sits in the start slot of its
            // arrow: (0, 6) on the element gives (6, 0) here.
            EXPECT_EQ(a->GetArrow()->start, c.arrow.end);
            EXPECT_EQ(a->GetArrow()->end, 0);
        }
    }
}

TEST_F(CKivObArcTest, TransformsCarryTheArcAndRecomputeTheShafts) {
    for (const auto& t : kivsimple::kTransforms) {
        SCOPED_TRACE(t.name);
        CKivObArc arc(inst_.get(), &config_);
        arc.Set(Quarter(), 0, CKivArrow(1, 2), 0, "");
        // The same transform is applied to the element and to a bare arc; a new element set from
        // that arc then shows what the derived parts should be.
        t.element(arc);
        CKivArc want = Quarter();
        t.shape(want);
        EXPECT_TRUE(arc.GetArc() == want);
        CKivObArc fresh(inst_.get(), &config_);
        fresh.Set(want, 0, CKivArrow(1, 2), 0, "");
        // Its snap points are made from the transformed arc, as a fresh one's are: after a
        // mirror too, the new start comes first.
        kivsimple::ExpectSameDerived(arc, fresh);
        ExpectShaft(arc.GetStartShaft(), fresh.GetStartShaft().p1.x, fresh.GetStartShaft().p1.y,
                    fresh.GetStartShaft().p2.x, fresh.GetStartShaft().p2.y);
        ExpectShaft(arc.GetEndShaft(), fresh.GetEndShaft().p1.x, fresh.GetEndShaft().p1.y,
                    fresh.GetEndShaft().p2.x, fresh.GetEndShaft().p2.y);
    }
}

// Mirroring turns the angles 0 and 90 into 180 and 90, and they change places to keep the arc
// counter-clockwise. The kinds do not change places, so the head now sits at (0, 10), where the
// old end was mapped.
TEST_F(CKivObArcTest, MirrorKeepsTheKindsSoTheStartHeadMovesToTheOldEndsImage) {
    CKivObArc arc(inst_.get(), &config_);
    arc.Set(Quarter(), 0, CKivArrow(1, 0), 0, "");
    arc.Mirror(CKivLine(CKivPoint(0, 0), CKivPoint(0, 1)));  // the y axis
    // Still counter-clockwise: from 90 to 180 degrees.
    ExpectPoint(arc.GetArc().SP(), 0, 10);
    ExpectPoint(arc.GetArc().EP(), -10, 0);
    EXPECT_EQ(arc.GetArrow().start, 1);
    EXPECT_EQ(arc.GetArrow().end, 0);
    // Counter-clockwise from the top of the circle runs to the left, one radius long.
    ExpectShaft(arc.GetStartShaft(), 0, 10, -10, 10);
    kivsimple::DrawnAtoms atoms(arc);
    EXPECT_EQ(atoms.list.GetCount(), 2);
}

TEST_F(CKivObArcTest, RoundTripsThroughBothRecords) {
    CKivObArc arc(inst_.get(), &config_);
    arc.Set(CKivArc(CKivCircle(CKivPoint(1, 2), 3), CKivAngle(-90, 0), CKivAngle(45, 0)), 4,
            CKivArrow(2, 5), 1, "tagArc");
    arc.SetNumber(5);
    // The first line holds centre, radius and both angles, then the pattern and the two line-end
    // kinds. The second holds the number, the 1 given to Set and the tag. The start angle stays
    // -90 and is not turned into 270.
    EXPECT_EQ(SaveXdf(arc), "\t1,2,3,-90,45 4 2,5\r\n\t5 1 tagArc\r\n");
    for (const auto& back : {ThroughXdf(arc), ThroughArchive(arc)}) {
        EXPECT_TRUE(back->GetArc() == arc.GetArc());
        EXPECT_EQ(back->GetPattern(), 4);
        EXPECT_EQ(back->GetArrow().start, 2);
        EXPECT_EQ(back->GetArrow().end, 5);
        EXPECT_EQ(back->GetTag(), "tagArc");
        // The shafts are not stored: the load derives them.
        ExpectShaft(back->GetEndShaft(), arc.GetEndShaft().p1.x, arc.GetEndShaft().p1.y,
                    arc.GetEndShaft().p2.x, arc.GetEndShaft().p2.y);
        kivsimple::ExpectSameDerived(*back, arc);
    }
    CKivObArc cut(inst_.get(), &config_);
    // A record that ends before its second line must be refused, with 0 as the result.
    EXPECT_EQ(LoadXdf(cut, "\t1,2,3,-90,45 4 2,5\r\n"), 0);
}

}  // namespace
