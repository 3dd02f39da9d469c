// The hatching command run through the real engine: which region the clicked point fills, the
// direction and spacing of the lines, the preview that YES writes and NO drops, and the
// spacings and points it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivList.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_StripeFillTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        ASSERT_TRUE(Start("E_StripeFill.so", 49106));
    }
    CKivObject* Line(const CKivPoint& a, const CKivPoint& b) {
        CKivLine line(a, b);
        return LX_dbset_line(&Doc(), &line, 0);
    }
    CKivObject* Circle(double radius) {
        CKivCircle circle({0, 0}, radius);
        return LX_dbset_circle(&Doc(), &circle, 0);
    }
    std::vector<CKivObject*> Rectangle() {
        return {Line({0, 0}, {100, 0}), Line({100, 0}, {100, 50}), Line({100, 50}, {0, 50}),
                Line({0, 50}, {0, 0})};
    }
    // The boundary selected, then the angle and the spacing.
    void Prepare(const std::vector<CKivObject*>& boundary, double degrees, double spacing) {
        LX_dbset_count(&Doc());
        for (CKivObject* e : boundary) LX_select_set(&Doc(), e);
        Enter();
        TypeAngle(degrees);
        Spacing(spacing);
    }
    void Spacing(double spacing) {
        ASSERT_NE(Binding(1020), nullptr);
        *Binding(1020)->doubleVariable = spacing;
        AnswerDialog(1);
    }
    // The lines of the hatching elements in drawing units.
    std::vector<CKivLine> Hatch() {
        std::vector<CKivLine> out;
        for (const CKivObject* e : Elements(OB_HATCH_L)) {
            CKivList<CKivLine*> lines;
            LX_dbget_hatch_l(const_cast<CKivObject*>(e), &lines, nullptr);
            for (CKivNode* p = lines.GetHeadPosition(); p != nullptr;) {
                CKivLine* line = lines.GetNext(p);
                out.push_back(*line);
                delete line;
            }
        }
        return out;
    }
    // The closed polygon through the points, as lines.
    std::vector<CKivObject*> Polygon(const std::vector<CKivPoint>& points) {
        std::vector<CKivObject*> sides;
        for (std::size_t i = 0; i < points.size(); ++i)
            sides.push_back(Line(points[i], points[(i + 1) % points.size()]));
        return sides;
    }
    // The hatch through the point, confirmed with YES: the lines of the new hatching element.
    std::vector<CKivLine> HatchAt(const std::vector<CKivObject*>& boundary, double degrees,
                                  double spacing, const CKivPoint& point) {
        const std::size_t before = Hatch().size();
        Prepare(boundary, degrees, spacing);
        ClickAt(point);
        if (Request().prompt != 2) return {};
        ClickAt(point);
        const std::vector<CKivLine> all = Hatch();
        return std::vector<CKivLine>(all.begin() + static_cast<long>(before), all.end());
    }
    // Each line starts and ends on the circle of that radius about the origin.
    static void ExpectChordsOf(const std::vector<CKivLine>& lines, double radius) {
        for (const CKivLine& l : lines) {
            EXPECT_NEAR(l.p1.Distance({0, 0}), radius, 1e-9);
            EXPECT_NEAR(l.p2.Distance({0, 0}), radius, 1e-9);
        }
    }
};

TEST_F(E_StripeFillTest, FillsARectangleWithLinesThroughThePoint) {
    Prepare(Rectangle(), 0, 5);
    ClickAt({50, 22});
    EXPECT_EQ(Request().prompt, 2);
    EXPECT_TRUE(Hatch().empty());  // only a preview so far
    ClickAt({50, 22});             // YES
    const std::vector<CKivLine> lines = Hatch();
    ASSERT_EQ(lines.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::min(lines[k].p1.x, lines[k].p2.x), 0, 1e-9);
        EXPECT_NEAR(std::max(lines[k].p1.x, lines[k].p2.x), 100, 1e-9);
        EXPECT_NEAR(lines[k].p1.y, 2 + 5 * k, 1e-9);
        EXPECT_NEAR(lines[k].p2.y, 2 + 5 * k, 1e-9);
    }
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_StripeFillTest, TurnsTheLinesToTheAngle) {
    Prepare({Circle(10)}, 45, 3);
    ClickAt({0, 0});
    ClickAt({0, 0});
    const std::vector<CKivLine> lines = Hatch();
    ASSERT_EQ(lines.size(), 7u);  // 3 mm apart within the radius 10
    ExpectChordsOf(lines, 10);
    int throughCentre = 0;
    for (const CKivLine& l : lines) {
        const CKivPoint d = l.p2 - l.p1;
        EXPECT_NEAR(std::abs(d.x), std::abs(d.y), 1e-9);
        EXPECT_GT(d.x * d.y, 0);
        if (((l.p1 + l.p2) / 2.0).Distance({0, 0}) < 1e-9) ++throughCentre;
    }
    EXPECT_EQ(throughCentre, 1);
}

// Two concentric circles: the point decides between the ring and the inner disc. NO drops the
// preview, and the next point computes a fresh one.
TEST_F(E_StripeFillTest, ThePointChoosesTheRegionAndNoStartsAgain) {
    const std::vector<CKivObject*> circles = {Circle(10), Circle(20)};
    Prepare(circles, 0, 3);
    ClickAt({0, 0.5});
    Enter();  // NO
    EXPECT_EQ(Request().prompt, 63);
    ClickAt({15, 0});
    ClickAt({15, 0});
    const std::vector<CKivLine> ring = Hatch();
    ASSERT_FALSE(ring.empty());
    for (const CKivLine& l : ring) {
        EXPECT_NEAR(std::max(l.p1.Distance({0, 0}), l.p2.Distance({0, 0})), 20, 1e-9);
        // No piece crosses the inner disc.
        EXPECT_GE(((l.p1 + l.p2) / 2.0).Distance({0, 0}), 10 - 1e-9);
    }
    Prepare(circles, 0, 3);
    ClickAt({0, 0.5});
    ClickAt({0, 0.5});
    const std::vector<CKivLine> all = Hatch();
    const std::vector<CKivLine> disc(all.begin() + static_cast<long>(ring.size()), all.end());
    ASSERT_EQ(disc.size(), 7u);  // y = 0.5 + 3k inside the radius 10
    ExpectChordsOf(disc, 10);
}

TEST_F(E_StripeFillTest, AGroupBoundsLikeItsMembers) {
    std::vector<CKivObject*> sides = Rectangle();
    CKivList<CKivObject*> members;
    for (CKivObject* e : sides) members.AddTail(e);
    ASSERT_NE(LX_dbset_compose(&Doc(), &members), nullptr);
    ClickAt({50, 0});  // a click on one side selects the whole group
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 4);
    Enter();
    EXPECT_EQ(Request().prompt, 79);
    TypeAngle(0);
    Spacing(5);
    ClickAt({50, 22});
    ClickAt({50, 22});
    EXPECT_EQ(Hatch().size(), 10u);
}

TEST_F(E_StripeFillTest, RefusesSpacingsAndPointsThatGiveNoHatch) {
    Prepare(Rectangle(), 0, 0);
    EXPECT_EQ(Beeps(), 1);
    Spacing(-5);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 83);
    // A spacing that would ask for billions of lines is refused at the point, without hanging.
    Spacing(1e-9);
    ClickAt({50, 22});
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 63);
    Cancel();
    Spacing(5);
    ClickAt({150, 22});  // outside the rectangle
    EXPECT_EQ(Beeps(), 4);
    EXPECT_EQ(Request().prompt, 63);
    EXPECT_TRUE(Hatch().empty());
}

// A scan line through a vertex of the boundary, or touching the boundary, counts each passage
// of the boundary once: every hatch line runs the full width of the region there.
TEST_F(E_StripeFillTest, ScanLinesThroughVerticesAndTouchesGiveFullLines) {
    {
        SCOPED_TRACE("square at 45 degrees through two corners");
        const auto lines = HatchAt(Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 45, 5, {50, 50});
        ASSERT_EQ(lines.size(), 29u);  // 5 mm apart within 70.7 mm either side of the diagonal
        for (const CKivLine& l : lines) {
            const double offset = std::fabs(l.p1.y - l.p1.x) / std::sqrt(2.0);
            EXPECT_NEAR(l.Length(), 100 * std::sqrt(2.0) - 2 * offset, 1e-9);
        }
    }
    {
        SCOPED_TRACE("diamond through its side corners, touched at top and bottom");
        const auto lines = HatchAt(Polygon({{50, 0}, {100, 25}, {50, 50}, {0, 25}}), 0, 5, {50, 25});
        ASSERT_EQ(lines.size(), 9u);  // y = 5 ... 45
        for (const CKivLine& l : lines)
            EXPECT_NEAR(l.Length(), 100 * (1 - std::fabs(l.p1.y - 25) / 25), 1e-9);
    }
    {
        SCOPED_TRACE("ring touched by the scan lines at its inner circle's top and bottom");
        const auto lines = HatchAt({Circle(10), Circle(20)}, 0, 5, {15, 0});
        ASSERT_EQ(lines.size(), 10u);  // none at y = +-20, one at +-15 and +-10, two elsewhere
        int touching = 0;
        for (const CKivLine& l : lines) {
            if (std::fabs(std::fabs(l.p1.y) - 10) > 1e-9) continue;
            ++touching;
            EXPECT_NEAR(l.Length(), 2 * std::sqrt(300.0), 1e-9);
        }
        EXPECT_EQ(touching, 2);
    }
    {
        SCOPED_TRACE("zigzag band with its vertices on the scan lines");
        const auto lines = HatchAt(Polygon({{0, 0}, {20, 10}, {40, 0}, {60, 10}, {80, 0}, {80, 30},
                                            {60, 20}, {40, 30}, {20, 20}, {0, 30}}),
                                   0, 5, {10, 15});
        std::vector<int> perLine(7);
        for (const CKivLine& l : lines) {
            const int k = static_cast<int>(std::lround(l.p1.y / 5));
            ASSERT_TRUE(k >= 0 && k <= 6);
            ++perLine[static_cast<std::size_t>(k)];
            // The band between the zigzags is full width at y = 10, 15 and 20.
            if (k >= 2 && k <= 4) {
                EXPECT_NEAR(l.Length(), 80, 1e-9);
            }
        }
        EXPECT_EQ(perLine, (std::vector<int>{0, 3, 1, 1, 1, 3, 0}));
    }
    EXPECT_EQ(Beeps(), 0);
}

namespace {

// Whether p lies in the polygon, or on its boundary within the tolerance.
bool InsideOrOn(const std::vector<CKivPoint>& polygon, const CKivPoint& p, double tolerance) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const CKivPoint& a = polygon[i];
        const CKivPoint& b = polygon[j];
        if (CKivLine(a, b).Distance(p) <= tolerance) return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

double ToBoundary(const std::vector<CKivPoint>& polygon, const CKivPoint& p) {
    double d = 1e300;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        d = std::min(d, CKivLine(polygon[i], polygon[(i + 1) % polygon.size()]).Distance(p));
    return d;
}

}  // namespace

// Random star-shaped polygons at drawing scale, turned to random hatch angles, with many of their
// vertices put exactly on scan lines: every hatch line lies inside the polygon with its ends on
// the boundary, and every point well inside on a scan line is hatched. A fixed number of them,
// not as many as some time allows: what is tried must not depend on how busy the machine is.
TEST_F(E_StripeFillTest, RandomPolygonsAreHatchedInsideAndCompletely) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    constexpr int kPolygons = 200;
#else
    constexpr int kPolygons = 40;  // the sanitizers make each many times slower
#endif
    std::mt19937 random(35);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double angles[] = {0, 90, 30, 45, -60, 17.3};
    const double spacing = 5;
    int polygons = 0;
    while (polygons < kPolygons) {
        const double degrees = angles[polygons % 6];
        const CKivAngle turn(degrees, 0);
        const CKivPoint centre(std::floor(unit(random) * 1e5), std::floor(unit(random) * 1e4));
        // The scan frame: turned by -angle about the origin; its scan lines lie at whole
        // spacings from the centre's height there.
        CKivPoint frameCentre = centre;
        frameCentre.Roll({0, 0}, -turn);
        const int n = 3 + static_cast<int>(unit(random) * 18);
        std::vector<CKivPoint> polygon;
        for (int k = 0; k < n; ++k) {
            const double a = (k + (unit(random) - 0.5) * 0.5) * 360.0 / n;
            const double r = spacing * (10 + 30 * unit(random));
            CKivPoint v = frameCentre + CKivAngle(a, 0).Rotate() * r;
            if (unit(random) < 0.6)  // onto the nearest scan line
                v.y = frameCentre.y + std::round((v.y - frameCentre.y) / spacing) * spacing;
            v.Roll({0, 0}, turn);
            polygon.push_back(v);
        }
        SCOPED_TRACE(testing::Message() << "polygon " << polygons << " at " << degrees);
        const std::vector<CKivLine> lines = HatchAt(Polygon(polygon), degrees, spacing, centre);
        ASSERT_FALSE(lines.empty());
        const double tolerance = 1e-6;
        for (const CKivLine& l : lines) {
            EXPECT_LT(ToBoundary(polygon, l.p1), tolerance);
            EXPECT_LT(ToBoundary(polygon, l.p2), tolerance);
            for (double t : {0.01, 0.25, 0.5, 0.75, 0.99}) {
                EXPECT_TRUE(InsideOrOn(polygon, l.p1 + (l.p2 - l.p1) * t, tolerance))
                    << CKivStream(l);
            }
        }
        // Completeness, checked in the scan frame.
        std::vector<CKivLine> framed = lines;
        for (CKivLine& l : framed) l.Roll({0, 0}, -turn);
        std::vector<CKivPoint> framedPolygon = polygon;
        for (CKivPoint& v : framedPolygon) v.Roll({0, 0}, -turn);
        for (int k = -45; k <= 45; ++k) {
            const double y = frameCentre.y + k * spacing;
            for (double x = frameCentre.x - 200; x <= frameCentre.x + 200; x += 1.7) {
                const CKivPoint p(x, y);
                if (!InsideOrOn(framedPolygon, p, 0) || ToBoundary(framedPolygon, p) < 1e-3) continue;
                bool covered = false;
                for (const CKivLine& l : framed)
                    covered = covered || (std::fabs(l.p1.y - y) < 1e-6 &&
                                          std::min(l.p1.x, l.p2.x) <= x && x <= std::max(l.p1.x, l.p2.x));
                EXPECT_TRUE(covered) << "(" << x << ", " << y << ") is not hatched";
            }
        }
        if (HasFailure()) break;
        ++polygons;
    }
    RecordProperty("polygons", polygons);
    EXPECT_EQ(Beeps(), 0);
}

// 160 rings give 320 crossings on the scan line through their centre; none is lost.
TEST_F(E_StripeFillTest, TakesAnyNumberOfCrossingsOnAScanLine) {
    std::vector<CKivObject*> rings;
    for (int r = 1; r <= 160; ++r) rings.push_back(Circle(r));
    Prepare(rings, 0, 1000);
    ClickAt({0, 0});
    ClickAt({0, 0});
    const std::vector<CKivLine> lines = Hatch();
    ASSERT_EQ(lines.size(), 159u);
    bool centre = false;
    for (const CKivLine& l : lines)
        centre = centre || (std::abs(std::min(l.p1.x, l.p2.x) + 1) < 1e-9 &&
                            std::abs(std::max(l.p1.x, l.p2.x) - 1) < 1e-9);
    EXPECT_TRUE(centre);
}

}  // namespace
