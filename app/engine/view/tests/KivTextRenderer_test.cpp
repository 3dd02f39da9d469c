#include "app/engine/view/KivTextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/view/KivFaceResolver.h"
#include "app/engine/view/tests/KivViewTestKit.h"
#include "base/CKivFont.h"
#include "base/CKivRect.h"
#include "model/settings/CKivVec.h"

namespace {

// CP932: "ＭＳ ゴシック", "IPAゴシック", "あ", and "表", whose trail byte is a backslash.
const char kMsGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
const char kIpaGothicJa[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";
const char kA[] = "\x82\xa0";
const char kHyou[] = "\x95\x5c";

CKivFont Style(double width, double height, double spacing, double lineSpacing = 4.0,
               double angle = 0.0, const char* face = "Face") {
    CKivFont f;
    f.width = width;
    f.height = height;
    f.spacing = spacing;
    f.lineSpacing = lineSpacing;
    f.angle = CKivAngle(angle, 0);
    f.face = face;
    return f;
}

TEST(KivTextRenderer, AdvancesCarryTheirFractionsAlongALine) {
    const struct {
        const char* what;
        std::string text;
        double scale;
        std::vector<int> advances;
    } cases[] = {
        {"whole pixels", "AB", 10.0, {25, 25}},
        {"8.25 then 8.25 + 0.25", "AB", 3.3, {8, 8}},
        {"the fourth byte takes the carried pixel", "AAAA", 3.3, {8, 8, 8, 9}},
        {"a double-byte character: width and spacing, then one more width", kA, 10.0, {25, 20}},
        {"mixed", std::string("A") + kA + "B", 3.3, {8, 8, 7, 8}},
        {"a backslash trail byte before n breaks no line", std::string(kHyou) + "n", 10.0,
         {25, 20, 25}},
        {"a lead byte at the end has no trail", "A\x82", 10.0, {25, 25}},
    };
    const CKivFont style = Style(2.0, 4.0, 0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = KivTextRenderer::Layout(CKivStream(c.text), style, {}, c.scale);
        // An assertion that stops the test, since lines[0] is read right after it.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].advances, c.advances);
        EXPECT_EQ(lines[0].count, static_cast<int>(c.text.size()));
    }
}

// A line break in the text is the two characters backslash and n, and neither belongs to a line's
// bytes. The step to the next line is (0, -6) turned with the text, so at 90 degrees it becomes
// (6, 0).
TEST(KivTextRenderer, LinesStartOneLineSpacingDownTheTurnedBaseline) {
    const struct {
        double angle;
        std::string text;
        std::vector<CKivPoint> starts;
        std::vector<std::string> lines;
    } cases[] = {
        {0.0, "A\\nB", {{0, 0}, {0, -6}}, {"A", "B"}},
        {90.0, "A\\nB", {{0, 0}, {6, 0}}, {"A", "B"}},  // the next line to the right
        {0.0, "\\n\\nC", {{0, 0}, {0, -6}, {0, -12}}, {"", "", "C"}},
        {0.0, "A\\", {{0, 0}}, {"A\\"}},  // a backslash without n is a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.angle));
        const auto lines = KivTextRenderer::Layout(CKivStream(c.text),
                                                   Style(2.0, 4.0, 0.0, 6.0, c.angle), {}, 3.3);
        ASSERT_EQ(lines.size(), c.starts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].start.x, c.starts[i].x, 1e-12);
            EXPECT_NEAR(lines[i].start.y, c.starts[i].y, 1e-12);
            EXPECT_EQ(c.text.substr(static_cast<std::size_t>(lines[i].first),
                                    static_cast<std::size_t>(lines[i].count)),
                      c.lines[i]);
            // The carry starts afresh on every line.
            if (!lines[i].advances.empty()) {
                // A width of 2 at 3.3 pixels is 6.6 and gives 6. Had the 0.6 left over from the
                // first line been kept, the second would begin with 7.2 and give 7.
                EXPECT_EQ(lines[i].advances[0], 6);
            }
        }
    }
}

// Text is dropped just when all four corners lie beyond the same side. This may let through a text
// that is not in the window, as the last case shows, but it does not lose one that is: the cost of
// a wrong answer is a needless drawing.
TEST(KivTextRenderer, VisibleUnlessWhollyBeyondOneSide) {
    const CKivRect visible(CKivPoint(0, 0), CKivPoint(10, 10));
    const struct {
        const char* what;
        CKivPoint corners[4];
        int visible;
    } cases[] = {
        {"inside", {{1, 1}, {3, 1}, {3, 2}, {1, 2}}, 1},
        {"left", {{-5, 1}, {-1, 1}, {-1, 2}, {-5, 2}}, 0},
        {"right", {{11, 1}, {15, 1}, {15, 2}, {11, 2}}, 0},
        {"below", {{1, -3}, {3, -3}, {3, -1}, {1, -1}}, 0},
        {"above", {{1, 11}, {3, 11}, {3, 12}, {1, 12}}, 0},
        {"across the left edge", {{-5, 1}, {1, 1}, {1, 2}, {-5, 2}}, 1},
        {"touching the edge", {{-5, 1}, {0, 1}, {0, 2}, {-5, 2}}, 1},
        // Turned and beside the upper-left corner: no side has it wholly, so it passes.
        {"beside a corner", {{-2, 9}, {1, 12}, {-1, 14}, {-4, 11}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KivTextRenderer::IsTextVisible(visible, c.corners), c.visible);
    }
}

// Answers the faces it was told, and counts the questions.
class FakeFaces : public KivFaceResolver {
public:
    std::map<std::string, std::string> answers;
    int asked = 0;
    CKivStream Resolve(const CKivStream& face) override {
        ++asked;
        const auto found = answers.find(face.Str());
        return found == answers.end() ? CKivStream() : CKivStream(found->second);
    }
};

// Writes down the font and the advances of every text line as well.
class TextCanvas : public KivRecordingCanvas {
public:
    struct Text {
        KivPixel at;
        std::string face;
        int height, width, escapement;
        std::string bytes;
        std::vector<int> advances;
    };
    std::vector<Text> texts;
    // The text is copied by its count, as the advances are, one for each byte. The call goes on to
    // the base class so that the text also appears among the recorded figures.
    void TextLine(KivPixel at, const KivCanvasFont& font, const char* text, int count,
                  const int* advances) override {
        texts.push_back({at, font.face, font.height, font.width, font.escapement,
                         std::string(text, static_cast<std::size_t>(count)),
                         std::vector<int>(advances, advances + count)});
        KivRecordingCanvas::TextLine(at, font, text, count, advances);
    }
};

// Ten pixels per unit: the unit point (x, y) at pixel (550 + 10x, 550 - 10y).
class KivTextRendererTest : public KivViewTest {
protected:
    void SetUp() override {
        KivViewTest::SetUp();
        view->PushScreen(CKivScreen({}, 10.0));
        vec = std::make_unique<CKivVec>(CKivStream(KIV_TEST_PROGRAM_FOLDER "/../Vector/tavKiv"));
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // unloaded vector font.
        ASSERT_TRUE(vec->IsLoaded());
        faces.answers[kMsGothic] = "IPAGothic";
        // The resolver would give the vector font's own name a device face; the renderer has to
        // recognise the name before that answer counts.
        faces.answers[vec->GetVecName().Str()] = "IPAGothic";  // must not matter
        // The renderer gets plain pointers to the vector font and the resolver. Both are declared
        // above it and so are destroyed after it.
        text = std::make_unique<KivTextRenderer>(vec.get(), &faces);
        renderer = std::make_unique<CKivRenderer>(*view, *inst);
        renderer->AttachCanvas(&canvas);
        renderer->SetDrawColor(CKivColor(0u));
        renderer->SetDrawPen(0, 0);
        canvas.calls.clear();
    }
    void TearDown() override {
        // Made from the view and the installation, it has to go before the base class tears down.
        renderer.reset();
        KivViewTest::TearDown();
    }
    void Draw(const char* bytes, const CKivFont& style, CKivPoint base = {}) {
        text->DrawText(*renderer, base, CKivStream(bytes), style);
    }

    FakeFaces faces;
    TextCanvas canvas;
    std::unique_ptr<CKivVec> vec;
    std::unique_ptr<KivTextRenderer> text;
    std::unique_ptr<CKivRenderer> renderer;
};

// The base point is the lower-left corner of the whole box, while the canvas is given the
// lower-left corner of each line's cell. The first cell ends at y = 10 - 4 = 6, which is pixel 550
// - 60 = 490, and the second at y = 0.
TEST_F(KivTextRendererTest, InstalledFaceDrawsEachLineFromItsCellsBottomLeft) {
    // Box (0, 0)-(2, 10): one height and one line spacing; its upper-left corner is (0, 10).
    Draw("A\\nB", Style(2.0, 4.0, 0.5, 6.0, 0.0, kMsGothic));
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].at, (KivPixel{550, 490}));  // 4 below the box's top
    EXPECT_EQ(canvas.texts[1].at, (KivPixel{550, 550}));  // 6 further down
    EXPECT_EQ(canvas.texts[0].bytes, "A");
    EXPECT_EQ(canvas.texts[1].bytes, "B");
    EXPECT_EQ(canvas.texts[1].advances, (std::vector<int>{25}));
    EXPECT_EQ(canvas.texts[0].face, "IPAGothic");
    EXPECT_EQ(canvas.texts[0].height, 40);
    EXPECT_EQ(canvas.texts[0].width, 20);
    EXPECT_EQ(canvas.texts[0].escapement, 0);
    EXPECT_TRUE(canvas.Only("line").empty());
}

TEST_F(KivTextRendererTest, TurnedTextStepsItsLinesAlongTheTurn) {
    Draw("A\\nB", Style(2.0, 4.0, 0.0, 6.0, 90.0, kMsGothic));
    ASSERT_EQ(canvas.texts.size(), 2u);
    // Upper-left corner (-10, 0); first cell bottom (-6, 0), the next line 6 to the right.
    EXPECT_EQ(canvas.texts[0].at, (KivPixel{490, 550}));
    EXPECT_EQ(canvas.texts[1].at, (KivPixel{550, 550}));
    // The escapement counts tenths of a degree, anticlockwise.
    EXPECT_EQ(canvas.texts[0].escapement, 900);
}

// Exclusive or and the vector font's own name win over everything, even where the resolver has an
// answer. Otherwise a resolved family is used, or a face listed by the installation under its own
// name; with neither, the empty result means the vector font.
TEST_F(KivTextRendererTest, FaceChoice) {
    inst->Font.Faces.AddTail(new CKivStream("Listed Face"));
    faces.answers[""] = "IPAGothic";
    const struct {
        const char* what;
        CKivStream face;
        int rop;
        std::string device;  // empty: the vector font
    } cases[] = {
        {"resolved to an installed family", kMsGothic, KIV_ROP_COPY, "IPAGothic"},
        {"listed by the installation", "Listed Face", KIV_ROP_COPY, "Listed Face"},
        // The fake has no Japanese face to stand in, as a machine without Japanese fonts.
        {"not installed", "No Such Face", KIV_ROP_COPY, ""},
        {"empty, resolved as any other face", "", KIV_ROP_COPY, "IPAGothic"},
        {"the vector font's own name", vec->GetVecName(), KIV_ROP_COPY, ""},
        {"exclusive or", kMsGothic, KIV_ROP_XOR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKivFont style = Style(2.0, 4.0, 0.0);
        style.face = c.face;
        renderer->SetDrawMode(c.rop);
        EXPECT_EQ(text->DeviceFace(*renderer, style).Str(), c.device);
        renderer->SetDrawMode(KIV_ROP_COPY);
    }
}

TEST_F(KivTextRendererTest, UninstalledFaceIsDrawnInStrokesOfTheVectorFont) {
    Draw("AB", Style(2.0, 4.0, 0.0, 4.0, 0.0, "No Such Face"));
    EXPECT_TRUE(canvas.texts.empty());
    CKivList<CKivLine*> strokes;
    CKivFont style = Style(2.0, 4.0, 0.0);
    // The strokes are made from the upper-left corner, (0, 4) for one line of height 4 on the base
    // point (0, 0). They come as allocated lines that the caller has to delete.
    vec->VecMake(CKivPoint(0, 4), CKivStream("AB"), style, strokes);
    // Every stroke drawn in copy mode ends on its own end pixel.
    std::size_t drawn = 0;
    while (strokes.GetCount() > 0) {
        CKivLine* stroke = strokes.RemoveHead();
        // Empty strokes leave nothing on the canvas, so they must not be counted against the end
        // pixels.
        if (!stroke->IsEmpty()) ++drawn;
        delete stroke;
    }
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(canvas.Only("pixel").size(), drawn);
}

// Feedback is erased by drawing it again, so it must come out the same each time. The box of a 2
// by 4 cell at ten pixels per unit spans 550 to 570 across and 510 to 550 down.
TEST_F(KivTextRendererTest, FeedbackIsStrokesAndTheBoxOutlineWithNoEndPixels) {
    renderer->SetDrawMode(KIV_ROP_XOR);
    Draw("A", Style(2.0, 4.0, 0.0, 4.0, 0.0, kMsGothic));
    EXPECT_TRUE(canvas.texts.empty());
    EXPECT_TRUE(canvas.Only("pixel").empty());
    const std::vector<std::string> lines = canvas.Only("line");
    for (const char* edge : {"line 550,550 570,550", "line 570,550 570,510",
                             "line 570,510 550,510", "line 550,510 550,550"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), edge), lines.end()) << edge;
    // The four edges alone would also pass the loop above; more lines than that prove that the
    // letter is there.
    EXPECT_GT(lines.size(), 4u);  // the strokes as well
}

// In copy mode nothing can be drawn without strokes. In exclusive or the box does not depend on
// the vector font, so its four edges still show where the text lies.
TEST_F(KivTextRendererTest, WithoutAVectorFontOnlyFeedbackShowsItsBox) {
    CKivVec missing(CKivStream("/nonexistent/tavKiv"));
    KivTextRenderer bare(&missing, &faces);
    bare.DrawText(*renderer, {}, CKivStream("A"), Style(2.0, 4.0, 0.0, 4.0, 0.0, "No Such Face"));
    EXPECT_TRUE(canvas.Figures().empty());
    renderer->SetDrawMode(KIV_ROP_XOR);
    bare.DrawText(*renderer, {}, CKivStream("A"), Style(2.0, 4.0, 0.0, 4.0, 0.0, "No Such Face"));
    EXPECT_EQ(canvas.Only("line").size(), 4u);
}

TEST_F(KivTextRendererTest, TextOutsideTheWindowOrEmptyCostsNothing) {
    Draw("A", Style(2.0, 4.0, 0.0, 4.0, 0.0, kMsGothic), CKivPoint(-100, 0));  // left of it
    Draw("", Style(2.0, 4.0, 0.0, 4.0, 0.0, kMsGothic));
    EXPECT_TRUE(canvas.Figures().empty());
    // The base point -100 lies at pixel -450. Visibility and emptiness have to be checked before
    // the face is resolved, or each hidden text would cost a font search.
    EXPECT_EQ(faces.asked, 0);  // no font was looked for
}

// The system's fonts: a Japanese Windows face finds the installed Japanese face.
TEST(KivFaceResolver, JapaneseWindowsFacesFindAnInstalledJapaneseFace) {
    // This one uses the fonts of the machine, so it compares answers with each other instead of
    // with fixed family names.
    KivFaceResolver& system = KivSystemFaceResolver();
    const CKivStream ipa = system.Resolve("IPAGothic");
    if (ipa.IsEmpty()) GTEST_SKIP() << "no Japanese Gothic face is installed";
    EXPECT_EQ(system.Resolve(kIpaGothicJa), ipa);  // the same font under its Japanese name
    EXPECT_EQ(system.Resolve("ipagothic"), ipa);   // without regard to case
    const CKivStream gothic = system.Resolve(kMsGothic);
    ASSERT_FALSE(gothic.IsEmpty());
    // Resolving an answer again must give the same family, or a name that was resolved twice could
    // change the font.
    EXPECT_EQ(system.Resolve(gothic), gothic);  // a family the system has
    EXPECT_FALSE(system.Resolve("MS PGothic").IsEmpty());
    // A face not installed, or none, is drawn with a Japanese face all the same.
    for (const char* face : {"", "No Such Face", "No Such Gothic"}) {
        SCOPED_TRACE(face);
        EXPECT_FALSE(system.Resolve(face).IsEmpty());
    }
}

}  // namespace
