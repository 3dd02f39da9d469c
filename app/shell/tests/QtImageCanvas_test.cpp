#include "app/shell/QtImageCanvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <string>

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
