/*
 * Checks the line element: one segment with a pattern number and line ends. The tests build
 * elements on the fixture's inst_ and config_, set them, and ask for picks, snaps, draw atoms,
 * transforms, copies and both kinds of record. Where derived data matters, the expected side is a
 * second element set directly with the end result, and ExpectSameDerived compares the two. Set
 * reduces the pattern number, while loading keeps it as read, so the two ways in are tested apart.
 */
#include "model/elements/CKivObLine.h"

#include <gtest/gtest.h>

#include <string>

#include "base/CKivAngle.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivPatternList.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ExpectPoint;
using kivsimple::ExpectRect;

CKivLine Seg(double x1, double y1, double x2, double y2) {
    return CKivLine(CKivPoint(x1, y1), CKivPoint(x2, y2));
}

using CKivObLineTest = KivSimpleElementTest;

TEST_F(CKivObLineTest, SetReducesThePatternModuloTheInstalledPatterns) {
    // Five built-in patterns; the remainder keeps the sign of the number given.
    const struct {
        // The results are those of the C++ remainder, which truncates towards zero: 7 % 5 = 2, -6
        // % 5 = -1. A stored pattern can therefore be negative.
        int given, stored;
    } cases[] = {{7, 2}, {-1, -1}, {5, 0}, {3, 3}, {-6, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        CKivObLine line(inst_.get(), &config_);
        line.Set(Seg(0, 0, 1, 0), c.given, CKivArrow(), 0, "");
        EXPECT_EQ(line.GetPattern(), c.stored);
    }
    // With nothing installed there is nothing to divide by: the number stays as given.
    CKivInst bare(*inst_);
    // Emptied in a copy, so that the fixture's own settings keep their patterns.
    bare.Pattern = CKivPatternList();
    ASSERT_EQ(bare.Pattern.GetCount(), 0);
    // Two separate ways to have no patterns, an empty list and no settings at all. Set has to
    // handle both before it takes a remainder.
    CKivObLine noList(&bare, &config_), noInst(nullptr, nullptr);
    noList.Set(Seg(0, 0, 1, 0), 7, CKivArrow(), 0, "");
    noInst.Set(Seg(0, 0, 1, 0), 7, CKivArrow(), 0, "");
    EXPECT_EQ(noList.GetPattern(), 7);
    EXPECT_EQ(noInst.GetPattern(), 7);
}

TEST_F(CKivObLineTest, AnswersPicksAndSnapsFromTheSegment) {
    CKivObLine line(inst_.get(), &config_);
    line.Set(Seg(0, 0, 10, 0), 0, CKivArrow(1, 2), 3, "tagLine");
    EXPECT_EQ(line.GetLayer(), 3);
    EXPECT_EQ(line.GetTag(), "tagLine");
    EXPECT_STREQ(line.GetName(), "LINE");
    EXPECT_DOUBLE_EQ(line.Distance(CKivPoint(5, 2)), 2.0);
    // The foot of the perpendicular from (4, 3), which lies on the segment.
    ExpectPoint(line.NearPoint(CKivPoint(4, 3)), 4, 0);
    ExpectPoint(line.MiddlePoint(), 5, 0);
    // A line has no centre to snap to and says so with a null point, unlike the middle point
    // above.
    EXPECT_TRUE(line.CenterPoint().IsNull());
    // A horizontal line gives a bound of height 0, which is still a proper result.
    ExpectRect(line.GetBound(), 0, 0, 10, 0);
    ASSERT_EQ(line.GetAtoms().GetCount(), 1);
    EXPECT_DOUBLE_EQ(line.GetAtoms().GetHead()->Length(), 10.0);
    CKivPoint q;
    // The ends are 9 and 1 away. The nearer one wins, and q receives it.
    EXPECT_DOUBLE_EQ(line.TerminalDistance(CKivPoint(9, 0), q), 1.0);
    ExpectPoint(q, 10, 0);
}

TEST_F(CKivObLineTest, DrawsTheSegmentAndItsLineEndsAlways) {
    CKivObLine line(inst_.get(), &config_);
    line.Set(Seg(0, 0, 10, 0), 0, CKivArrow(), 0, "");
    kivsimple::DrawnAtoms atoms(line);
    ASSERT_EQ(atoms.list.GetCount(), 2);  // the arrow atom even without line ends
    EXPECT_EQ(atoms[0]->GetKind(), DRAW_LINE);
    // The atom refers to the element's own segment instead of a copy, so it must not be used after
    // the element is gone.
    EXPECT_EQ(atoms[0]->GetLine(), &line.GetLine());
    EXPECT_EQ(atoms[1]->GetKind(), DRAW_ARROW);
    EXPECT_EQ(atoms[1]->GetLine(), &line.GetLine());
    EXPECT_EQ(atoms[1]->GetArrow(), &line.GetArrow());
    // The drawing's size, so a changed style reaches every head without touching the elements.
    EXPECT_EQ(atoms[1]->GetArrowSize(), &config_.Style.ArrowSize);

    // Without a drawing there is no style to point to, yet the arrow atom still has to carry some
    // size for the head.
    CKivObLine loose(inst_.get(), nullptr);
    loose.Set(Seg(0, 0, 10, 0), 0, CKivArrow(1, 1), 0, "");
    kivsimple::DrawnAtoms preview(loose);
    ASSERT_NE(preview[1]->GetArrowSize(), nullptr);
}

TEST_F(CKivObLineTest, TransformsCarryTheDefinitionAndWhatFollowsFromIt) {
    // Each entry holds the same transform twice, once for an element and once for a bare segment,
    // so the expected ends don't come from the code under test.
    for (const auto& t : kivsimple::kTransforms) {
        SCOPED_TRACE(t.name);
        CKivObLine line(inst_.get(), &config_);
        line.Set(Seg(1, 2, 6, 4), 1, CKivArrow(1, 0), 0, "");
        t.element(line);
        CKivLine want = Seg(1, 2, 6, 4);
        t.shape(want);
        ExpectPoint(line.GetLine().p1, want.p1.x, want.p1.y);
        ExpectPoint(line.GetLine().p2, want.p2.x, want.p2.y);
        // Set from the finished segment, it holds derived data that never went through a
        // transform. Data left stale in the moved element shows up as a difference.
        CKivObLine fresh(inst_.get(), &config_);
        fresh.Set(want, 1, CKivArrow(1, 0), 0, "");
        kivsimple::ExpectSameDerived(line, fresh);
    }
}

TEST_F(CKivObLineTest, CopiesFollowTheOffsetAndTheTargetsOriginAndScale) {
    CKivObLine line(inst_.get(), &config_);
    line.Set(Seg(0, 0, 10, 5), 2, CKivArrow(1, 2), 4, "tagLine");
    {
        kivsimple::Clones out;
        // The target is the line's own drawing, so only the offset counts: (10, 5) goes to (20,
        // 5).
        line.CloneObject(&config_, CKivPoint(10, 0), out.list);
        ASSERT_EQ(out.list.GetCount(), 1);
        auto* copy = static_cast<CKivObLine*>(out.list.GetTail());
        EXPECT_EQ(copy->GetId(), OB_LINE);
        ExpectPoint(copy->GetLine().p1, 10, 0);
        ExpectPoint(copy->GetLine().p2, 20, 5);
        EXPECT_EQ(copy->GetPattern(), 2);
        EXPECT_EQ(copy->GetArrow().end, 2);
        EXPECT_EQ(copy->GetLayer(), 4);
        EXPECT_EQ(copy->GetTag(), "tagLine");
    }
    // Into a drawing at twice the scale whose grid origin lies at (1, 1).
    CKivConfig target;
    target.Paper.Scale = CKivScale(2, 1);
    target.Grid.Origin = CKivPoint(1, 1);
    kivsimple::Clones out;
    line.CloneObject(&target, CKivPoint(0, 0), out.list);
    auto* copy = static_cast<CKivObLine*>(out.list.GetTail());
    EXPECT_EQ(copy->GetConfig(), &target);
    // The origin is added before scaling: (0 + 1) * 2 = 2, and for the other end (10 + 1) * 2 = 22
    // and (5 + 1) * 2 = 12. Scaling first would give 21 and 11.
    ExpectPoint(copy->GetLine().p1, 2, 2);
    ExpectPoint(copy->GetLine().p2, 22, 12);
}

TEST_F(CKivObLineTest, Xdf4RecordIsOneValueLineAndTheTrailingLine) {
    CKivObLine line(inst_.get(), &config_);
    line.Set(Seg(0, 0, 10, 5), 0, CKivArrow(), 2, "tagLine");
    line.SetNumber(7);
    // The value line holds both ends, the pattern and the two line ends; the trailing line holds
    // number, layer and tag.
    EXPECT_EQ(SaveXdf(line), "\t0,0,10,5 0 0,0\r\n\t7 2 tagLine\r\n");

    // A pattern read from a file is kept as read.
    CKivObLine back(inst_.get(), &config_);
    ASSERT_EQ(LoadXdf(back, "\t1.5,2,3,4.25 7 1,6\r\n\t3 1 tagLine\r\n"), 1);
    ExpectPoint(back.GetLine().p1, 1.5, 2);
    ExpectPoint(back.GetLine().p2, 3, 4.25);
    // Set would have made this 7 % 5 = 2.
    EXPECT_EQ(back.GetPattern(), 7);
    EXPECT_EQ(back.GetArrow().start, 1);
    EXPECT_EQ(back.GetArrow().end, 6);
    EXPECT_EQ(back.GetNumber(), 3);
    EXPECT_EQ(back.GetLayer(), 1);
    ExpectRect(back.GetBound(), 1.5, 2, 3, 4.25);  // loading ends with SetObject

    CKivObLine cut(inst_.get(), &config_);
    // Both needed lines are tested: first the value line is missing, then the trailing one.
    EXPECT_EQ(LoadXdf(cut, ""), 0);
    EXPECT_EQ(LoadXdf(cut, "\t0,0,1,1 0 0,0\r\n"), 0);
}

TEST_F(CKivObLineTest, RoundTripsThroughBothRecords) {
    CKivObLine line(inst_.get(), &config_);
    // The pattern is below the five installed, so Set leaves it alone, and the blank in the tag
    // shows that a tag is read past its first word.
    line.Set(Seg(-1.25, 2, 30, 40.5), 3, CKivArrow(6, 8), 5, "two words");
    line.SetNumber(12);
    for (const auto& back : {ThroughXdf(line), ThroughArchive(line)}) {
        EXPECT_TRUE(back->GetLine() == line.GetLine());
        EXPECT_EQ(back->GetPattern(), 3);
        EXPECT_EQ(back->GetArrow().start, 6);
        EXPECT_EQ(back->GetArrow().end, 8);
        EXPECT_EQ(back->GetLayer(), 5);
        EXPECT_EQ(back->GetNumber(), 12);
        EXPECT_EQ(back->GetTag(), "two words");
        kivsimple::ExpectSameDerived(*back, line);
    }
}

}  // namespace
