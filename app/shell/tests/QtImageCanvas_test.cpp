#include "app/shell/QtImageCanvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/tests/KivViewTestKit.h"
#include "base/CKivArrow.h"

namespace {

bool Set(const QImage& image, int x, int y) { return image.pixel(x, y) != 0xffffffffu; }

// The pixels of a row from x0 to x1 as '#' (painted) and '.' (white).
std::string Row(const QImage& image, int y, int x0, int x1) {
    std::string out;
    for (int x = x0; x <= x1; ++x) out += Set(image, x, y) ? '#' : '.';
    return out;
}

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(QtImageCanvas, LinesLeaveOutTheirEndInEveryDirection) {
    const struct {
        KivPixel from, to;
    } cases[] = {{{2, 2}, {8, 2}}, {{8, 2}, {2, 2}}, {{5, 0}, {5, 6}}, {{5, 6}, {5, 0}},
                 {{1, 1}, {7, 4}}, {{7, 4}, {1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " to " +
                     std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        QImage image = White(10, 10);
        {
            QtImageCanvas canvas(image);
            canvas.Line(c.from, c.to);
        }
        EXPECT_TRUE(Set(image, c.from.x, c.from.y));
        EXPECT_FALSE(Set(image, c.to.x, c.to.y));
    }
}

TEST(QtImageCanvas, BoxesLeaveOutTheirRightAndBottom) {
    QImage image = White(12, 12);
    {
        QtImageCanvas canvas(image);
        canvas.SetBrush(CKivColor(0u));
        canvas.Rectangle({2, 3, 6, 8});  // pixels 2..5 and 3..7
        canvas.SetRasterOp(KIV_ROP_XOR);
        canvas.Pixel({9, 9}, CKivColor(0xffu));  // a pixel is set, never combined
        canvas.Pixel({9, 9}, CKivColor(0xffu));
    }
    EXPECT_EQ(Row(image, 3, 0, 7), "..####..");
    EXPECT_EQ(Row(image, 7, 0, 7), "..####..");
    EXPECT_EQ(Row(image, 8, 0, 7), "........");
    EXPECT_EQ(image.pixel(9, 9), 0xffff0000u);
}

std::vector<KivPixel> SetPixels(const QImage& image) {
    std::vector<KivPixel> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Set(image, x, y)) out.push_back({x, y});
    return out;
}

// Every pixel reaches every other through pixels that touch, corners included.
bool Joined(const QImage& image, const std::vector<KivPixel>& pixels) {
    if (pixels.empty()) return true;
    QImage seen = White(image.width(), image.height());
    std::vector<KivPixel> todo{pixels[0]};
    seen.setPixel(pixels[0].x, pixels[0].y, 0u);
    std::size_t reached = 0;
    while (!todo.empty()) {
        const KivPixel p = todo.back();
        todo.pop_back();
        ++reached;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.x + dx, y = p.y + dy;
                if (!image.rect().contains(x, y) || !Set(image, x, y) || Set(seen, x, y)) continue;
                seen.setPixel(x, y, 0u);
                todo.push_back({x, y});
            }
    }
    return reached == pixels.size();
}

int Neighbours(const QImage& image, KivPixel p) {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && image.rect().contains(p.x + dx, p.y + dy) &&
                Set(image, p.x + dx, p.y + dy))
                ++n;
    return n;
}

// The ellipse of a box as the canvas takes it: through the centres of its outer pixels.
struct BoxEllipse {
    double cx, cy, a, b;
    explicit BoxEllipse(const KivPixelBox& box)
        : cx((box.left + box.right - 1) / 2.0),
          cy((box.top + box.bottom - 1) / 2.0),
          a((box.right - box.left - 1) / 2.0),
          b((box.bottom - box.top - 1) / 2.0) {}
    // Counter-clockwise on the screen, radians.
    double Angle(double x, double y) const { return std::atan2(cy - y, x - cx); }
    // How far the pixel lies off the curve along its ray from the centre.
    double Off(KivPixel p) const {
        const double dx = p.x - cx, dy = p.y - cy, d = std::hypot(dx, dy);
        if (d == 0.0) return std::min(a, b);
        const double c = dx / d, s = dy / d;
        const double r = a == 0.0 || b == 0.0 ? std::fabs(a * c) + std::fabs(b * s)
                                              : a * b / std::hypot(b * c, a * s);
        return std::fabs(d - r);
    }
};

// Arcs and circles set on the image pixel by pixel: on their ellipse, within their rays, joined
// up, each pixel once (exclusive or shows the whole figure and a second drawing takes it away)
// and cut by the clip box without changing a pixel inside it.
TEST(QtImageCanvas, ArcsAreSetOnTheirEllipseBetweenTheirRays) {
    const struct {
        const char* what;
        KivPixelBox box;
        KivPixel start, end;
    } cases[] = {
        {"circle, centre on a pixel", {10, 10, 31, 31}, {30, 20}, {30, 20}},
        {"circle, centre between pixels", {10, 10, 32, 32}, {31, 20}, {31, 20}},
        {"a pixel taller than wide", {10, 10, 31, 32}, {30, 20}, {30, 20}},
        {"ellipse", {5, 12, 56, 33}, {55, 22}, {55, 22}},
        {"large", {-168, 24, 233, 425}, {232, 224}, {232, 224}},
        {"one pixel", {20, 20, 21, 21}, {20, 20}, {20, 20}},
        {"two pixels", {20, 20, 22, 22}, {21, 20}, {21, 20}},
        {"three pixels", {20, 20, 23, 23}, {22, 21}, {22, 21}},
        {"first quarter", {10, 10, 31, 31}, {30, 20}, {20, 10}},
        {"three quarters", {10, 10, 31, 31}, {20, 10}, {30, 20}},
        {"half, through the bottom", {10, 10, 31, 31}, {10, 20}, {30, 20}},
        {"across 0 degrees", {10, 10, 41, 41}, {35, 35}, {35, 15}},
        {"ends on one ray", {10, 10, 31, 31}, {30, 20}, {25, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BoxEllipse e(c.box);
        const bool full = c.start == c.end || std::string(c.what) == "ends on one ray";
        QImage image = White(64, 48);
        {
            QtImageCanvas canvas(image);
            EXPECT_TRUE(canvas.Arc(c.box, c.start, c.end));
        }
        const std::vector<KivPixel> pixels = SetPixels(image);
        ASSERT_FALSE(pixels.empty());
        const double s = e.Angle(c.start.x, c.start.y);
        const double sweep = std::remainder(e.Angle(c.end.x, c.end.y) - s - M_PI, 2 * M_PI) + M_PI;
        for (const KivPixel& p : pixels) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_LE(e.Off(p), 1.0);
            if (!full) {
                const double at = std::remainder(e.Angle(p.x, p.y) - s - M_PI, 2 * M_PI) + M_PI;
                EXPECT_TRUE(at <= sweep + 1e-9 || at >= 2 * M_PI - 1e-9);
            }
        }
        EXPECT_TRUE(Joined(image, pixels));
        if (full && c.box.right - c.box.left > 3) {
            // Closed: no loose end but where it leaves the image.
            for (const KivPixel& p : pixels) {
                const bool border = p.x == 0 || p.y == 0 || p.x == 63 || p.y == 47;
                EXPECT_TRUE(border || Neighbours(image, p) >= 2);
            }
        } else if (!full) {
            // Reaches both ends.
            for (KivPixel end : {c.start, c.end}) {
                const bool near = std::any_of(pixels.begin(), pixels.end(), [end](KivPixel p) {
                    return std::abs(p.x - end.x) <= 1 && std::abs(p.y - end.y) <= 1;
                });
                EXPECT_TRUE(near);
            }
        }

        QImage xored = White(64, 48);
        QImage clipped = White(64, 48);
        {
            QtImageCanvas canvas(xored);
            canvas.SetRasterOp(KIV_ROP_XOR);
            canvas.SetPen(KivPenStyle::Solid, 0, CKivColor(0xffffffu));  // white to black
            canvas.Arc(c.box, c.start, c.end);
            EXPECT_EQ(SetPixels(xored).size(), pixels.size());  // no pixel set twice
            canvas.Arc(c.box, c.start, c.end);
            QtImageCanvas part(clipped);
            part.SetClipBox({15, 5, 40, 26});
            part.Arc(c.box, c.start, c.end);
        }
        EXPECT_TRUE(SetPixels(xored).empty());
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= 15 && x < 40 && y >= 5 && y < 26;
                ASSERT_EQ(Set(clipped, x, y), inside && Set(image, x, y)) << x << "," << y;
            }
    }
}

// Small figures wholly inside come from a table of pixels made once, larger or cut ones from the
// midpoint rule: every size and sector sets the same pixels either way. Each figure is drawn
// once inside the image and once pushed two pixels past its left edge, where the rule draws it.
TEST(QtImageCanvas, SmallFiguresSetThePixelsTheMidpointRuleSets) {
    for (int w = 0; w <= 34; ++w) {
        for (int h = 0; h <= 34; ++h) {
            // Whole, a quarter, three quarters, and one across 0 degrees (rays as offsets from the
            // box's top left corner).
            const struct {
                int sx, sy, ex, ey;
            } rays[] = {{w, h / 2, w, h / 2},
                        {w, h / 2, w / 2, 0},
                        {w / 2, 0, w, h / 2},
                        {w, h, w, 0}};
            for (const auto& r : rays) {
                const auto draw = [&](int left) {
                    QImage image = White(48, 48);
                    QtImageCanvas canvas(image);
                    canvas.Arc({left, 3, left + w + 1, 3 + h + 1}, {left + r.sx, 3 + r.sy},
                               {left + r.ex, 3 + r.ey});
                    return image;
                };
                const QImage inside = draw(4), cut = draw(-2);
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x + 6 < 48; ++x)
                        ASSERT_EQ(Set(cut, x, y), Set(inside, x + 6, y))
                            << w << "x" << h << " ray " << r.sx << "," << r.sy << " at " << x
                            << "," << y;
            }
        }
    }
}

// A line of CP932 text sits on the bottom of its cell and moves on by the advances given.
TEST(QtImageCanvas, TextLineFillsItsCellsFromTheBottomLeft) {
    int argc = 1;
    char name[] = "QtImageCanvas_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);  // fonts need the application
    QImage image = White(120, 80);
    const char text[] = "A\x82\xa0";  // A and a double-byte character
    const int advances[] = {30, 20, 20};
    {
        QtImageCanvas canvas(image);
        canvas.TextLine({10, 50}, {"IPAGothic", 20, 0, 0}, text, 3, advances);
    }
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Set(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 10);
    EXPECT_GE(top, 30);
    EXPECT_LE(bottom, 50);
    EXPECT_GT(right, 45);  // the second character starts 30 pixels on
    EXPECT_LT(right, 80);
}

// The renderer on the image, through the view of KivViewTest (unit (0, 0) at pixel (550, 550)).
class QtImageCanvasRenderTest : public KivViewTest {
protected:
    void SetUp() override {
        KivViewTest::SetUp();
        image = White(1100, 1100);
        canvas = std::make_unique<QtImageCanvas>(image);
        renderer = std::make_unique<CKivRenderer>(*view, *inst);
        renderer->AttachCanvas(canvas.get());
    }
    void TearDown() override {
        renderer.reset();
        canvas.reset();
        KivViewTest::TearDown();
    }

    QImage image;
    std::unique_ptr<QtImageCanvas> canvas;
    std::unique_ptr<CKivRenderer> renderer;
};

TEST_F(QtImageCanvasRenderTest, DashRhythmRunsOnAroundACorner) {
    SetPatterns({{}, {4, 1}});
    view->PushScreen(CKivScreen({}, 2.0));  // two pixels per unit
    renderer->SetDrawColor(CKivColor(0u));
    renderer->SetDrawPen(1, 0);
    renderer->DrawRectOutline(CKivRect(CKivPoint(0, 0), CKivPoint(10, 5)));
    // Up the left side: dash 0-2, gap, dash 3-5 running on round the corner as 0-2 of the top.
    std::string left;
    for (int y = 550; y >= 540; --y) left += Set(image, 550, y) ? '#' : '.';
    EXPECT_EQ(left, "#####.#####");
    EXPECT_EQ(Row(image, 540, 550, 570), "#####.#########.#####");
}

TEST_F(QtImageCanvasRenderTest, ExclusiveOrTwiceLeavesTheImageAsItWas) {
    SetPatterns({{}, {4, 1}});
    document.reference = CKivPoint(30, 30);
    view->UpdateDisplayers();
    renderer->Repaint();  // something other than white under the feedback
    const QImage before = image.copy();

    const auto feedback = [&] {
        renderer->SetDrawMode(KIV_ROP_XOR);
        renderer->SetDrawColor(inst->Color.GetRubber());
        renderer->SetDrawPen(1, 0);
        renderer->DrawLine(CKivLine(CKivPoint(-1e10, 3), CKivPoint(1e10, 7)));
        renderer->DrawRectOutline(CKivRect(CKivPoint(-40, -40), CKivPoint(40, 25)));
        for (int type = 0; type < 4; ++type) renderer->DrawMark(CKivPoint(10.0 * type, -5), type);
        renderer->DrawCircle(CKivCircle(CKivPoint(500, 0), 120));
        renderer->DrawArc(CKivArc(CKivCircle(CKivPoint(0, 0), 200), CKivAngle(10, 0),
                                  CKivAngle(200, 0)));
        renderer->DrawArcPiece(CKivArc(CKivCircle(CKivPoint(0, 0), 40000), CKivAngle(179.5, 0),
                                       CKivAngle(180.5, 0)));  // by segments
        renderer->DrawArrowHeads(CKivLine(CKivPoint(0, 0), CKivPoint(100, 50)),
                                 CKivArrow(ARROW_FILLED, ARROW_BOX), CKivPoint(8, 3));
        renderer->DrawReferenceMark();
        renderer->RestorePen();
        renderer->RestoreBrush();
        renderer->SetDrawMode(KIV_ROP_COPY);
    };
    feedback();
    EXPECT_NE(image, before);
    feedback();
    EXPECT_EQ(image, before);
}

}  // namespace
