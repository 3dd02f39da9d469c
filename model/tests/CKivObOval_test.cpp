/*
 * Checks the ellipse element, which is defined by a centre, two radii and a rotation, and is drawn
 * and picked as a closed polygon of chords. Setting, loading or transforming the definition must
 * leave chords and bound that match it, and the tests compare them with hand-worked values or with
 * a fresh element set to the same definition. The number of chords comes from the instance's
 * circle division, so tests that change it set the oval again afterwards. The rest covers the
 * pattern number, the text and binary records, and copying into a config with another origin and
 * scale.
 */
#include "model/elements/CKivObOval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "base/CKivAngle.h"
#include "base/KivTolerance.h"
#include "model/tests/KivCurveElementTest.h"

namespace {

using namespace kivcurve;
using kivtest::Double;
using kivtest::Int32;

class CKivObOvalTest : public KivCurveElementTest {};

const CKivOval kFlat({0, 0}, {2, 1}, CKivAngle(0.0, 0));

// The pairs fit five installed patterns: 7 % 5 = 2, 4 stays 4, and -6 % 5 = -1, because the
// remainder keeps the sign of the given number.
constexpr struct {
    int given, stored;
} kPatterns[] = {{7, 2}, {4, 4}, {-1, -1}, {-6, -1}};

TEST_F(CKivObOvalTest, SetStoresThePatternModuloTheInstalledOnes) {
    for (auto c : kPatterns) {
        SCOPED_TRACE(c.given);
        CKivObOval oval(inst_.get(), &config_);
        oval.Set(kFlat, c.given, 3, "tagOval");
        EXPECT_EQ(oval.GetPattern(), c.stored);
        EXPECT_EQ(oval.GetLayer(), 3);
        EXPECT_EQ(oval.GetTag(), "tagOval");
    }
    // Nothing to divide by: the number stays as given.
    CKivObOval loose(nullptr, nullptr);
    loose.Set(kFlat, 7, 0, "");
    EXPECT_EQ(loose.GetPattern(), 7);
}

TEST_F(CKivObOvalTest, AtomsAreTheClosedPolygonOfTheCircleDivision) {
    // Four divisions put the corners at 0, 90, 180 and 270 degrees, so the polygon can be written
    // down by hand: it starts at (12, 10), runs counter-clockwise, and the last chord closes it.
    inst_->Tool.CircleDivide = 4;
    CKivObOval oval(inst_.get(), &config_);
    oval.Set(CKivOval({10, 10}, {2, 1}, CKivAngle(0.0, 0)), 0, 0, "");
    const CKivLine want[] = {
        {{12, 10}, {10, 11}}, {{10, 11}, {8, 10}}, {{8, 10}, {10, 9}}, {{10, 9}, {12, 10}}};
    ASSERT_EQ(oval.GetAtoms().GetCount(), 4);
    CKivNode* pos = oval.GetAtoms().GetHeadPosition();
    for (const CKivLine& w : want) ExpectLine(AtomLine(oval.GetAtoms().GetNext(pos)), w);
    EXPECT_EQ(oval.GetTerminals().GetCount(), 0);
    ExpectPoint(oval.CenterPoint(), {10, 10});
    // MiddlePoint stays at (0, 0) even though the oval lies at (10, 10), so code that needs the
    // centre has to call CenterPoint.
    ExpectPoint(oval.MiddlePoint(), {0, 0});
    // Away from the origin: the bound is not pulled to it.
    ExpectLine(CKivLine(oval.GetBound().p1, oval.GetBound().p2), {{8, 9}, {12, 11}});

    KivDrawnAtoms drawn(oval);
    ASSERT_EQ(drawn.list.GetCount(), 4);
    EXPECT_EQ(drawn.Count(DRAW_LINE), 4);
    // Compared by address: the drawn atoms point to the element's own chords and are no copies.
    EXPECT_EQ(drawn.list.GetHead()->GetLine(), oval.GetAtoms().GetHead());

    // A division that is no count falls back to the default.
    for (int divide : {0, -3, CKivInstTool::kMaxCircleDivide + 1}) {
        // 72 chords are steps of 5 degrees. The value one above kMaxCircleDivide shows that a
        // division that is too large is replaced by the default and not cut down to the maximum.
        inst_->Tool.CircleDivide = divide;
        oval.Set(kFlat, 0, 0, "");
        EXPECT_EQ(oval.GetAtoms().GetCount(), 72) << divide;
    }
}

TEST_F(CKivObOvalTest, PickingMeasuresToTheChords) {
    CKivObOval round(inst_.get(), &config_);
    round.Set(CKivOval({5, 5}, {10, 10}, CKivAngle(0.0, 0)), 0, 0, "");
    // The chords of 5 degrees lie inside the circle.
    EXPECT_NEAR(round.Distance({5, 5}), 10 * std::cos(2.5 * std::numbers::pi / 180), 1e-9);
    // From the centre the nearest spot is the middle of a chord, at 10 * cos(2.5 degrees), about
    // 9.9905, and not the radius 10.
    EXPECT_LT(round.Distance({5, 5}), 10.0);
    // (15, 5) is the corner at 0 degrees, where polygon and circle meet, so the distance from (30,
    // 5) is 15 without the loss seen from the centre.
    ExpectPoint(round.NearPoint({30, 5}), {15, 5});
    EXPECT_NEAR(round.Distance({30, 5}), 15.0, 1e-9);

    // Never set: nothing to pick.
    CKivObOval empty(inst_.get(), &config_);
    // KIV_FAR stands for no hit, both as the distance and in the two coordinates of the near
    // point, so callers must test for it before using the result.
    EXPECT_EQ(empty.Distance({0, 0}), KIV_FAR);
    ExpectPoint(empty.NearPoint({1, 1}), {KIV_FAR, KIV_FAR});
    EXPECT_TRUE(empty.GetBound().IsNull());
}

// After a transform the atoms are those of the transformed definition, and the definition is
// the transformed oval.
TEST_F(CKivObOvalTest, TransformsCarryTheDefinitionAndItsChords) {
    const CKivOval turned({1, 2}, {4, 1}, CKivAngle(30.0, 0));
    // The expected values follow from centre (1, 2) and rotation 30. Magnify about (1, 0) by (2,
    // 3) gives the centre (1, 0 + 2 * 3) = (1, 6) and the radii (4 * 2, 1 * 3) = (8, 3), with the
    // rotation kept. The quarter turn gives (-2, 1) and 30 + 90 = 120, and the reflection in the x
    // axis negates the centre's y and the rotation.
    const struct {
        const char* name;
        void (*apply)(CKivObject&);
        CKivOval want;
    } cases[] = {
        {"move", [](CKivObject& o) { o.Move({3, -1}); },
         CKivOval({4, 1}, {4, 1}, CKivAngle(30.0, 0))},
        // Unequal factors: the radii scale along the oval's own axes.
        {"magnify", [](CKivObject& o) { o.Magnify({1, 0}, {2, 3}); },
         CKivOval({1, 6}, {8, 3}, CKivAngle(30.0, 0))},
        {"roll", [](CKivObject& o) { o.Roll({0, 0}, CKivAngle(90.0, 0)); },
         CKivOval({-2, 1}, {4, 1}, CKivAngle(120.0, 0))},
        {"mirror", [](CKivObject& o) { o.Mirror(CKivLine({0, 0}, {1, 0})); },
         CKivOval({1, -2}, {4, 1}, CKivAngle(-30.0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKivObOval oval(inst_.get(), &config_);
        oval.Set(turned, 0, 0, "");
        c.apply(oval);
        ExpectPoint(oval.GetOval().centre, c.want.centre);
        ExpectPoint(oval.GetOval().radii, c.want.radii);
        EXPECT_NEAR(oval.GetOval().rotation.GetDeg(0), c.want.rotation.GetDeg(0), 1e-9);

        CKivObOval fresh(inst_.get(), &config_);
        fresh.Set(oval.GetOval(), 0, 0, "");
        ASSERT_EQ(oval.GetAtoms().GetCount(), fresh.GetAtoms().GetCount());
        for (CKivNode* pos = oval.GetAtoms().GetHeadPosition(); pos != nullptr;) {
            const CKivLine& chord = AtomLine(oval.GetAtoms().GetNext(pos));
            // Checks that the chord ends lie on the fresh outline and not that the chords match
            // one by one, so their order and direction may differ, for instance after a
            // reflection.
            EXPECT_NEAR(fresh.Distance(chord.p1), 0.0, 1e-9);
            EXPECT_NEAR(fresh.Distance(chord.p2), 0.0, 1e-9);
        }
        ExpectLine(CKivLine(oval.GetBound().p1, oval.GetBound().p2),
                   CKivLine(fresh.GetBound().p1, fresh.GetBound().p2));
    }
}

TEST_F(CKivObOvalTest, DrawingFileRecordRoundTrips) {
    CKivObOval oval(inst_.get(), &config_);
    oval.Set(CKivOval({1, 2.5}, {3, 4}, CKivAngle(30.0, 0)), 2, 3, "tagOval");
    oval.SetNumber(7);
    const std::string record = SaveXdf(oval);
    EXPECT_EQ(record, "\t1,2.5,3,4,30 2\r\n\t7 3 tagOval\r\n");

    // Loading has to work without a config; the instance alone is given here.
    CKivObOval back(inst_.get(), nullptr);
    ASSERT_EQ(LoadXdf(back, record), 1);
    ExpectPoint(back.GetOval().centre, {1, 2.5});
    ExpectPoint(back.GetOval().radii, {3, 4});
    EXPECT_EQ(back.GetOval().rotation.GetDeg(0), 30.0);
    EXPECT_EQ(back.GetPattern(), 2);
    EXPECT_EQ(back.GetNumber(), 7);
    EXPECT_EQ(back.GetLayer(), 3);
    EXPECT_EQ(back.GetTag(), "tagOval");
    EXPECT_EQ(back.GetAtoms().GetCount(), 72);  // loading ends in SetObject

    // A pattern from a file is kept as read; a record without its trailing line fails.
    CKivObOval seven(inst_.get(), nullptr);
    // Set would have reduced 7 to 2; loading bypasses that, so a file keeps its number even where
    // fewer patterns are installed.
    EXPECT_EQ(LoadXdf(seven, "\t0,0,2,1,0 7\r\n\t1 0 t\r\n"), 1);
    EXPECT_EQ(seven.GetPattern(), 7);
    CKivObOval cut(inst_.get(), nullptr);
    EXPECT_EQ(LoadXdf(cut, "\t0,0,2,1,0 7\r\n"), 0);
    EXPECT_EQ(LoadXdf(cut, ""), 0);
}

TEST_F(CKivObOvalTest, ArchiveRecordRoundTrips) {
    CKivObOval oval(inst_.get(), &config_);
    oval.Set(CKivOval({1, 2}, {3, 4}, CKivAngle(270.0, 0)), 4, 1, "t");
    oval.SetNumber(9);
    const std::string bytes = StoreArchive(oval);
    // The record is five doubles, then pattern, number and layer as 32-bit integers, then the tag
    // behind a length byte. The angle given as 270 degrees is stored as -90, the same direction.
    // The escape \x01 ends before the t, which is no hex digit.
    EXPECT_EQ(bytes, Double(1) + Double(2) + Double(3) + Double(4) + Double(-90) + Int32(4) +
                         Int32(9) + Int32(1) + "\x01t");

    CKivObOval back(inst_.get(), nullptr);
    LoadArchive(back, bytes);
    // Storing the loaded oval again compares all recorded fields at once, and shows that -90
    // survives a second pass.
    EXPECT_EQ(StoreArchive(back), bytes);
    EXPECT_EQ(back.GetAtoms().GetCount(), 72);
}

TEST_F(CKivObOvalTest, CopyLandsAtTheTargetsOriginAndScale) {
    CKivConfig target;
    target.Grid.Origin = CKivPoint(100, 0);
    target.Paper.Scale = CKivScale(1, 2);  // half the source's scale 1/1
    CKivObOval oval(inst_.get(), &config_);
    oval.Set(CKivOval({10, 0}, {4, 2}, CKivAngle(45.0, 0)), 3, 2, "tagOval");

    KivClones copies;
    // Worked for x: 10 + 5 + 100 = 115, then halved about 5, 5 + 110 / 2 = 60. In y the move lands
    // on 5, which is the fixed point, so it stays there. The radii are halved with it, from (4, 2)
    // to (2, 1), while rotation, pattern, layer and tag are carried over.
    oval.CloneObject(&target, {5, 5}, copies.list);
    ASSERT_EQ(copies.list.GetCount(), 1);
    auto* copy = dynamic_cast<CKivObOval*>(copies.list.GetHead());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetConfig(), &target);
    // Moved by (5, 5) + (100, 0), then halved about (5, 5).
    ExpectPoint(copy->GetOval().centre, {60, 5});
    ExpectPoint(copy->GetOval().radii, {2, 1});
    EXPECT_NEAR(copy->GetOval().rotation.GetDeg(0), 45.0, 1e-12);
    EXPECT_EQ(copy->GetPattern(), 3);
    EXPECT_EQ(copy->GetLayer(), 2);
    EXPECT_EQ(copy->GetTag(), "tagOval");
}

}  // namespace
