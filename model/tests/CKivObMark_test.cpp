/*
 * Checks the element that places a numbered mark at a point. The tests set a mark through Set on
 * the fixture's inst_ and config_, then look at its type, its picking and bound, its transforms,
 * and its copies and file records. Transformed and reloaded marks are compared with a directly set
 * one by their derived data, so a transform or a load that left stale data behind would show up.
 */
#include "model/elements/CKivObMark.h"

#include <gtest/gtest.h>

#include "base/KivArea.h"
#include "model/settings/CKivMarkList.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ExpectPoint;
using kivsimple::ExpectRect;

using CKivObMarkTest = KivSimpleElementTest;

TEST_F(CKivObMarkTest, SetReducesTheTypeModuloTheInstalledMarks) {
    // Four built-in marks.
    const struct {
        // The remainder keeps the sign of the given type, as % does in C++: with four marks, -5 is
        // stored as -1 and not as 3.
        int given, stored;
    } cases[] = {{5, 1}, {3, 3}, {-5, -1}, {8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        CKivObMark mark(inst_.get(), &config_);
        mark.Set(CKivPoint(1, 2), c.given, 0, "tagMark");
        EXPECT_EQ(mark.GetType(), c.stored);
    }
    // With no mark installed there is nothing to divide by: the type stays as given.
    CKivInst bare(*inst_);
    bare.Mark = CKivMarkList();
    ASSERT_EQ(bare.Mark.GetCount(), 0);
    // There are two ways to have no marks, an instance with an empty list and no instance at all.
    // Both must be caught before the division, because a remainder by zero is undefined.
    CKivObMark noList(&bare, &config_), noInst(nullptr, nullptr);
    noList.Set(CKivPoint(1, 2), 5, 0, "");
    noInst.Set(CKivPoint(1, 2), 5, 0, "");
    EXPECT_EQ(noList.GetType(), 5);
    EXPECT_EQ(noInst.GetType(), 5);
}

TEST_F(CKivObMarkTest, IsPickedAndSnappedAtItsPosition) {
    CKivObMark mark(inst_.get(), &config_);
    mark.Set(CKivPoint(3, 4), 2, 1, "tagMark");
    EXPECT_STREQ(mark.GetName(), "MARK");
    EXPECT_EQ(mark.GetPattern(), 0);
    EXPECT_DOUBLE_EQ(mark.Distance(CKivPoint(0, 0)), 5.0);
    CKivPoint q;
    EXPECT_DOUBLE_EQ(mark.TerminalDistance(CKivPoint(0, 0), q), 5.0);
    ExpectPoint(q, 3, 4);
    // NearPoint hands back the point it was asked about. The snap onto (3, 4) comes from
    // TerminalDistance, which fills q.
    ExpectPoint(mark.NearPoint(CKivPoint(7, 7)), 7, 7);
    ExpectRect(mark.GetBound(), 3, 4, 3, 4);
    EXPECT_EQ(mark.GetAtoms().GetCount(), 0);
    EXPECT_EQ(mark.IsInside(CKivRect(CKivPoint(0, 0), CKivPoint(5, 5))), AREA_INSIDE);
    EXPECT_EQ(mark.IsInside(CKivRect(CKivPoint(4, 0), CKivPoint(5, 5))), AREA_OUTSIDE);

    // At the origin the bound is the null box, which every box takes in whole.
    CKivObMark origin(inst_.get(), &config_);
    origin.Set(CKivPoint(0, 0), 0, 0, "");
    EXPECT_EQ(origin.IsInside(CKivRect(CKivPoint(50, 50), CKivPoint(60, 60))), AREA_INSIDE);

    kivsimple::DrawnAtoms atoms(mark);
    ASSERT_EQ(atoms.list.GetCount(), 1);
    EXPECT_EQ(atoms[0]->GetKind(), DRAW_MARK);
    // Compared by address: the atom points into the mark, so it must not outlive it.
    EXPECT_EQ(atoms[0]->GetPosition(), &mark.GetPosition());
    EXPECT_EQ(*atoms[0]->GetMarkType(), 2);
}

TEST_F(CKivObMarkTest, TransformsCarryThePositionAndTheSnapPoint) {
    // An entry holds the same transform twice, for an element and for a bare point, so the
    // expected position does not depend on the element's code.
    for (const auto& t : kivsimple::kTransforms) {
        SCOPED_TRACE(t.name);
        CKivObMark mark(inst_.get(), &config_);
        mark.Set(CKivPoint(4, -2), 1, 0, "");
        t.element(mark);
        CKivPoint want(4, -2);
        t.point(want);
        ExpectPoint(mark.GetPosition(), want.x, want.y);
        CKivObMark fresh(inst_.get(), &config_);
        fresh.Set(want, 1, 0, "");
        kivsimple::ExpectSameDerived(mark, fresh);
    }
}

TEST_F(CKivObMarkTest, CopiesAndRecordsKeepPositionTypeAndBase) {
    CKivObMark mark(inst_.get(), &config_);
    mark.Set(CKivPoint(1.5, -2), 3, 4, "tagMark");
    mark.SetNumber(9);
    EXPECT_EQ(SaveXdf(mark), "\t1.5,-2 3\r\n\t9 4 tagMark\r\n");
    for (const auto& back : {ThroughXdf(mark), ThroughArchive(mark)}) {
        ExpectPoint(back->GetPosition(), 1.5, -2);
        EXPECT_EQ(back->GetType(), 3);
        EXPECT_EQ(back->GetNumber(), 9);
        EXPECT_EQ(back->GetLayer(), 4);
        EXPECT_EQ(back->GetTag(), "tagMark");
        kivsimple::ExpectSameDerived(*back, mark);
    }
    // A type read from a file is kept as read, even one no list has.
    CKivObMark back(inst_.get(), &config_);
    ASSERT_EQ(LoadXdf(back, "\t0,0 77\r\n\t0 0\r\n"), 1);
    EXPECT_EQ(back.GetType(), 77);
    // Without the second line, which carries number, layer and tag, the load reports 0.
    EXPECT_EQ(LoadXdf(back, "\t0,0 77\r\n"), 0);

    kivsimple::Clones out;
    // The offset is added to the position: (1.5, -2) + (10, 1) = (11.5, -1).
    mark.CloneObject(&config_, CKivPoint(10, 1), out.list);
    ASSERT_EQ(out.list.GetCount(), 1);
    auto* copy = static_cast<CKivObMark*>(out.list.GetTail());
    ExpectPoint(copy->GetPosition(), 11.5, -1);
    EXPECT_EQ(copy->GetType(), 3);
    EXPECT_EQ(copy->GetTag(), "tagMark");
}

}  // namespace
