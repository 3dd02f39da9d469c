/*
 * Puts a circle element through picking, bounds, drawing, transforms, cloning and both record
 * formats. Each test Sets an element on the fixture's inst_ and config_ and compares it with
 * hand-computed numbers or with a second element that was Set straight to the expected shape. The
 * second way also catches derived data that a transform or a load failed to bring up to date.
 */
#include "model/elements/CKivObCircle.h"

#include <gtest/gtest.h>

#include "base/KivTolerance.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ExpectPoint;
using kivsimple::ExpectRect;

using CKivObCircleTest = KivSimpleElementTest;

TEST_F(CKivObCircleTest, AnswersPicksFromTheCircleAndHasNoSnapPoints) {
    CKivObCircle circle(inst_.get(), &config_);
    circle.Set(CKivCircle(CKivPoint(2, 3), 5), 6, 1, "tagCircle");
    EXPECT_EQ(circle.GetPattern(), 1);  // 6 modulo five patterns
    EXPECT_STREQ(circle.GetName(), "CIRCLE");
    // The point is 7 above the centre, so 7 - 5 = 2 from the rim; the nearest rim point is
    // straight below it at y = 3 + 5 = 8.
    EXPECT_DOUBLE_EQ(circle.Distance(CKivPoint(2, 10)), 2.0);
    ExpectPoint(circle.NearPoint(CKivPoint(2, 10)), 2, 8);
    ExpectPoint(circle.CenterPoint(), 2, 3);
    EXPECT_TRUE(circle.MiddlePoint().IsNull());
    ExpectRect(circle.GetBound(), -3, -2, 7, 8);
    EXPECT_EQ(circle.GetAtoms().GetCount(), 1);
    // q gets a value of its own beforehand, to prove that a search without snap points leaves the
    // output argument alone.
    CKivPoint q(9, 9);
    EXPECT_EQ(circle.TerminalDistance(CKivPoint(2, 3), q), KIV_FAR);
    ExpectPoint(q, 9, 9);

    kivsimple::DrawnAtoms atoms(circle);
    ASSERT_EQ(atoms.list.GetCount(), 1);
    EXPECT_EQ(atoms[0]->GetKind(), DRAW_CIRCLE);
    // Addresses are compared, not values: the atom refers to the element's own circle, so it is
    // only good while the element lives.
    EXPECT_EQ(atoms[0]->GetCircle(), &circle.GetCircle());
}

TEST_F(CKivObCircleTest, TransformsCarryTheDefinitionAndWhatFollowsFromIt) {
    for (const auto& t : kivsimple::kTransforms) {
        SCOPED_TRACE(t.name);
        CKivObCircle circle(inst_.get(), &config_);
        circle.Set(CKivCircle(CKivPoint(4, 1), 3), 0, 0, "");
        t.element(circle);
        CKivCircle want(CKivPoint(4, 1), 3);
        // The bare circle goes through the same transform and supplies the expected definition.
        t.shape(want);
        ExpectPoint(circle.GetCircle().centre, want.centre.x, want.centre.y);
        EXPECT_NEAR(circle.GetCircle().radius, want.radius, 1e-12);
        CKivObCircle fresh(inst_.get(), &config_);
        fresh.Set(want, 0, 0, "");
        kivsimple::ExpectSameDerived(circle, fresh);
    }
    // Unequal factors keep it a circle: the radius takes their mean.
    CKivObCircle circle(inst_.get(), &config_);
    circle.Set(CKivCircle(CKivPoint(1, 1), 2), 0, 0, "");
    // From base (0,0) the centre goes to (1*2, 1*1), and the radius becomes 2 * (2 + 1) / 2 = 3.
    circle.Magnify(CKivPoint(0, 0), CKivPoint(2, 1));
    ExpectPoint(circle.GetCircle().centre, 2, 1);
    EXPECT_DOUBLE_EQ(circle.GetCircle().radius, 3.0);
}

TEST_F(CKivObCircleTest, CopiesKeepTheSizeInADrawingOfEqualScale) {
    CKivObCircle circle(inst_.get(), &config_);
    circle.Set(CKivCircle(CKivPoint(0, 0), 4), 3, 2, "tagCircle");
    kivsimple::Clones out;
    circle.CloneObject(&config_, CKivPoint(10, 0), out.list);
    ASSERT_EQ(out.list.GetCount(), 1);
    auto* copy = static_cast<CKivObCircle*>(out.list.GetTail());
    ExpectPoint(copy->GetCircle().centre, 10, 0);
    EXPECT_DOUBLE_EQ(copy->GetCircle().radius, 4.0);
    EXPECT_EQ(copy->GetPattern(), 3);
    EXPECT_EQ(copy->GetLayer(), 2);
}

TEST_F(CKivObCircleTest, RoundTripsThroughBothRecords) {
    CKivObCircle circle(inst_.get(), &config_);
    circle.Set(CKivCircle(CKivPoint(2, -3.5), 5), 4, 2, "tagCircle");
    circle.SetNumber(0);
    // Centre, radius and pattern fill the first line; number, layer and tag fill the second.
    EXPECT_EQ(SaveXdf(circle), "\t2,-3.5,5 4\r\n\t0 2 tagCircle\r\n");
    for (const auto& back : {ThroughXdf(circle), ThroughArchive(circle)}) {
        EXPECT_TRUE(back->GetCircle() == circle.GetCircle());
        EXPECT_EQ(back->GetPattern(), 4);
        EXPECT_EQ(back->GetLayer(), 2);
        EXPECT_EQ(back->GetTag(), "tagCircle");
        kivsimple::ExpectSameDerived(*back, circle);
    }
    // A pattern read from a file is kept as read; a record cut short fails.
    CKivObCircle back(inst_.get(), &config_);
    // The trailing line ends after number and layer; the absent tag reads as empty and is no
    // failure.
    ASSERT_EQ(LoadXdf(back, "\t0,0,1 9\r\n\t1 0\r\n"), 1);
    EXPECT_EQ(back.GetPattern(), 9);
    EXPECT_EQ(back.GetTag(), "");
    EXPECT_EQ(LoadXdf(back, "\t0,0,1 9\r\n"), 0);
}

}  // namespace
