// One rule for the cached bound of every kind of element: after any Set, load or transform it is
// the box MakeBound gives for the current definition. Views cull and windows select by the
// cached bound, so an element whose bound went stale would vanish or select wrongly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivSize.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObEllipse.h"
#include "model/elements/CKivObHatchL.h"
#include "model/elements/CKivObLeader.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObLoop.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObOval.h"
#include "model/elements/CKivObSize.h"
#include "model/elements/CKivObSizeA.h"
#include "model/elements/CKivObSizeC.h"
#include "model/elements/CKivObSizeN.h"
#include "model/elements/CKivObSpline.h"
#include "model/elements/CKivObText.h"
#include "model/tests/KivCurveElementTest.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ExpectRect;
using kivcurve::SplineOf;

// Every text in these tests gets its font here, so the fonts differ in nothing but the turn. The
// fields not set keep what CKivFont's constructor gives them.
CKivFont Style(double angle = 0) {
    CKivFont font;
    font.face = "Gothic";
    font.angle = CKivAngle(angle, 0);
    return font;
}

// The leader's points as the list its Set takes; the points are deleted with it.
struct Points : CKivList<CKivPoint*> {
    // Each point is copied to the heap, because the list holds plain pointers and the values in
    // the braces are gone once the constructor returns.
    Points(std::initializer_list<CKivPoint> points) {
        for (const CKivPoint& p : points) AddTail(new CKivPoint(p));
    }
    // The pointers are taken off before they are deleted, so the base list is empty when its own
    // destructor runs. The elements live on after this, so they must not keep these pointers after
    // Set.
    ~Points() {
        while (GetCount() > 0) delete RemoveTail();
    }
};

// Kinds hands out functions that make elements, not the elements themselves, so that a test can
// ask for a second one of the same class, for instance as the target of a load. A kind added to
// the table is taken up by both tests that loop over it.
class KivElementBoundsTest : public KivSimpleElementTest {
protected:
    using Made = std::unique_ptr<CKivObject>;

    // One element of every kind but the group, each made through its class's Set.
    std::vector<std::pair<const char*, std::function<Made()>>> Kinds() {
        // Taken into locals so that the [=] lambdas copy two plain pointers. These belong to the
        // fixture, so neither the functions nor the elements they make may outlive the test.
        CKivInst* inst = inst_.get();
        CKivConfig* config = &config_;
        return {
            {"mark", [=] { auto e = std::make_unique<CKivObMark>(inst, config);
                           e->Set({3, 4}, 0, 0, ""); return Made(std::move(e)); }},
            {"line", [=] { auto e = std::make_unique<CKivObLine>(inst, config);
                           e->Set(CKivLine({1, 2}, {9, 5}), 0, CKivArrow(1, 1), 0, "");
                           return Made(std::move(e)); }},
            {"circle", [=] { auto e = std::make_unique<CKivObCircle>(inst, config);
                             e->Set(CKivCircle({4, 3}, 5), 0, 0, ""); return Made(std::move(e)); }},
            {"arc", [=] { auto e = std::make_unique<CKivObArc>(inst, config);
                          // The arc runs from 20 to 160 degrees, over the top of its circle at 90
                          // degrees. A box of the two ends alone would stop near y = 4.7, while
                          // the arc reaches 3 + 5 = 8.
                          e->Set(CKivArc(CKivCircle({4, 3}, 5), CKivAngle(20, 0), CKivAngle(160, 0)),
                                 0, CKivArrow(1, 1), 0, "");
                          return Made(std::move(e)); }},
            {"oval", [=] { auto e = std::make_unique<CKivObOval>(inst, config);
                           // The tilt of 25 degrees matters: the outermost points in x and y then
                           // do not lie at the ends of the oval's own axes.
                           e->Set(CKivOval({4, 3}, {8, 3}, CKivAngle(25, 0)), 0, 0, "");
                           return Made(std::move(e)); }},
            {"elliptic arc", [=] { auto e = std::make_unique<CKivObEllipse>(inst, config);
                                   e->Set(CKivEllipse(CKivOval({4, 3}, {8, 3}, CKivAngle(25, 0)),
                                                      CKivAngle(10, 0), CKivAngle(200, 0)),
                                          0, CKivArrow(1, 1), 0, "");
                                   return Made(std::move(e)); }},
            {"closed spline", [=] { auto e = std::make_unique<CKivObLoop>(inst, config);
                                    e->Set(SplineOf({{0, 0}, {10, 2}, {8, 9}, {1, 6}}), 0, 0, "");
                                    return Made(std::move(e)); }},
            {"spline", [=] { auto e = std::make_unique<CKivObSpline>(inst, config);
                             e->Set(SplineOf({{0, 0}, {10, 2}, {8, 9}}), 0, CKivArrow(1, 1), 0, "");
                             return Made(std::move(e)); }},
            {"hatching", [=] { auto e = std::make_unique<CKivObHatchL>(inst, config);
                               // Both lines live on the stack and end with this lambda while the
                               // element goes on, so it may not keep their addresses. The second
                               // one slants, which puts the top of the box at 6 and not at 5.
                               CKivLine a({0, 0}, {10, 0}), b({0, 5}, {10, 6});
                               CKivList<CKivLine*> lines;
                               lines.AddTail(&a);
                               lines.AddTail(&b);
                               e->Set(lines, 0, 0, ""); return Made(std::move(e)); }},
            {"text", [=] { auto e = std::make_unique<CKivObText>(inst, config);
                           // The doubled backslash puts a backslash and the letter n into the
                           // string, not a newline character.
                           e->Set({2, 1}, "AB\\nC", Style(30), 0, ""); return Made(std::move(e)); }},
            {"embedded object", [=] { auto e = std::make_unique<CKivObOle>(inst, config);
                                      e->Set(CKivRect({1, 1}, {6, 4}), 0, ""); return Made(std::move(e)); }},
            {"linear dimension", [=] { auto e = std::make_unique<CKivObSizeN>(inst, config);
                                       // The text is handed over and not measured: the line is
                                       // about 31.6 long and the text still says 30. The two
                                       // points at y = 20 lie off the measured line, which ends at
                                       // y = 10.
                                       e->Set(SIZE_ALIGNED, CKivLine({0, 0}, {30, 10}), {5, 20},
                                              {15, 20}, "30", Style(), CKivSize(), 0, 0, 0, "");
                                       return Made(std::move(e)); }},
            {"radius dimension", [=] { auto e = std::make_unique<CKivObSizeC>(inst, config);
                                       // The point {25, 9} is about 22.6 from the centre, well
                                       // outside the radius of 10, so the circle alone does not
                                       // give the extent.
                                       e->Set(SIZE_RADIUS, CKivCircle({3, 4}, 10), CKivAngle(20, 0),
                                              {25, 9}, "R10", Style(), CKivSize(), 0, 0, 0, "");
                                       return Made(std::move(e)); }},
            {"angular dimension", [=] { auto e = std::make_unique<CKivObSizeA>(inst, config);
                                        // The points {20, 0} and {0, 20} are the ends of the arc
                                        // at 0 and 90 degrees. {15, 15} lies about 21.2 from the
                                        // centre, just outside the arc.
                                        e->Set(SIZE_ANGLE, CKivArc(CKivCircle({0, 0}, 20),
                                                                   CKivAngle(0, 0), CKivAngle(90, 0)),
                                               {20, 0}, {0, 20}, {15, 15}, "90", Style(), CKivSize(),
                                               0, 0, 0, "");
                                        return Made(std::move(e)); }},
            {"underlined leader", [=] { auto e = std::make_unique<CKivObLeader>(inst, config);
                                        // The last point of the line is also the position given
                                        // for the text.
                                        Points points{{0, 10}, {20, 20}, {30, 20}};
                                        e->Set(points, CKivAngle(), DECO_LINE, {30, 20}, "AB", Style(),
                                               CKivSize(), 0, 0, "");
                                        return Made(std::move(e)); }},
            {"balloon leader", [=] { auto e = std::make_unique<CKivObLeader>(inst, config);
                                     // Here the line ends at {20, 20} and the position given next
                                     // is {26, 24}, so the decoration lies beyond the last point.
                                     Points points{{0, 10}, {20, 20}};
                                     e->Set(points, CKivAngle(15, 0), DECO_CIRCLE, {26, 24}, "7",
                                            Style(), CKivSize(), 0, 0, "");
                                     return Made(std::move(e)); }},
        };
    }
};

// Unequal and equal scaling, a turn, a mirror, a mirroring scale and a move to drawing scale.
const struct {
    const char* name;
    // Takes the base class, so the same steps serve a single element and a group.
    std::function<void(CKivObject&)> apply;
} kSequence[] = {
    {"unequal magnify", [](CKivObject& e) { e.Magnify({3, -1}, {2, 0.5}); }},
    {"roll", [](CKivObject& e) { e.Roll({5, 5}, CKivAngle(37, 0)); }},
    {"mirror", [](CKivObject& e) { e.Mirror(CKivLine({0, 1}, {7, 9})); }},
    {"equal magnify", [](CKivObject& e) { e.Magnify({-2, 4}, {1.5, 1.5}); }},
    {"mirroring magnify", [](CKivObject& e) { e.Magnify({1, 1}, {-2, 2}); }},
    {"move", [](CKivObject& e) { e.Move({1e5, -3e4}); }},
};

}  // namespace

// The steps add up: each one acts on what the steps before it left, so the roll, for example,
// meets an element already stretched unequally. After each step the cached bound is checked twice,
// against MakeBound on the same element and against a second element loaded from its archive.
TEST_F(KivElementBoundsTest, EveryKindKeepsItsBoundThroughSetTransformsAndLoad) {
    for (const auto& [kind, make] : Kinds()) {
        SCOPED_TRACE(kind);
        Made e = make();
        // Compared exactly, with no tolerance, since the cache should hold the very result of
        // MakeBound.
        EXPECT_TRUE(e->GetBound() == e->MakeBound()) << "after Set";
        for (const auto& step : kSequence) {
            SCOPED_TRACE(step.name);
            step.apply(*e);
            EXPECT_TRUE(e->GetBound() == e->MakeBound());
            // An element built afresh from the transformed definition has the same bound.
            Made back = make();
            // The target still has the definition and bound its Set gave it. The load has to
            // replace both, or the checks below would see the untransformed box.
            LoadArchive(*back, StoreArchive(*e));
            const CKivRect want = back->GetBound();
            ExpectRect(e->GetBound(), want.p1.x, want.p1.y, want.p2.x, want.p2.y);
            EXPECT_TRUE(back->GetBound() == back->MakeBound()) << "after load";
        }
    }
}

// A group's bound is its members' union, whatever they went through.
TEST_F(KivElementBoundsTest, GroupsFollowTheirMembersThroughEveryTransform) {
    // The vector owns the elements, and the list and the group refer to them. It is declared first
    // so that it is destroyed last, after the group.
    std::vector<Made> members;
    CKivList<CKivObject*> list;
    for (const auto& [kind, make] : Kinds()) {
        members.push_back(make());
        list.AddTail(members.back().get());
    }
    CKivObCompose group(inst_.get(), &config_);
    group.Set(list, "tagCompose");
    for (const auto& step : kSequence) {
        SCOPED_TRACE(step.name);
        // Only the group is told to transform; its members have to follow through it.
        step.apply(group);
        EXPECT_TRUE(group.GetBound() == group.MakeBound());
        // The union starts from a real member. A default rectangle could bring in a place where no
        // member lies, such as the origin after the long move.
        CKivRect all = members.front()->GetBound();
        for (const Made& m : members) {
            // Checked for each member before its bound joins the union, as a group and members
            // that went stale together could otherwise still agree.
            EXPECT_TRUE(m->GetBound() == m->MakeBound());
            all |= m->GetBound();
        }
        ExpectRect(group.GetBound(), all.p1.x, all.p1.y, all.p2.x, all.p2.y);
    }
}

// The two faults users met: a turned text scaled unequally kept the box of its corners scaled,
// and an underlined leader scaled up kept the old height.
TEST_F(KivElementBoundsTest, TurnedTextsAndLeadersAreBoundAfterScaling) {
    CKivObText text(inst_.get(), &config_);
    text.Set({0, 0}, "AB", Style(45), 0, "");
    // Scaling x by 2 turns the 45 degree baseline from direction (1, 1) to (2, 1), about 26.57
    // degrees. The expected box fits an upright-lettered text some 8 wide and 4 high at that
    // angle: left -4 sin = -1.79, right 8 cos = 7.16, top 8 sin + 4 cos = 7.16.
    text.Magnify({0, 0}, {2, 1});
    const CKivRect t = text.GetBound();
    EXPECT_NEAR(t.p1.x, -1.79, 0.01);
    // The text starts at the origin, which is also the centre of the scaling, so the lowest corner
    // stays at 0 and can be held to a much tighter tolerance.
    EXPECT_NEAR(t.p1.y, 0, 1e-9);
    EXPECT_NEAR(t.p2.x, 7.16, 0.01);
    EXPECT_NEAR(t.p2.y, 7.16, 0.01);

    CKivObLeader leader(inst_.get(), &config_);
    Points points{{0, 10}, {20, 20}, {30, 20}};
    leader.Set(points, CKivAngle(), DECO_LINE, {30, 20}, "AB", Style(), CKivSize(), 0, 0, "");
    // A copy, so it keeps the old box when the leader is scaled.
    const CKivRect before = leader.GetBound();
    leader.Magnify({0, 0}, {3, 3});
    EXPECT_TRUE(leader.GetBound() == leader.MakeBound());
    // The check above would still pass if MakeBound itself worked from an old height, so the
    // growth is measured too. Scaling by 3 takes the points' height from 10 to 30; the factor 2.5
    // leaves some room, while an unchanged height fails.
    EXPECT_GT(leader.GetBound().p2.y - leader.GetBound().p1.y,
              2.5 * (before.p2.y - before.p1.y));
}
