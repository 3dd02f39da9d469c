#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/KivTextRenderer.h"
#include "app/engine/view/tests/KivViewTestKit.h"
#include "app/shell/QtImageCanvas.h"
#include "base/CKivFont.h"
#include "model/settings/CKivVec.h"

namespace {

// CP932: "ＭＳ ゴシック", the default face of most drawings; and the texts shown.
const char kMsGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
const char kTokyo[] = "\x93\x8c\x8b\x9e \x82\xc9\x82\xd9\x82\xf1\x82\xb2 "
                      "\x83\x65\x83\x4c\x83\x58\x83\x67";  // "東京 にほんご テキスト"
const char kTwoLines[] = "\x93\xfa\x96\x7b\\nABC 123";     // "日本", then "ABC 123"

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

// The pixels within the box that differ from the background.
Ink InkIn(const QImage& image, const QRect& box, QRgb background) {
    Ink ink;
    for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), image.height() - 1); ++y)
        for (int x = std::max(box.left(), 0); x <= std::min(box.right(), image.width() - 1); ++x)
            if (image.pixel(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

// Japanese text with the system's Japanese face (left) and with the vector font (right), on an
// image of the window through the view of KivViewTest at four pixels per unit: the unit point
// (x, y) lies at pixel (550 + 4x, 550 - 4y).
class KivTextRendererOnImage : public KivViewTest {
protected:
    void SetUp() override {
        KivViewTest::SetUp();
        app = std::make_unique<QGuiApplication>(argc, argv);
        view->PushScreen(CKivScreen({}, 4.0));
        image = QImage(1100, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        canvas = std::make_unique<QtImageCanvas>(image);
        vec = std::make_unique<CKivVec>(CKivStream(KIV_TEST_VECTOR_FONT));
        text = std::make_unique<KivTextRenderer>(vec.get());
        renderer = std::make_unique<CKivRenderer>(*view, *inst);
        renderer->AttachCanvas(canvas.get());
        renderer->SetDrawColor(CKivColor(0u));
        renderer->SetDrawPen(0, 0);
    }
    void TearDown() override {
        renderer.reset();
        canvas.reset();
        app.reset();
        KivViewTest::TearDown();
    }
    CKivFont Style(bool system, double angle = 0.0) const {
        CKivFont style;
        style.width = 5.0;
        style.height = 10.0;
        style.spacing = 0.5;
        style.lineSpacing = 14.0;
        style.angle = CKivAngle(angle, 0);
        style.face = system ? CKivStream(kMsGothic) : vec->GetVecName();
        return style;
    }
    void Draw(const char* bytes, const CKivPoint& base, const CKivFont& style) {
        text->DrawText(*renderer, base, CKivStream(bytes), style);
    }
    // The pixel box of a text placed at base, a pixel of slack on each side.
    QRect Box(const char* bytes, const CKivPoint& base, const CKivFont& style) const {
        const CKivRect bound = style.GetBound(base, CKivStream(bytes));
        const CKivPoint a = view->DrawingToScreen(bound.P12()), b = view->DrawingToScreen(bound.P21());
        return QRect(QPoint(int(a.x) - 1, int(a.y) - 1), QPoint(int(b.x) + 1, int(b.y) + 1));
    }

    int argc = 1;
    char name[24] = "KivTextRendererOnImage";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;  // fonts need the application
    QImage image;
    std::unique_ptr<QtImageCanvas> canvas;
    std::unique_ptr<CKivVec> vec;
    std::unique_ptr<KivTextRenderer> text;
    std::unique_ptr<CKivRenderer> renderer;
};

TEST_F(KivTextRendererOnImage, JapaneseTextWithTheSystemFaceAndTheVectorFontSideBySide) {
    ASSERT_TRUE(vec->IsLoaded());
    if (text->DeviceFace(*renderer, Style(true)).IsEmpty())
        GTEST_SKIP() << "no Japanese face is installed";
    const struct {
        const char* bytes;
        CKivPoint at;  // of the system face; the vector font's lies 130 units to the right
        double angle;
    } rows[] = {{kTokyo, {-125, 105}, 0.0}, {kTwoLines, {-125, 55}, 0.0}, {kTokyo, {-115, -5}, 15.0}};
    for (const auto& row : rows) {
        for (bool system : {true, false}) {
            const CKivPoint at = row.at + CKivPoint(system ? 0.0 : 130.0, 0.0);
            const CKivFont style = Style(system, row.angle);
            Draw(row.bytes, at, style);
            const Ink ink = InkIn(image, Box(row.bytes, at, style), 0xffffffffu);
            SCOPED_TRACE(system ? "system face" : "vector font");
            EXPECT_GT(ink.count, 100);
        }
    }
    // Nothing reaches outside the boxes.
    EXPECT_EQ(InkIn(image, QRect(0, 0, 1100, 12), 0xffffffffu).count, 0);
    EXPECT_EQ(InkIn(image, QRect(0, 0, 12, 1100), 0xffffffffu).count, 0);

    // Feedback: the vector font and the box in exclusive or, erased by a second drawing.
    const QImage before = image.copy();
    renderer->SetDrawMode(KIV_ROP_XOR);
    renderer->SetDrawColor(inst->Color.GetRubber());
    renderer->SetDrawPen(0, 0);
    Draw(kTokyo, CKivPoint(-125, -50), Style(true, -5.0));
    const QImage feedback = image.copy();
    EXPECT_GT(InkIn(feedback, Box(kTokyo, CKivPoint(-125, -50), Style(true, -5.0)), 0xffffffffu)
                  .count,
              100);
    Draw(kTokyo, CKivPoint(-125, -50), Style(true, -5.0));
    EXPECT_EQ(image, before);

    const std::filesystem::path out(KIV_TEST_TEXT_SCREENSHOT);
    std::filesystem::create_directories(out.parent_path());
    EXPECT_TRUE(feedback.save(QString::fromStdString(out.string())));
}

}  // namespace
