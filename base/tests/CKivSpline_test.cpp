#include "base/CKivSpline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"

namespace {

// Owns the points it hands to a spline's list constructor.
class Points {
public:
    Points(std::initializer_list<CKivPoint> points) {
        for (const CKivPoint& p : points) list_.AddTail(new CKivPoint(p));
    }
    ~Points() {
        while (list_.GetCount() > 0) delete list_.RemoveTail();
    }
    const CKivList<CKivPoint*>& List() const { return list_; }

private:
    CKivList<CKivPoint*> list_;
};

CKivSpline Spline(std::initializer_list<CKivPoint> points) {
    return CKivSpline(Points(points).List());
}

std::vector<CKivPoint> Read(const CKivSpline& s) {
    std::vector<CKivPoint> points;
    const CKivList<CKivPoint*>& list = s.GetList();
    for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;)
        points.push_back(*list.GetNext(pos));
    return points;
}

std::vector<CKivLine> TakeLines(CKivList<CKivAtom*>& list) {
    std::vector<CKivLine> lines;
    while (list.GetCount() > 0) {
        std::unique_ptr<CKivAtom> atom(list.RemoveHead());
        EXPECT_EQ(atom->GetID(), ATOM_LINE);
        lines.push_back(*static_cast<CKivLine*>(atom.get()));
    }
    return lines;
}

std::vector<CKivLine> Open(const CKivSpline& s) {
    CKivList<CKivAtom*> list;
    s.MakeSpline(list);
    return TakeLines(list);
}

std::vector<CKivLine> Loop(const CKivSpline& s) {
    CKivList<CKivAtom*> list;
    s.MakeLoop(list);
    return TakeLines(list);
}

::testing::AssertionResult Near(const CKivPoint& got, const CKivPoint& want, double tolerance) {
    if (got.Distance(want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << CKivStream(got) << " is not " << CKivStream(want);
}

}  // namespace

// The subdivision of a single span: its neighbours are its own ends, so the break points are
// the rule's exact binary fractions, symmetric about the middle.
TEST(CKivSpline, TwoPointsGiveSixteenUnequalSegments) {
    const std::vector<CKivLine> lines = Open(Spline({{0, 0}, {16, 0}}));
    const double half[] = {0, 725.0 / 1024, 201.0 / 128, 1295.0 / 512, 57.0 / 16,
                           2369.0 / 512, 733.0 / 128, 7021.0 / 1024, 8};
    ASSERT_EQ(lines.size(), 16u);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].p1.x, half[k]);
        EXPECT_EQ(lines[k].p2.x, half[k + 1]);
        EXPECT_EQ(lines[15 - k].p2.x, 16 - half[k]);
        EXPECT_EQ(lines[15 - k].p1.x, 16 - half[k + 1]);
        EXPECT_EQ(lines[k].p1.y, 0);
        EXPECT_EQ(lines[15 - k].p2.y, 0);
    }
}

TEST(CKivSpline, SegmentCounts) {
    const struct {
        const char* what;
        CKivSpline spline;
        size_t open, loop;
    } cases[] = {
        {"empty", Spline({}), 0, 0},
        {"one point", Spline({{1, 1}}), 0, 0},
        {"two coinciding", Spline({{1, 1}, {1, 1 + 1e-9}}), 0, 0},
        {"two", Spline({{0, 0}, {16, 0}}), 16, 32},
        {"three", Spline({{0, 0}, {4, 1}, {2, 5}}), 32, 48},
        {"square", Spline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 48, 64},
        {"A A B", Spline({{0, 0}, {0, 0}, {16, 0}}), 16, 32},
        {"A B A", Spline({{0, 0}, {16, 0}, {0, 0}}), 32, 32},  // the loop's last span is empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Open(c.spline).size(), c.open);
        EXPECT_EQ(Loop(c.spline).size(), c.loop);
    }
}

// Each span runs from its control point to the next, its segments joined end to start, so the
// curve passes through every control point exactly.
TEST(CKivSpline, CurvesRunThroughTheControlPointsInOrder) {
    const std::vector<CKivPoint> p = {{0, 0}, {4, 1}, {2, 5}, {-1, 3}, {-3, -2}, {1, -4}};
    const CKivSpline s = Spline({p[0], p[1], p[2], p[3], p[4], p[5]});
    const std::vector<CKivLine> open = Open(s), loop = Loop(s);
    ASSERT_EQ(open.size(), 80u);
    ASSERT_EQ(loop.size(), 96u);
    for (const std::vector<CKivLine>* curve : {&open, &loop}) {
        const std::vector<CKivLine>& lines = *curve;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(testing::Message() << (curve == &open ? "open " : "loop ") << i);
            if (i % 16 == 0) {
                EXPECT_TRUE(Near(lines[i].p1, p[i / 16], 0));
            }
            if (i > 0) {
                EXPECT_TRUE(Near(lines[i].p1, lines[i - 1].p2, 0));
            }
        }
    }
    EXPECT_TRUE(Near(open.back().p2, p[5], 0));
    EXPECT_TRUE(Near(loop.back().p2, p[0], 0));  // the loop closes on the first point
    // The first span sees the repeated first point as its open neighbours and the wrapped last
    // points in the loop; the middle span (from p[2]) has the same neighbours in both.
    EXPECT_FALSE(Near(open[8].p1, loop[8].p1, 1e-3));
    for (size_t i = 32; i < 48; ++i) EXPECT_TRUE(open[i] == loop[i]) << i;

    // A repeated point makes an empty span but still serves as its neighbour's neighbour: A, A,
    // B gives exactly the curve of A, B.
    const std::vector<CKivLine> ab = Open(Spline({{1, 2}, {9, 7}}));
    const std::vector<CKivLine> aab = Open(Spline({{1, 2}, {1, 2}, {9, 7}}));
    ASSERT_EQ(aab.size(), ab.size());
    for (size_t i = 0; i < ab.size(); ++i) EXPECT_TRUE(ab[i] == aab[i]) << i;
}

TEST(CKivSpline, GeneratorsAppendAfterTheListsContents) {
    const CKivSpline s = Spline({{0, 0}, {16, 0}});
    CKivLine marker;
    CKivList<CKivAtom*> list;
    list.AddTail(&marker);
    s.MakeSpline(list);
    s.MakeLoop(list);
    EXPECT_EQ(list.GetCount(), 1 + 16 + 32);
    EXPECT_EQ(list.RemoveHead(), &marker);
    TakeLines(list);
}

// The rule is affine, so transforming the control points transforms the curve.
TEST(CKivSpline, TransformsMoveTheCurveAlike) {
    const CKivLine axis({1, -1}, {3, 4});
    const struct {
        const char* what;
        std::function<void(CKivSpline&)> spline;
        std::function<void(CKivPoint&)> point;
    } cases[] = {
        {"magnify", [](CKivSpline& s) { s.Magnify({1, 2}, {2, -3}); },
         [](CKivPoint& p) { p.Magnify({1, 2}, {2, -3}); }},
        {"roll", [](CKivSpline& s) { s.Roll({1, 2}, CKivAngle(60, 0)); },
         [](CKivPoint& p) { p.Roll({1, 2}, CKivAngle(60, 0)); }},
        {"mirror", [&](CKivSpline& s) { s.Mirror(axis); }, [&](CKivPoint& p) { p.Mirror(axis); }},
        {"move", [](CKivSpline& s) { s += CKivPoint(3, -2); },
         [](CKivPoint& p) { p += CKivPoint(3, -2); }},
        {"move back", [](CKivSpline& s) { s -= CKivPoint(3, -2); },
         [](CKivPoint& p) { p -= CKivPoint(3, -2); }},
    };
    const CKivSpline before = Spline({{0, 0}, {4, 1}, {2, 5}, {-1, 3}});
    const std::vector<CKivLine> curve = Loop(before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKivSpline after(before);
        c.spline(after);
        const std::vector<CKivLine> moved = Loop(after);
        ASSERT_EQ(moved.size(), curve.size());
        for (size_t i = 0; i < curve.size(); ++i) {
            CKivPoint want = curve[i].p1;
            c.point(want);
            EXPECT_TRUE(Near(moved[i].p1, want, 1e-12)) << i;
        }
    }

    CKivSpline empty;
    empty.Roll({1, 1}, CKivAngle(30, 0));
    empty += CKivPoint(1, 1);
    EXPECT_EQ(empty.GetList().GetCount(), 0);

    // One of the spline's own points as the argument: every point moves by its first value.
    CKivSpline s = Spline({{1, 1}, {5, 2}});
    s += *s.GetList().GetHead();
    EXPECT_TRUE(Near(Read(s)[0], {2, 2}, 0));
    EXPECT_TRUE(Near(Read(s)[1], {6, 3}, 0));
    s.Magnify(*s.GetList().GetTail(), {2, 2});
    EXPECT_TRUE(Near(Read(s)[0], {-2, 1}, 0));
    EXPECT_TRUE(Near(Read(s)[1], {6, 3}, 0));
}

// Every spline holds clones of its own; the sanitizer build catches a shared or leaked point.
TEST(CKivSpline, OwnsClonesOfItsPoints) {
    const Points caller({{1, 2}, {3, 4}});
    auto fromList = std::make_unique<CKivSpline>(caller.List());
    EXPECT_NE(fromList->GetList().GetHead(), caller.List().GetHead());

    CKivSpline copy(*fromList);
    EXPECT_NE(copy.GetList().GetHead(), fromList->GetList().GetHead());

    CKivSpline target = Spline({{9, 9}, {8, 8}, {7, 7}});
    target = *fromList;
    fromList.reset();  // the source goes; the target keeps its own
    const std::vector<CKivPoint> held = Read(target);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_TRUE(Near(held[0], {1, 2}, 0));
    EXPECT_TRUE(Near(held[1], {3, 4}, 0));
    EXPECT_EQ(Read(copy).size(), 2u);

    const CKivPoint* first = target.GetList().GetHead();
    // Assigned to itself through a reference, which clang does not take for a slip.
    const CKivSpline& self = target;
    target = self;
    EXPECT_EQ(target.GetList().GetHead(), first);
    EXPECT_EQ(target.GetList().GetCount(), 2);

    target = CKivSpline();
    EXPECT_EQ(target.GetList().GetCount(), 0);
    EXPECT_TRUE(Near(*caller.List().GetHead(), {1, 2}, 0));  // the caller's points untouched
}
