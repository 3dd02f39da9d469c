/*
 * Checks the points CKivArrow appends for its figures, in their exact order, and the draw mode
 * MakeFigure returns with them. The first tests call the single generators with a tip, a point
 * that gives the direction, and a size. Later ones go through MakeFigure, which takes a shaft and
 * an end number and picks the figure from the arrow's own kinds. The points are gathered in a
 * PointList, copied out by value and compared by ExpectPoints. The last test covers IsExist and
 * the text form through CKivStream.
 */
#include "base/CKivArrow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

namespace {

// Owns the heap points the generators append.
class PointList {
public:
    // RemoveHead shortens the list, so the loop ends and each point is deleted once. Only points
    // made with new may go into the list.
    ~PointList() {
        while (list.GetCount() > 0) delete list.RemoveHead();
    }
    std::vector<CKivPoint> Points() const {
        std::vector<CKivPoint> out;
        // GetNext returns the current element and moves pos on, so the loop has no step of its
        // own.
        for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(*list.GetNext(pos));
        return out;
    }
    CKivList<CKivPoint*> list;
};

// Order counts, as the points are compared index by index. The size check has to come first: when
// it fails it leaves this function before a shorter list is indexed past its end, while the
// calling test carries on.
void ExpectPoints(const std::vector<CKivPoint>& got, const std::vector<CKivPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The tolerance leaves room for expected values written to three decimals, such as -1.768.
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
    }
}

using Generator = std::function<void(const CKivArrow&, CKivList<CKivPoint*>&)>;

// The x of kSize is the length along the direction, its y the spread across it. With the direction
// on the x axis a barb is simply (2, 0.5) or (2, -0.5).
const CKivPoint kOrigin(0, 0), kAlong(10, 0), kSize(2, 0.5);

}  // namespace

TEST(CKivArrow, GeneratorsTraceTheirFigures) {
    // A default arrow has no kind at either end, yet the generators still append: the figure
    // depends on the method called, not on start and end.
    const CKivArrow a;
    const struct {
        const char* name;
        Generator make;
        // Worked for the half arrow towards (-10, 10) with side 1: the unit direction is (-0.707,
        // 0.707), so a length of 2 leads to (-1.414, 1.414). A spread of 0.5 to the left adds
        // (-0.354, -0.354), which gives (-1.768, 1.061).
        std::vector<CKivPoint> want;
    } kCases[] = {
        {"arrow", [](auto& a, auto& l) { a.MakeArrow(l, kOrigin, kAlong, kSize); },
         {{2, 0.5}, {0, 0}, {2, -0.5}}},
        {"slash 1", [](auto& a, auto& l) { a.MakeSlash(l, kOrigin, kAlong, kSize, 1); },
         {{1, 0.25}, {-1, -0.25}}},
        {"slash 2", [](auto& a, auto& l) { a.MakeSlash(l, kOrigin, kAlong, kSize, 2); },
         {{1, -0.25}, {-1, 0.25}}},
        {"half 1", [](auto& a, auto& l) { a.MakeHarf(l, kOrigin, kAlong, kSize, 1); },
         {{0, 0}, {2, -0.5}, {2, 0}}},
        {"half 2", [](auto& a, auto& l) { a.MakeHarf(l, kOrigin, kAlong, kSize, 2); },
         {{0, 0}, {2, 0.5}, {2, 0}}},
        {"box 1", [](auto& a, auto& l) { a.MakeBox(l, kOrigin, kAlong, kSize, 1); },
         {{0, 0}, {0, -0.5}, {2, -0.5}, {2, 0}}},
        {"box 2", [](auto& a, auto& l) { a.MakeBox(l, kOrigin, kAlong, kSize, 2); },
         {{0, 0}, {0, 0.5}, {2, 0.5}, {2, 0}}},
        // Not aligned (dx and dy of opposite signs): side 1 goes left, any other side right.
        {"half 1 not aligned",
         [](auto& a, auto& l) { a.MakeHarf(l, kOrigin, {-10, 10}, kSize, 1); },
         {{0, 0}, {-1.768, 1.061}, {-1.414, 1.414}}},
        {"half 3 not aligned",
         [](auto& a, auto& l) { a.MakeHarf(l, kOrigin, {-10, 10}, kSize, 3); },
         {{0, 0}, {-1.061, 1.768}, {-1.414, 1.414}}},
        // Only the spread sizes the dot, whatever the direction.
        {"dot", [](auto& a, auto& l) { a.MakeDot(l, kOrigin, {2, 4}); },
         {{1, 0.5}, {0.5, 1}, {-0.5, 1}, {-1, 0.5}, {-1, -0.5}, {-0.5, -1}, {0.5, -1}, {1, -0.5}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, because the generators append and would otherwise leave
        // earlier points in front.
        PointList out;
        c.make(a, out.list);
        ExpectPoints(out.Points(), c.want);
    }
}

// The list ends up with 1 + 3 + 8 = 12 points, so index 2 is the arrow's tip and index 4 the dot's
// first point. With a spread of 8 that point lies 8 / 4 = 2 right of and 8 / 8 = 1 above the
// centre (5, 5), at (7, 6).
TEST(CKivArrow, GeneratorsAppendBehindTheList) {
    const CKivArrow a;
    PointList out;
    out.list.AddTail(new CKivPoint(7, 7));
    a.MakeArrow(out.list, kOrigin, kAlong, kSize);
    a.MakeDot(out.list, {5, 5}, {0, 8});
    const std::vector<CKivPoint> got = out.Points();
    ASSERT_EQ(got.size(), 12u);
    EXPECT_TRUE(got[0] == CKivPoint(7, 7));
    EXPECT_TRUE(got[2] == CKivPoint(0, 0));
    EXPECT_TRUE(got[4] == CKivPoint(7, 6));
}

// Tip and direction point equal: there is no direction to divide by. The figures keep their
// count of points, collapsed onto the tip, instead of turning into NaN.
TEST(CKivArrow, CoincidingPointsCollapseOntoTheTip) {
    const CKivArrow a;
    // Kept away from the origin, so that a figure collapsing onto (0, 0) instead of the tip fails.
    const CKivPoint tip(3, 4);
    const struct {
        const char* name;
        Generator make;
        std::size_t count;
    } kCases[] = {
        {"arrow", [&](auto& a, auto& l) { a.MakeArrow(l, tip, tip, kSize); }, 3},
        {"slash", [&](auto& a, auto& l) { a.MakeSlash(l, tip, tip, kSize, 1); }, 2},
        {"half", [&](auto& a, auto& l) { a.MakeHarf(l, tip, tip, kSize, 1); }, 3},
        {"box", [&](auto& a, auto& l) { a.MakeBox(l, tip, tip, kSize, 2); }, 4},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PointList out;
        c.make(a, out.list);
        ExpectPoints(out.Points(), std::vector<CKivPoint>(c.count, tip));
    }
}

// Each kind at both ends of the segment from (0, 0) to (10, 0): which points are drawn, and how.
TEST(CKivArrow, FigureOfEachKind) {
    const struct {
        int kind;
        int draw;
        // At the far end the figure is laid back along the shaft, so the barb (2, 0.5) becomes (8,
        // 0.5). The open half arrow leaves out the foot (2, 0) that the filled one includes.
        std::vector<CKivPoint> atStart, atEnd;
    } kCases[] = {
        {ARROW_NONE, ARROW_DRAW_NOTHING, {}, {}},
        {ARROW_OPEN, ARROW_DRAW_OPEN, {{2, 0.5}, {0, 0}, {2, -0.5}}, {{8, -0.5}, {10, 0}, {8, 0.5}}},
        {ARROW_DOT, ARROW_DRAW_FILLED,
         {{0.125, 0.0625}, {0.0625, 0.125}, {-0.0625, 0.125}, {-0.125, 0.0625},
          {-0.125, -0.0625}, {-0.0625, -0.125}, {0.0625, -0.125}, {0.125, -0.0625}},
         {{10.125, 0.0625}, {10.0625, 0.125}, {9.9375, 0.125}, {9.875, 0.0625},
          {9.875, -0.0625}, {9.9375, -0.125}, {10.0625, -0.125}, {10.125, -0.0625}}},
        // Boxes and half arrows lie on one side (the left of an aligned segment).
        {ARROW_BOX, ARROW_DRAW_OPEN, {{0, 0}, {0, 0.5}, {2, 0.5}, {2, 0}},
         {{10, 0}, {10, 0.5}, {8, 0.5}, {8, 0}}},
        {ARROW_SLASH, ARROW_DRAW_OPEN, {{1, 0.25}, {-1, -0.25}}, {{9, -0.25}, {11, 0.25}}},
        {ARROW_HALF, ARROW_DRAW_OPEN, {{0, 0}, {2, 0.5}}, {{10, 0}, {8, 0.5}}},
        {ARROW_FILLED, ARROW_DRAW_FILLED, {{2, 0.5}, {0, 0}, {2, -0.5}},
         {{8, -0.5}, {10, 0}, {8, 0.5}}},
        {ARROW_FILLED_BOX, ARROW_DRAW_FILLED, {{0, 0}, {0, 0.5}, {2, 0.5}, {2, 0}},
         {{10, 0}, {10, 0.5}, {8, 0.5}, {8, 0}}},
        {ARROW_FILLED_HALF, ARROW_DRAW_FILLED, {{0, 0}, {2, 0.5}, {2, 0}},
         {{10, 0}, {8, 0.5}, {8, 0}}},
        {9, ARROW_DRAW_NOTHING, {}, {}},
        {-1, ARROW_DRAW_NOTHING, {}, {}},
    };
    const CKivLine shaft(kOrigin, kAlong);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        const CKivArrow arrow(c.kind, c.kind);
        PointList start, end;
        // The mode needs its own check: open and filled arrows append the same three points and
        // differ only in the value returned.
        EXPECT_EQ(arrow.MakeFigure(start.list, shaft, 0, kSize), c.draw);
        EXPECT_EQ(arrow.MakeFigure(end.list, shaft, 1, kSize), c.draw);
        ExpectPoints(start.Points(), c.atStart);
        ExpectPoints(end.Points(), c.atEnd);
    }
}

TEST(CKivArrow, FigureFollowsTheShaftAndItsKinds) {
    // Reversed, the half arrows' barbs point downward at both ends.
    const CKivArrow half(ARROW_HALF, ARROW_HALF);
    // This shaft runs towards negative x, so its left side is now below it and the spread of 0.5
    // shows up as -0.5.
    const CKivLine back(kAlong, kOrigin);
    PointList start, end;
    half.MakeFigure(start.list, back, 0, kSize);
    half.MakeFigure(end.list, back, 1, kSize);
    ExpectPoints(start.Points(), {{10, 0}, {8, -0.5}});
    ExpectPoints(end.Points(), {{0, 0}, {2, -0.5}});

    // Each end draws its own kind; an empty shaft draws nothing.
    const CKivArrow mixed(ARROW_NONE, ARROW_OPEN);
    PointList none, one, empty;
    EXPECT_EQ(mixed.MakeFigure(none.list, back, 0, kSize), ARROW_DRAW_NOTHING);
    EXPECT_EQ(mixed.MakeFigure(one.list, back, 1, kSize), ARROW_DRAW_OPEN);
    EXPECT_EQ(one.list.GetCount(), 3);
    // End 1 has a kind that draws, so it is the missing length that yields nothing here.
    EXPECT_EQ(mixed.MakeFigure(empty.list, CKivLine(kAlong, kAlong), 1, kSize), ARROW_DRAW_NOTHING);
    EXPECT_EQ(none.list.GetCount() + empty.list.GetCount(), 0);
}

// One end with a kind other than 0 is enough for an arrow to exist. The text holds the start kind,
// then the end kind; it is written with a comma, and a space also separates the fields when read.
TEST(CKivArrow, ExistenceAndTextForm) {
    EXPECT_EQ(CKivArrow().IsExist(), 0);
    EXPECT_EQ(CKivArrow(0, 5).IsExist(), 1);
    EXPECT_EQ(CKivArrow(3, 0).IsExist(), 1);

    EXPECT_EQ(CKivStream(CKivArrow(1, 0)), "1,0");
    const CKivArrow read(CKivStream("6 8"));
    EXPECT_EQ(read.start, 6);
    EXPECT_EQ(read.end, 8);
    // A short text fills the start kind only; constructed, the end is 0.
    CKivArrow kept(2, 3);
    CKivStream text("5");
    text >> kept;
    EXPECT_EQ(kept.start, 5);
    EXPECT_EQ(kept.end, 3);
    EXPECT_EQ(CKivArrow(CKivStream("5")).end, 0);
}
