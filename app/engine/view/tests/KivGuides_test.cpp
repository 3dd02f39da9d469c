/*
 * Checks how guides pull the cursor onto a grid, an axis or a ray, and how they are drawn and
 * erased on the canvas. The geometry is tested first through static functions that need no window.
 * The fixture then drives the same rules through a view, where pitch, steps and reference point
 * come from the document and the installation, and compares the calls a recording canvas has
 * written down. Guides are drawn in exclusive or, so drawing them a second time removes them; the
 * tests of switching modes rest on that.
 */
#include "app/engine/view/KivGuides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/engine/view/tests/KivViewTestKit.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Text(const CKivPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

TEST(KivGuides, GridTakesTheNearestPointHalvesUp) {
    const struct {
        CKivPoint p, origin, pitch, want;
    } cases[] = {
        {{14.9, -5}, {0, 0}, {10, 10}, {10, 0}},
        {{15, 5}, {0, 0}, {10, 10}, {20, 10}},
        {{-5, -15}, {0, 0}, {10, 10}, {0, -10}},  // halves go up, also below 0
        {{-5.01, 4.99}, {0, 0}, {10, 10}, {-10, 0}},
        {{14, 6.4}, {3, 4}, {10, 5}, {13, 4}},  // from the origin, each axis its own pitch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.p));
        const CKivPoint got = KivGuides::ToGrid(c.p, c.origin, c.pitch);
        EXPECT_DOUBLE_EQ(got.x, c.want.x);
        EXPECT_DOUBLE_EQ(got.y, c.want.y);
    }
}

// The distances from the reference point r decide, not the coordinates themselves: (-5, 12) seen
// from (10, 10) is 15 away in x and 2 in y, so x is kept and y becomes 10.
TEST(KivGuides, OrthogonalFollowsTheFartherAxisAndTiesGoAlongY) {
    const struct {
        CKivPoint p, r, want;
    } cases[] = {
        {{5, 3}, {0, 0}, {5, 0}},
        {{3, 5}, {0, 0}, {0, 5}},
        {{4, 4}, {0, 0}, {0, 4}},
        {{-4, -4}, {0, 0}, {0, -4}},
        {{-5, 12}, {10, 10}, {-5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.p));
        const CKivPoint got = KivGuides::ToOrthogonal(c.p, c.r);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
    }
}

// With a step of 15 the border between the rays 15 and 30 is 22.5: 20 degrees goes down, 23 goes
// up. With a step of 50 the last gap runs from 350 to 360, so 355 is its middle and goes to the
// ray at 350, written here as -10.
TEST(KivGuides, RaysTakeTheNearestRayAndKeepTheDistance) {
    const CKivPoint r(5, -3);
    const struct {
        const char* what;
        double start, step, degrees, want;
    } cases[] = {
        {"defaults", 0, 15, 20, 15},
        {"defaults", 0, 15, 23, 30},
        {"on a ray", 0, 15, 30, 30},
        {"below the first ray", 0, 15, -5, 0},
        {"just below a full turn", 0, 15, -8, -15},
        {"tie between two rays goes to the earlier", 0, 15, 22.5, 15},
        {"tie round the back", 0, 15, -7.5, -15},
        {"another start", 10, 90, 50, 10},
        // A tie at the start of the first sector goes to the second ray (exact directions).
        {"tie between the first two rays", -45, 90, 0, 45},
        {"tie between later rays", -45, 90, 90, 45},
        {"tie at the half turn", -45, 90, 180, 135},
        {"tie at the last border", -45, 90, -90, -135},
        // A step that does not divide the turn: rays 0, 50, ..., 350 and the first again.
        {"short last gap, near the first ray", 0, 50, 5, 0},
        {"short last gap, past the first ray", 0, 50, 20, 0},
        {"short last gap, tie", 0, 50, 355, -10},
        {"one ray only", 30, 400, -100, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.degrees));
        // The cursor is put 10 units from r in the direction under test, so both the kept distance
        // and the chosen direction can be checked.
        const CKivPoint p = r + CKivAngle(c.degrees, 0)._1ji(CKivPoint(10, 0));
        const CKivPoint got = KivGuides::ToRay(p, r, CKivAngle(c.start, 0), c.step);
        EXPECT_NEAR(r.Distance(got), 10.0, 1e-9);
        EXPECT_NEAR((CKivAngle(r, got) - CKivAngle(c.want, 0)).GetDeg(0), 0.0, 1e-9);
    }
    // On the reference point the cursor stays there.
    const CKivPoint on = KivGuides::ToRay(r + CKivPoint(1e-9, 0), r, CKivAngle(), 15);
    // A billionth of a unit away counts as on the point, where the cursor has no usable direction.
    // The result must be exactly r, hence no tolerance.
    EXPECT_EQ(on.x, r.x);
    EXPECT_EQ(on.y, r.y);
}

// The step is the smallest whole multiple of the pitch that is at least 5 pixels wide. At 0.49 a
// pitch of 10 is 4.9 pixels, just too narrow, so it doubles to 20; at 0.01 a pitch of 1 needs 500
// multiples.
TEST(KivGuides, GridStepIsNeverCloserThanFivePixels) {
    const struct {
        double pitch, scale, want;
    } cases[] = {
        {10, 0.3, 20},  // 3 pixels apart: every second point, 6 pixels
        {10, 0.5, 10},  // exactly 5 pixels
        {10, 0.49, 20},
        {10, 0.1, 50},
        {1, 0.01, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pitch) + " at " + std::to_string(c.scale));
        EXPECT_DOUBLE_EQ(KivGuides::GridStep(c.pitch, c.scale), c.want);
    }
}

// A 110 x 110 pixel window over a paper of 100: one pixel per unit at home, the unit point
// (x, y) at pixel (55 + x, 55 - y).
class KivGuidesTest : public KivViewTest {
protected:
    void SetUp() override {
        KivViewTest::SetUp();
        document.drawing.Paper.PaperSize = CKivPoint(100, 100);
        document.drawing.Grid.Pitch = CKivPoint(10, 10);
        view->OnDocumentUpdate();
        view->SetClientSize(110, 110);
        SetPatterns({{}, {}, {}});  // every guide line solid: one canvas line each
        guides = std::make_unique<KivGuides>(*view);
        renderer = std::make_unique<CKivRenderer>(*view, *inst);
        renderer->AttachCanvas(&canvas);
        // Setting up the renderer may already have left calls behind; each test is to see its own
        // only.
        canvas.calls.clear();
    }
    void TearDown() override {
        // The renderer was made from the view and the installation, so it goes before the base
        // class tears down.
        renderer.reset();
        KivViewTest::TearDown();
    }
    // Choosing a mode draws its guides at once, and those calls are dropped here so that a test
    // sees only what it draws next. Calling this twice with the same guide turns the guide off
    // again.
    void Mode(int mode) {
        guides->SetGuideMode(*renderer, mode);
        canvas.calls.clear();
    }
    // The pixel columns of the grid marks' vertical strokes.
    std::set<int> MarkColumns() const {
        std::set<int> xs;
        for (const std::string& call : canvas.Only("line")) {
            int x1, y1, x2, y2;
            if (std::sscanf(call.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4 &&
                x1 == x2)
                xs.insert(x1);
        }
        return xs;
    }

    KivRecordingCanvas canvas;
    std::unique_ptr<KivGuides> guides;
    std::unique_ptr<CKivRenderer> renderer;
};

TEST_F(KivGuidesTest, ConstrainsByTheDocumentsGridAndReferencePoint) {
    document.drawing.Grid.Origin = CKivPoint(1, 1);
    document.reference = CKivPoint(2, 2);
    inst->Tool.LimitStart = CKivAngle(0, 0);
    inst->Tool.LimitStep = 90;
    // On the grid from (1, 1), 7 / 10 rounds to 1 and 4 / 10 to 0, giving (11, 1). From the
    // reference point the cursor is 6 right and 3 up, about 27 degrees, so the nearest of the 90
    // degree rays is the one along x, and the distance hypot(6, 3) is laid off on it.
    const CKivPoint p(8, 5);
    const struct {
        int mode;
        CKivPoint want;
    } cases[] = {{KIV_GUIDE_NONE, {8, 5}},
                 {KIV_GUIDE_GRID, {11, 1}},
                 {KIV_GUIDE_ORTHOGONAL, {8, 2}},
                 {KIV_GUIDE_ANGLE, {2 + std::hypot(6, 3), 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Mode(c.mode);
        ASSERT_EQ(guides->GetGuideMode(), c.mode);
        const CKivPoint got = guides->ConstrainCursor(p);
        EXPECT_NEAR(got.x, c.want.x, 1e-12);
        EXPECT_NEAR(got.y, c.want.y, 1e-12);
        Mode(KIV_GUIDE_NONE);
    }
}

TEST_F(KivGuidesTest, GridMarksKeepFivePixelsApartInExclusiveOr) {
    view->PushScreen(CKivScreen({}, 0.3));  // 10 units are 3 pixels
    Mode(KIV_GUIDE_GRID);
    guides->DrawGuides(*renderer);
    // Marks every 20 units (6 pixels) strictly inside the visible +-183.3 units: -180 ... 180.
    const std::set<int> xs = MarkColumns();
    ASSERT_EQ(xs.size(), 19u);
    for (auto it = std::next(xs.begin()); it != xs.end(); ++it) EXPECT_EQ(*it - *std::prev(it), 6);
    EXPECT_TRUE(xs.count(55));
    EXPECT_TRUE(canvas.Only("pixel").empty());  // exclusive or: no end pixels
    // Just two mode changes for all marks: exclusive or is switched on once for the whole grid and
    // left again at the end.
    EXPECT_EQ(canvas.Only("rop"), (std::vector<std::string>{"rop 7", "rop 13"}));
    const auto pens = canvas.Only("pen");
    // Exclusive or of this pen with the paper under it gives back the grid's own colour.
    EXPECT_NE(std::find(pens.begin(), pens.end(), "pen solid 0 404040"), pens.end());  // Grid XOR Paper
}

TEST_F(KivGuidesTest, OrthogonalAndAngleGuidesRunThroughTheReferencePoint) {
    document.reference = CKivPoint(10, 20);  // pixel (65, 35)
    Mode(KIV_GUIDE_ORTHOGONAL);
    guides->DrawGuides(*renderer);
    EXPECT_EQ(canvas.Only("line"),
              (std::vector<std::string>{"line 0,35 110,35", "line 65,110 65,0"}));

    Mode(KIV_GUIDE_ANGLE);
    guides->DrawGuides(*renderer);
    const auto rays = canvas.Only("line");
    EXPECT_EQ(rays.size(), 24u);  // every 15 degrees
    // rfind with position 0 tests the beginning of the text: each ray has to start at the
    // reference point's pixel.
    for (const std::string& ray : rays) EXPECT_EQ(ray.rfind("line 65,35 ", 0), 0u) << ray;
}

TEST_F(KivGuidesTest, ChoosingAGuideTwiceErasesItAndTurnsItOff) {
    document.reference = CKivPoint(10, 20);
    guides->SetGuideMode(*renderer, KIV_GUIDE_ORTHOGONAL);
    const std::vector<std::string> drawn = canvas.Figures();
    ASSERT_FALSE(drawn.empty());
    canvas.calls.clear();
    guides->SetGuideMode(*renderer, KIV_GUIDE_ORTHOGONAL);
    EXPECT_EQ(canvas.Figures(), drawn);  // drawn once more in exclusive or: erased
    EXPECT_EQ(guides->GetGuideMode(), KIV_GUIDE_NONE);

    // Switching from one guide to another erases the first.
    guides->SetGuideMode(*renderer, KIV_GUIDE_ORTHOGONAL);
    canvas.calls.clear();
    guides->SetGuideMode(*renderer, KIV_GUIDE_ANGLE);
    // The lines of the orthogonal guide are drawn again to erase them, then come the 24 rays of
    // the angle guide.
    EXPECT_EQ(canvas.Only("line").size(), drawn.size() + 24);
    EXPECT_EQ(guides->GetGuideMode(), KIV_GUIDE_ANGLE);
    guides->SetGuideMode(*renderer, 7);  // no such guide
    EXPECT_EQ(guides->GetGuideMode(), KIV_GUIDE_NONE);
}

// The grid hangs on its own origin and not on the reference point, so XorGuides leaves it alone.
// Erasing and redrawing around a move is needed just for the guides that run through that point.
TEST_F(KivGuidesTest, ReferencePointMovesRedrawAllButTheGrid) {
    Mode(KIV_GUIDE_GRID);
    guides->XorGuides(*renderer);
    EXPECT_TRUE(canvas.Figures().empty());
    Mode(KIV_GUIDE_ORTHOGONAL);
    guides->XorGuides(*renderer);
    EXPECT_EQ(canvas.Only("line").size(), 2u);
}

TEST_F(KivGuidesTest, PreviewDrawsNoGuidesButStillConstrains) {
    document.sheet = CKivPoint(300, 200);
    view->SetDisplayMode(KIV_DISPLAY_PREVIEW);
    Mode(KIV_GUIDE_GRID);
    guides->DrawGuides(*renderer);
    // Not even a pen or a mode change may reach the canvas, which is why all calls are checked and
    // not just the figures.
    EXPECT_TRUE(canvas.calls.empty());
    const CKivPoint got = guides->ConstrainCursor(CKivPoint(14.9, -5));
    EXPECT_EQ(got.x, 10.0);
    EXPECT_EQ(got.y, 0.0);
}

// A pitch or a step from a file or the profile that is not a number above 0 turns its guide
// off; one far too fine still ends.
TEST_F(KivGuidesTest, UnusablePitchesAndStepsNeitherHangNorMovePoints) {
    const CKivPoint p(14.9, -5);
    // One unusable axis is enough to turn off both: with {0, 10} the y coordinate must stay -5
    // too, where a working grid would give 0.
    const CKivPoint pitches[] = {{0, 0}, {0, 10}, {10, -10}, {kNaN, 10}, {10, kInf}};
    Mode(KIV_GUIDE_GRID);
    for (const CKivPoint& pitch : pitches) {
        SCOPED_TRACE(Text(pitch));
        document.drawing.Grid.Pitch = pitch;
        const CKivPoint got = guides->ConstrainCursor(p);
        EXPECT_EQ(got.x, p.x);
        EXPECT_EQ(got.y, p.y);
        guides->DrawGuides(*renderer);
        EXPECT_TRUE(canvas.Figures().empty());
        canvas.calls.clear();
    }
    document.drawing.Grid.Pitch = CKivPoint(1e-300, 1e-300);
    EXPECT_TRUE(std::isfinite(guides->ConstrainCursor(p).x));
    guides->DrawGuides(*renderer);
    // The window is 110 pixels wide, so columns 5 apart and strictly inside it are 5, 10, ... 105.
    EXPECT_EQ(MarkColumns().size(), 21u);  // every 5 pixels across the window
    canvas.calls.clear();

    Mode(KIV_GUIDE_ANGLE);
    for (double step : {0.0, -15.0, kNaN, kInf}) {
        SCOPED_TRACE(step);
        inst->Tool.LimitStep = step;
        const CKivPoint got = guides->ConstrainCursor(p);
        EXPECT_EQ(got.x, p.x);
        EXPECT_EQ(got.y, p.y);
        guides->DrawGuides(*renderer);
        EXPECT_TRUE(canvas.Figures().empty());
        canvas.calls.clear();
    }
    inst->Tool.LimitStep = 1e-12;
    // The distance from the origin serves as the expected value because the reference point is
    // still at its default there. A step of 1e-12 makes 3.6e14 rays: finding the nearest must not
    // walk through them, and drawing gives up.
    EXPECT_NEAR(document.reference.Distance(guides->ConstrainCursor(p)), p.Distance({}), 1e-9);
    guides->DrawGuides(*renderer);
    EXPECT_TRUE(canvas.Figures().empty());  // too many rays to draw
}

}  // namespace
