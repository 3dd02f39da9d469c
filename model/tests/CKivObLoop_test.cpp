/*
 * Checks the loop element: a closed spline through its control points, drawn as short line
 * segments. Tests set an element from a point list with SplineOf, then look at its control points,
 * snap points, segment atoms and bound. The curve takes 16 segments per control point, so the atom
 * counts show whether it was rebuilt after a load. The record tests also feed in short or false
 * point counts and check which points the element holds afterwards.
 */
#include "model/elements/CKivObLoop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivArchive.h"
#include "model/tests/KivCurveElementTest.h"

namespace {

using namespace kivcurve;
using kivtest::Double;
using kivtest::Int32;

class CKivObLoopTest : public KivCurveElementTest {};

std::vector<CKivPoint> PointsOf(const CKivList<CKivPoint*>& list) {
    std::vector<CKivPoint> points;
    // GetNext returns the current element and moves pos on, so the loop header has no step of its
    // own. The points are copied and don't depend on the list afterwards.
    for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;) {
        points.push_back(*list.GetNext(pos));
    }
    return points;
}

void ExpectPoints(const std::vector<CKivPoint>& got, const std::vector<CKivPoint>& want) {
    // Stops before the loop can index past the shorter vector. It leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) ExpectPoint(got[i], want[i]);
}

// The first corner is not repeated at the end: the element closes the curve itself.
const std::vector<CKivPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(CKivObLoopTest, SquareGivesSixtyFourSegmentsAndFourSnapPoints) {
    CKivObLoop loop(inst_.get(), &config_);
    loop.Set(SplineOf(kSquare), 6, 2, "tagLoop");
    // Five patterns are installed, so 6 is stored as 6 % 5 = 1.
    EXPECT_EQ(loop.GetPattern(), 1);
    // Sixteen segments for each of the four spans, the one from the last corner back to the first
    // included.
    EXPECT_EQ(loop.GetAtoms().GetCount(), 64);
    ExpectPoints(PointsOf(loop.GetTerminals()), kSquare);
    ExpectPoints(PointsOf(loop.GetSpline().GetList()), kSquare);
    // Closed: the last segment ends where the first begins.
    ExpectPoint(AtomLine(loop.GetAtoms().GetTail()).p2, AtomLine(loop.GetAtoms().GetHead()).p1);
    // The curve passes through the corners and swells beyond the square between them.
    EXPECT_NEAR(loop.Distance({10, 10}), 0.0, 1e-12);
    const CKivRect bound = loop.GetBound();
    // A bound taken from the control points alone would end at 0 and 10. This one has to come from
    // the curve.
    EXPECT_LT(bound.p1.x, 0.0);
    EXPECT_GT(bound.p2.y, 10.0);
    // The answer is the origin, not the middle (5, 5) of the square.
    ExpectPoint(loop.CenterPoint(), {0, 0});

    KivDrawnAtoms drawn(loop);
    EXPECT_EQ(drawn.list.GetCount(), 64);
    // Equal to the total above, so there is no arrow atom, which a line element does have.
    EXPECT_EQ(drawn.Count(DRAW_LINE), 64);
}

TEST_F(CKivObLoopTest, FewerThanTwoDistinctPointsGiveNoCurve) {
    // No point, one point, and two that coincide: the last has a count of two but still no extent
    // to run a curve through.
    const std::vector<CKivPoint> cases[] = {{}, {{3, 4}}, {{3, 4}, {3, 4}}};
    for (const auto& points : cases) {
        SCOPED_TRACE(points.size());
        CKivObLoop loop(inst_.get(), &config_);
        loop.Set(SplineOf(points), 0, 0, "");
        EXPECT_EQ(loop.GetAtoms().GetCount(), 0);
        // The snap points follow the points given, not the curve, so both coinciding points are
        // kept.
        EXPECT_EQ(loop.GetTerminals().GetCount(), static_cast<int>(points.size()));
        EXPECT_TRUE(loop.GetBound().IsNull());
        // With no segment to measure, even the control point itself counts as far away.
        EXPECT_EQ(loop.Distance({3, 4}), KIV_FAR);
        EXPECT_EQ(KivDrawnAtoms(loop).list.GetCount(), 0);
    }
}

TEST_F(CKivObLoopTest, TransformsMoveTheControlPoints) {
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*apply)(CKivObject&);
        std::vector<CKivPoint> want;
    } cases[] = {
        {"move", [](CKivObject& o) { o.Move({1, 2}); }, {{1, 2}, {11, 2}, {11, 12}, {1, 12}}},
        {"magnify", [](CKivObject& o) { o.Magnify({0, 0}, {2, 3}); },
         {{0, 0}, {20, 0}, {20, 30}, {0, 30}}},
        {"roll", [](CKivObject& o) { o.Roll({0, 0}, CKivAngle(90.0, 0)); },
         {{0, 0}, {0, 10}, {-10, 10}, {-10, 0}}},
        {"mirror", [](CKivObject& o) { o.Mirror(CKivLine({0, 0}, {1, 0})); },
         {{0, 0}, {10, 0}, {10, -10}, {0, -10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKivObLoop loop(inst_.get(), &config_);
        loop.Set(SplineOf(kSquare), 0, 0, "");
        c.apply(loop);
        ExpectPoints(PointsOf(loop.GetSpline().GetList()), c.want);
        ExpectPoints(PointsOf(loop.GetTerminals()), c.want);
        // Built from the expected points, it supplies the bound that the transformed curve must
        // have; the swell of the curve makes that awkward to write out by hand.
        CKivObLoop fresh(inst_.get(), &config_);
        fresh.Set(SplineOf(c.want), 0, 0, "");
        // The two corners of each bound are wrapped as a line only so that ExpectLine can compare
        // them.
        ExpectLine(CKivLine(loop.GetBound().p1, loop.GetBound().p2),
                   CKivLine(fresh.GetBound().p1, fresh.GetBound().p2));
    }
}

TEST_F(CKivObLoopTest, DrawingFileRecordRoundTrips) {
    CKivObLoop loop(inst_.get(), &config_);
    loop.Set(SplineOf({{0, 0}, {10, 0.5}, {10, 10}}), 3, 1, "tagFill");
    loop.SetNumber(4);
    const std::string record = SaveXdf(loop);
    EXPECT_EQ(record, "\t3 3\r\n\t0,0\r\n\t10,0.5\r\n\t10,10\r\n\t4 1 tagFill\r\n");

    CKivObLoop back(inst_.get(), nullptr);
    ASSERT_EQ(LoadXdf(back, record), 1);
    EXPECT_EQ(SaveXdf(back), record);
    // Three points at 16 segments each: loading has rebuilt the curve as well as the points.
    EXPECT_EQ(back.GetAtoms().GetCount(), 48);

    // A count of 0 or less reads no point lines.
    for (const char* count : {"0", "-2"}) {
        CKivObLoop none(inst_.get(), nullptr);
        // The trailing line stands directly behind the header. If a point line were read here, it
        // would be used up and the load would fail.
        EXPECT_EQ(LoadXdf(none, std::string("\t") + count + " 9\r\n\t1 0 t\r\n"), 1) << count;
        EXPECT_EQ(none.GetSpline().GetList().GetCount(), 0);
        // Above the five installed patterns and still 9: loading doesn't reduce it as Set does.
        EXPECT_EQ(none.GetPattern(), 9);
        EXPECT_EQ(none.GetNumber(), 1);
    }
}

TEST_F(CKivObLoopTest, ARecordShortOfItsPointsFailsAndKeepsThePoints) {
    // Announces three points but holds two, and has no trailing line.
    const std::string cut = "\t3 0\r\n\t1,1\r\n\t2,2\r\n";
    CKivObLoop fresh(inst_.get(), nullptr);
    EXPECT_EQ(LoadXdf(fresh, cut), 0);
    // The two points that could be read are not kept: the element takes over new points only once
    // the whole count has been read.
    EXPECT_EQ(fresh.GetSpline().GetList().GetCount(), 0);

    CKivObLoop held(inst_.get(), nullptr);
    held.Set(SplineOf(kSquare), 0, 0, "");
    EXPECT_EQ(LoadXdf(held, cut), 0);
    ExpectPoints(PointsOf(held.GetSpline().GetList()), kSquare);
}

TEST_F(CKivObLoopTest, ArchiveRecordRoundTrips) {
    CKivObLoop loop(inst_.get(), &config_);
    loop.Set(SplineOf({{1, 2}, {3, 4}}), 2, 0, "t");
    loop.SetNumber(3);
    const std::string bytes = StoreArchive(loop);
    // Count, pattern, the coordinates in pairs, number, layer, and the tag behind a length byte.
    // The hex escape ends before the "t", which is no hex digit.
    EXPECT_EQ(bytes, Int32(2) + Int32(2) + Double(1) + Double(2) + Double(3) + Double(4) +
                         Int32(3) + Int32(0) + "\x01t");
    CKivObLoop back(inst_.get(), nullptr);
    LoadArchive(back, bytes);
    EXPECT_EQ(StoreArchive(back), bytes);
    // Two distinct points are enough for a closed curve: 2 * 16 = 32 segments.
    EXPECT_EQ(back.GetAtoms().GetCount(), 32);
}

// The count is outside input: one beyond the points held, or far beyond, ends in the archive's
// end-of-file error with the element's points untouched; a negative one reads no point.
TEST_F(CKivObLoopTest, ArchiveCountIsCheckedAgainstThePointsHeld) {
    // Two points, so a count of 3 runs out of data at the third.
    const std::string points = Double(1) + Double(2) + Double(3) + Double(4);
    const struct {
        std::int32_t count;
        // Left empty where the load is expected to succeed.
        std::optional<CKivArchiveException::Cause> cause;
        int pointsAfter;
    } cases[] = {
        {3, CKivArchiveException::Cause::EndOfFile, 4},
        {0x7FFFFFFF, CKivArchiveException::Cause::EndOfFile, 4},
        {-5, std::nullopt, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.count);
        CKivObLoop loop(inst_.get(), nullptr);
        loop.Set(SplineOf(kSquare), 0, 0, "");
        // Only the negative count gets a full record with number, layer and a tag of length 0. The
        // zero byte needs the string constructor, as appending "\0" as a literal would add
        // nothing.
        const std::string bytes = Int32(c.count) + Int32(0) +
                                  (c.cause ? points : Int32(1) + Int32(0) + std::string(1, '\0'));
        std::optional<CKivArchiveException::Cause> cause;
        try {
            LoadArchive(loop, bytes);
        } catch (const CKivArchiveException& e) {
            cause = e.GetCause();
        }
        // Comparing the optionals catches three failures at once: a missing exception, an
        // unexpected one and a wrong cause.
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(loop.GetSpline().GetList().GetCount(), c.pointsAfter);
    }
}

TEST_F(CKivObLoopTest, CopyHoldsItsOwnPoints) {
    CKivObLoop loop(inst_.get(), &config_);
    loop.Set(SplineOf(kSquare), 1, 2, "tagLoop");
    KivClones copies;
    loop.CloneObject(&config_, {0, 5}, copies.list);
    ASSERT_EQ(copies.list.GetCount(), 1);
    // Gives null if the clone were some other element type, which the next line turns into a
    // failure before it is used.
    auto* copy = dynamic_cast<CKivObLoop*>(copies.list.GetHead());
    ASSERT_NE(copy, nullptr);
    ExpectPoints(PointsOf(copy->GetSpline().GetList()), {{0, 5}, {10, 5}, {10, 15}, {0, 15}});
    // The source stays where it was, so the offset went to points of the copy's own.
    ExpectPoints(PointsOf(loop.GetSpline().GetList()), kSquare);
    EXPECT_EQ(copy->GetPattern(), 1);
    EXPECT_EQ(copy->GetLayer(), 2);
    EXPECT_EQ(copy->GetTag(), "tagLoop");
}

}  // namespace
