#include "app/engine/view/CKivViewState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

#include "app/engine/view/tests/KivViewTestKit.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using CKivViewStateTest = KivViewTest;

struct ApplyCase {
    const char* name;
    CKivPoint area, extent;
    CKivScreen screen;
    double scale;  // at factor 1
};
const ApplyCase kApply[] = {
    {"square fits both", {1100, 1100}, {1000, 1000}, {}, 1.0},
    {"tall window fits the width", {1100, 2200}, {1000, 1000}, {}, 1.0},
    {"wide window fits the height", {2200, 550}, {1000, 1000}, {}, 0.5},
    {"wide sheet fits the width", {2200, 1100}, {1000, 250}, {}, 2.0},
    {"zoomed and moved", {1100, 1100}, {1000, 1000}, {{100, 50}, 2.0}, 1.0},
    {"sheet of no size is a unit square", {1100, 550}, {0, 0}, {}, 500.0},
    {"sheet of no height fits the width", {1100, 1100}, {1000, 0}, {}, 1.0},
    {"sheet of no width fits the height", {1100, 550}, {0, 1000}, {}, 0.5},
    {"no area yet counts one pixel", {0, 0}, {1000, 1000}, {}, 1.0 / 1100.0},
};

TEST_F(CKivViewStateTest, ApplyScreenFitsTheExtentByTheTighterAxis) {
    for (const ApplyCase& c : kApply) {
        SCOPED_TRACE(c.name);
        view->SetAreaSize(c.area);
        view->SetExtent(c.extent);
        view->ApplyScreen(c.screen);
        EXPECT_DOUBLE_EQ(view->GetScale(), c.scale * c.screen.factor);
        // The record's centre sits in the middle of the area, y downward.
        const CKivPoint middle = view->DrawingToScreen(c.screen.centre);
        EXPECT_NEAR(middle.x, c.area.x / 2, 1e-9);
        EXPECT_NEAR(middle.y, c.area.y / 2, 1e-9);
        const CKivPoint up = view->DrawingToScreen(c.screen.centre + CKivPoint(0, 1));
        EXPECT_LT(up.y, middle.y);
        const CKivRect& visible = view->GetVisibleRect();
        EXPECT_NEAR(visible.Width(), c.area.x / view->GetScale(), 1e-9);
        EXPECT_NEAR(visible.Height(), c.area.y / view->GetScale(), 1e-9);
        EXPECT_TRUE(std::isfinite(view->ScreenToDrawing(CKivPoint(3, 4)).x));
    }
}

TEST_F(CKivViewStateTest, ZoomStepsByTheRatioWithinTheLimits) {
    struct {
        double from;
        bool in;
        double want;
        int accepted;
    } const cases[] = {
        {1.0, true, 1.5, 1},   {1.5, true, 2.25, 1},  {800, true, 1000, 1},
        {1000, true, 1000, 0}, {1.5, false, 1.0, 1},  {0.01, false, 0.01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const int differs = c.from != view->GetScreen().factor;
        ASSERT_EQ(view->PushScreen(CKivScreen({}, c.from)), differs);
        const int before = beeps;
        EXPECT_EQ(c.in ? view->ZoomIn() : view->ZoomOut(), c.accepted);
        EXPECT_DOUBLE_EQ(view->GetScreen().factor, c.want);
        EXPECT_EQ(beeps - before, 1 - c.accepted);
    }
}

TEST_F(CKivViewStateTest, ZoomCentresOnTheAnchorThenOnTheMiddle) {
    view->SetZoomAnchor(CKivPoint(650, 450));  // unit point (100, 100) at home
    ASSERT_TRUE(view->ZoomIn());
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(100, 100));
    EXPECT_EQ(view->GetZoomAnchor(), CKivPoint(550, 550));
    ASSERT_TRUE(view->ZoomIn());
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(100, 100));
    EXPECT_DOUBLE_EQ(view->GetScreen().factor, 2.25);
}

TEST_F(CKivViewStateTest, PreviousAndNextWalkTheHistory) {
    EXPECT_EQ(view->PreviousScreen(), 0);  // only the home record
    EXPECT_EQ(beeps, 1);
    view->ZoomIn();
    view->ZoomIn();
    ASSERT_TRUE(view->PreviousScreen());
    EXPECT_DOUBLE_EQ(view->GetScreen().factor, 1.5);
    EXPECT_DOUBLE_EQ(view->GetScale(), 1.5);
    ASSERT_TRUE(view->NextScreen());
    EXPECT_DOUBLE_EQ(view->GetScreen().factor, 2.25);
    EXPECT_EQ(view->NextScreen(), 0);
    EXPECT_EQ(beeps, 2);

    // A new screen after Previous drops the way forward.
    view->PreviousScreen();
    view->ZoomOut();
    EXPECT_EQ(view->GetForwardCount(), 0);
    EXPECT_EQ(view->NextScreen(), 0);
    // Home from home is refused; a refused push keeps the forward list.
    view->PreviousScreen();
    view->PreviousScreen();
    EXPECT_EQ(view->HomeScreen(), 0);
    EXPECT_EQ(view->GetForwardCount(), 2);
}

TEST_F(CKivViewStateTest, PanStopsAtTheDesk) {
    view->SetZoomAnchor(CKivPoint(1100, 0));  // the top-right corner, 550 units away each way
    int pans = 0;
    while (view->Pan() && pans < 10) {
        view->SetZoomAnchor(CKivPoint(1100, 0));
        ++pans;
    }
    EXPECT_EQ(pans, 3);  // 550, 1100, then 1500 (clamped)
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(1500, 1500));
    EXPECT_EQ(beeps, 1);
}

TEST_F(CKivViewStateTest, ScrollMovesByTenthsAndHalvesUpToTheDesk) {
    KivScrollResult up = view->Scroll(KivScrollBar::Vertical, KivScrollRequest::LineBack, 0, 0);
    ASSERT_EQ(up.accepted, 1);
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(0, 110));  // content higher up
    EXPECT_EQ(up.shiftY, 110);                                // the picture moves down
    EXPECT_EQ(up.position, -110);

    KivScrollResult left = view->Scroll(KivScrollBar::Horizontal, KivScrollRequest::PageBack, 0, 0);
    ASSERT_EQ(left.accepted, 1);
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(-550, 110));
    EXPECT_EQ(left.shiftX, 550);
    EXPECT_EQ(left.position, -550);

    KivScrollResult thumb =
        view->Scroll(KivScrollBar::Horizontal, KivScrollRequest::Thumb, -550, 200);
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(200, 110));
    EXPECT_EQ(thumb.position, 200);

    const KivScrollRange range = view->GetScrollRange(KivScrollBar::Vertical);
    EXPECT_EQ(range.min, -1500);
    EXPECT_EQ(range.max, 1500);
    view->PushScreen(CKivScreen(CKivPoint(0, -1500), 1.0));
    const int before = beeps;
    EXPECT_EQ(view->Scroll(KivScrollBar::Vertical, KivScrollRequest::LineForward, 0, 0).accepted,
              0);
    EXPECT_EQ(beeps - before, 1);
    EXPECT_EQ(view->Scroll(KivScrollBar::Vertical, KivScrollRequest::Other, 0, 0).accepted, 0);
}

TEST_F(CKivViewStateTest, FitAllOnOnePointZoomsInAsFarAsAllowed) {
    KivAtomElement& e = AddElement(0).Mark(CKivPoint(30, 40), 0);
    Display(e);
    ASSERT_TRUE(view->CanFitAll());
    ASSERT_TRUE(view->FitAll());
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(30, 40));
    EXPECT_DOUBLE_EQ(view->GetScreen().factor, 1000.0);
}

TEST_F(CKivViewStateTest, FitAllAddsAMarginOfFivePercent) {
    KivAtomElement& e = AddElement(0).Line(CKivLine(CKivPoint(-100, -10), CKivPoint(100, 10)));
    Display(e);
    ASSERT_TRUE(view->FitAll());
    // 220 units wide with the margin fill the 1100 units of the home area.
    EXPECT_DOUBLE_EQ(view->GetScreen().factor, 5.0);
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(0, 0));
}

// The centre of a screen and the scroll bars reach the desk (1.5 sheets from its centre) and,
// beyond it, the displayed elements with fit all's margin of 5 % of their size.
TEST_F(CKivViewStateTest, TheCentreReachesTheDeskAndTheDisplayedElements) {
    constexpr double kFar = 1e300;
    const struct {
        const char* name;
        CKivLine drawn;  // none when both ends are the origin
        CKivRect reach;
        KivScrollRange h, v;  // the vertical bar runs downward
    } cases[] = {
        {"nothing displayed", {}, {{-1500, -1500}, {1500, 1500}}, {-1500, 1500}, {-1500, 1500}},
        {"within the desk", {{-1300, -10}, {1300, 10}}, {{-1500, -1500}, {1500, 1500}},
         {-1500, 1500}, {-1500, 1500}},
        {"beyond the right", {{0, 0}, {4000, 100}}, {{-1500, -1500}, {4200, 1500}},
         {-1500, 4200}, {-1500, 1500}},
        {"beyond the left", {{-4000, 0}, {0, 100}}, {{-4200, -1500}, {1500, 1500}},
         {-4200, 1500}, {-1500, 1500}},
        {"beyond the top", {{0, 0}, {100, 4000}}, {{-1500, -1500}, {1500, 4200}},
         {-1500, 1500}, {-4200, 1500}},
        {"beyond the bottom", {{0, -4000}, {100, 0}}, {{-1500, -4200}, {1500, 1500}},
         {-1500, 1500}, {-1500, 4200}},
        {"beyond every side", {{-3000, -2000}, {3000, 2000}}, {{-3300, -2200}, {3300, 2200}},
         {-3300, 3300}, {-2200, 2200}},
        {"a damaged bound far beyond any drawing", {{0, 0}, {kFar, kFar}},
         {{-1e12, -1e12}, {1e12, 1e12}}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}},
        {"a damaged bound that is not a number", {{0, 0}, {kNaN, kNaN}},
         {{-1500, -1500}, {1500, 1500}}, {-1500, 1500}, {-1500, 1500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KivAtomElement* e = nullptr;
        if (!c.drawn.p1.IsNull() || !c.drawn.p2.IsNull()) {
            e = &AddElement(0).Line(c.drawn);
            Display(*e);
        }
        EXPECT_EQ(view->GetCentreReach(), c.reach);
        const KivScrollRange h = view->GetScrollRange(KivScrollBar::Horizontal);
        const KivScrollRange v = view->GetScrollRange(KivScrollBar::Vertical);
        EXPECT_EQ(std::make_pair(h.min, h.max), std::make_pair(c.h.min, c.h.max));
        EXPECT_EQ(std::make_pair(v.min, v.max), std::make_pair(c.v.min, c.v.max));
        // A screen asked for far beyond stops at the reach's corner, and its transform holds.
        for (const double far : {-kFar, kFar}) {
            view->PushScreen(CKivScreen(CKivPoint(far, far), CKivScreen::kMaxFactor));
            EXPECT_EQ(view->GetScreen().centre, far < 0 ? c.reach.p1 : c.reach.p2);
            EXPECT_TRUE(std::isfinite(view->ScreenToDrawing(CKivPoint(0, 0)).x));
        }
        if (e != nullptr) {
            CKivList<CKivObject*> changed;
            document.drawing.DisplayRemove(e, changed);
        }
    }
}

// A drawing four sheets wide seen whole by fit all, and every edge of it reached by scrolling;
// in preview display alike, on the printer's sheet at the print scale.
TEST_F(CKivViewStateTest, FitAllAndScrollingReachADrawingBeyondTheDesk) {
    Display(AddElement(0).Line(CKivLine(CKivPoint(0, 0), CKivPoint(4000, 2500))));
    document.sheet = CKivPoint(500, 500);
    document.printScale = 0.5;
    for (const int mode : {KIV_DISPLAY_NORMAL, KIV_DISPLAY_PREVIEW}) {
        SCOPED_TRACE(mode);
        view->SetDisplayMode(mode);
        const double ps = view->IsPreview() ? view->GetPrintScale() : 1.0;
        const CKivRect drawing(CKivPoint(0, 0), CKivPoint(4000 * ps, 2500 * ps));
        ASSERT_TRUE(view->FitAll());
        EXPECT_EQ(view->GetScreen().centre, drawing.Center());
        const CKivRect& seen = view->GetVisibleRect();
        EXPECT_TRUE(seen.IsInside(drawing.p1) && seen.IsInside(drawing.p2));
        // 4,400 wide with the margin across the 1,100 pixels.
        EXPECT_NEAR(view->GetScale(), 1100 / (4400 * ps), 1e-9);

        // Line right until refused: the drawing's right edge ends in the middle of the window.
        int lines = 0;
        const int before = beeps;
        while (view->Scroll(KivScrollBar::Horizontal, KivScrollRequest::LineForward, 0, 0).accepted)
            ASSERT_LT(++lines, 100);
        EXPECT_EQ(beeps - before, 1);
        EXPECT_DOUBLE_EQ(view->GetScreen().centre.x, 4200 * ps);
        EXPECT_TRUE(view->GetVisibleRect().IsInside(drawing.p2));
        // Line up likewise to the top edge; the bar's position is the far end of its range.
        KivScrollResult last;
        for (KivScrollResult r; (r = view->Scroll(KivScrollBar::Vertical, KivScrollRequest::LineBack,
                                                 0, 0)).accepted;)
            last = r;
        EXPECT_DOUBLE_EQ(view->GetScreen().centre.y, 2625 * ps);
        EXPECT_EQ(last.position, view->GetScrollRange(KivScrollBar::Vertical).min);
    }
}

// A drawing hundreds of times the sheet (a site plan read at 1/1 onto A4) is seen whole too: the
// zoom's floor gives way as far as the drawing goes beyond the desk, and no further.
TEST_F(CKivViewStateTest, FitAllShowsADrawingFarLargerThanTheZoomFloorAllowsOnTheDesk) {
    Display(AddElement(0).Line(CKivLine(CKivPoint(-20000, 0), CKivPoint(180000, 120000))));
    const CKivRect drawing(CKivPoint(-20000, 0), CKivPoint(180000, 120000));
    ASSERT_TRUE(view->FitAll());
    EXPECT_EQ(view->GetScreen().centre, drawing.Center());
    const CKivRect& seen = view->GetVisibleRect();
    EXPECT_TRUE(seen.IsInside(drawing.p1) && seen.IsInside(drawing.p2));
    EXPECT_LT(view->GetScreen().factor, CKivScreen::kMinFactor);
    // Zooming out stops where the whole reach is far inside the window.
    while (view->ZoomOut()) {
    }
    const double floor = view->GetScreen().factor;
    EXPECT_GT(floor, 0.0);
    EXPECT_DOUBLE_EQ(floor, CKivScreen::MinFactor(view->GetCentreReach(), view->GetExtent()));

    // Within the desk the floor is as it always was.
    EXPECT_EQ(CKivScreen::MinFactor(CKivScreen::Desk(CKivPoint(297, 210)), CKivPoint(297, 210)),
              CKivScreen::kMinFactor);
}

TEST_F(CKivViewStateTest, ZoomWindowOfNoSizeChangesNothing) {
    EXPECT_EQ(view->ZoomWindow(CKivPoint(0, 0), CKivPoint(550, 300)), 0);  // no width
    EXPECT_EQ(view->GetHistoryCount(), 1);
    EXPECT_EQ(beeps, 0);
    ASSERT_EQ(view->ZoomWindow(CKivPoint(0, 0), CKivPoint(660, 440)), 1);  // to unit (110, 110)
    EXPECT_DOUBLE_EQ(view->GetScreen().factor, 10.0);
    EXPECT_EQ(view->GetScreen().centre, CKivPoint(55, 55));
}

// In preview display the drawing lies on the printer's sheet at the print scale.
TEST_F(CKivViewStateTest, PreviewMapsTheDrawingAtThePrintScale) {
    document.sheet = CKivPoint(500, 500);
    document.printScale = 0.5;
    view->ZoomIn();
    view->SetDisplayMode(KIV_DISPLAY_PREVIEW);
    EXPECT_EQ(view->GetExtent(), CKivPoint(500, 500));
    EXPECT_DOUBLE_EQ(view->GetScreen().factor, 1.5);  // same record on the new sheet
    const double scale = view->GetScale();            // 2 pixels per sheet mm at home, x 1.5
    EXPECT_DOUBLE_EQ(scale, 3.0);
    EXPECT_DOUBLE_EQ(view->GetPickRadius(), 10.0 / (scale * 0.5));

    const CKivPoint sheetPoint = view->DrawingToScreen(CKivPoint(50, 20));
    {
        KivDrawingUnits units(*view);
        EXPECT_EQ(view->DrawingToScreen(CKivPoint(100, 40)), sheetPoint);
        EXPECT_DOUBLE_EQ(view->GetPickRadius(), 10.0 / (scale * 0.5));
    }
    EXPECT_DOUBLE_EQ(view->GetScale(), scale);

    view->ToggleDisplayMode();
    EXPECT_EQ(view->GetExtent(), CKivPoint(1000, 1000));
    EXPECT_DOUBLE_EQ(view->GetPickRadius(), 10.0 / 1.5);
}

TEST_F(CKivViewStateTest, DamagedValuesNeverReachADivision) {
    view->ApplyScreen(CKivScreen(CKivPoint(kNaN, 1), kNaN));
    EXPECT_TRUE(std::isfinite(view->GetScale()) && view->GetScale() > 0);

    CKivScreen s(CKivPoint(kNaN, 1e12), kNaN);
    s.Clamp(CKivPoint(1000, 1000));
    EXPECT_EQ(s.factor, CKivScreen::kMinFactor);
    EXPECT_EQ(s.centre, CKivPoint(0, 1500));

    inst->Tool.ZoomRatio = 0;  // a ratio the loader refuses, set by hand
    EXPECT_EQ(view->ZoomIn(), 1);
    EXPECT_EQ(view->GetScreen().factor, CKivScreen::kMinFactor);
    EXPECT_EQ(view->ZoomOut(), 1);
    EXPECT_EQ(view->GetScreen().factor, CKivScreen::kMaxFactor);

    for (double ps : {0.0, -2.0, kNaN}) {
        document.printScale = ps;
        EXPECT_EQ(view->GetPrintScale(), 1.0);
    }
    document.sheet = CKivPoint(0, 0);  // a printer not yet asked
    view->SetDisplayMode(KIV_DISPLAY_PREVIEW);
    EXPECT_TRUE(std::isfinite(view->GetPickRadius()));
    EXPECT_TRUE(std::isfinite(view->GetVisibleRect().Width()));
}

}  // namespace
