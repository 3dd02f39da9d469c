// The JWC reader run through the real engine: the 256 layers it adds and names, where each
// record lands, the paper it sets, the attributes it restores, the undo step, a round trip with
// the writer command, and files that cannot be opened or are damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/engine/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivColor.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivOval.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivCfLayer.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivLayer.h"
#include "plugins/frame/tests/KivPluginHarness.h"
#include "plugins/standard/jwc/CJwcWriter.h"
#include "plugins/standard/jwc/JwcFormat.h"

namespace {

using kiv::jwc::JwcDrawing;
constexpr std::uint32_t kDeg = 65536;

// An A3 file (k = 1) of no records unless the test adds them.
JwcDrawing A3() {
    JwcDrawing d;
    d.signature = std::string(40, 'x');
    d.paperCode = 3;
    d.unitCount = 420;
    d.widths.fill(30), d.heights.fill(30), d.spacings.fill(5);
    return d;
}

class E_JwcReadTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_JwcRead.so", 49400));
        layersBefore_ = LX_get_layer_count(&Doc());
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string Write(const std::string& name, JwcDrawing d) {
        return Write(name, kiv::jwc::EncodeJwc(d));
    }
    void Import(const std::string& path, int drawing = 0) {
        ChooseFile(path);
        Use(drawing);
        ClickAt({0, 0});
    }

    // The name and colour of the layer the file's layer byte stands for.
    std::string LayerName(int byte) {
        return LX_get_layer_name(&Doc(), layersBefore_ + byte)->Str();
    }
    std::uint32_t LayerColour(int byte) {
        return Doc().Layer.GetAt(layersBefore_ + byte)->GetColor().GetRGB();
    }
    std::vector<CKivObject*> Live(std::uint32_t kinds) {
        std::vector<CKivObject*> out;
        for (const CKivObject* e : Elements(kinds)) out.push_back(const_cast<CKivObject*>(e));
        return out;
    }

    int layersBefore_ = 0;
};

TEST_F(E_JwcReadTest, AnEmptyFileAddsTheNamedLayersAndOneStep) {
    CKivFont style;
    style.height = 7;
    LX_set_text_font(&Doc(), &style);
    LX_set_pattern(&Doc(), 2);
    CKivArrow ends(ARROW_OPEN, 0);
    LX_set_arrow(&Doc(), &ends);
    const int layer = LX_get_layer(&Doc());

    // As the writer makes it from an empty A4 drawing.
    Import(Write("empty.jwc", kiv::jwc::CJwcWriter().Encode({210, 297}, 1.0)));
    EXPECT_EQ(Beeps(), 0);
    ASSERT_EQ(LX_get_layer_count(&Doc()), layersBefore_ + 256);
    EXPECT_EQ(LayerName(0), "0-0");
    EXPECT_EQ(LayerName(0x2A), "2-A");
    EXPECT_EQ(LayerName(255), "F-F");
    EXPECT_EQ(LX_get_paper_size(&Doc())->x, 297);
    EXPECT_EQ(LX_get_paper_size(&Doc())->y, 210);
    EXPECT_TRUE(Elements(0xFFFFF).empty());
    EXPECT_EQ(UndoSteps(), 1);

    EXPECT_EQ(LX_get_layer(&Doc()), layer);
    EXPECT_EQ(LX_get_pattern(&Doc()), 2);
    EXPECT_EQ(LX_get_arrow(&Doc())->start, ARROW_OPEN);
    EXPECT_EQ(LX_get_text_font(&Doc())->height, 7);
    EXPECT_EQ(Request().prompt, 1);  // ready for the next file
}

TEST_F(E_JwcReadTest, LayersAreColouredByTheirThreeLowBits) {
    Import(Write("empty.jwc", A3()));
    const struct {
        int byte;
        CKivColor colour;
    } cases[] = {
        {0x00, {0, 0, 0}},       {0x01, {255, 0, 0}},     {0x02, {0, 255, 0}},
        {0x04, {0, 0, 255}},     {0x03, {255, 255, 0}},   {0x07, {128, 128, 128}},
        {0x0F, {128, 128, 128}}, {0x17, {128, 128, 128}}, {0x19, {255, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(LayerColour(c.byte), c.colour.GetRGB()) << c.byte;
}

TEST_F(E_JwcReadTest, RecordsLandOnTheirLayersAsTheirShapes) {
    JwcDrawing d = A3();
    d.lines = {{210, 148.5f, 220, 148.5f, 5, 2, 0x23}};
    d.arcs = {
        {210, 148.5f, 10, 10000, 0, 360 * kDeg, 0, 1, 2, 0x01},         // whole circle
        {210, 148.5f, 10, 10000, 270 * kDeg, 90 * kDeg, 0, 1, 2, 0x02},  // right half
        {210, 148.5f, 10, 5000, 0, 0, 30 * kDeg, 1, 2, 0x03},            // oval
        {210, 148.5f, 10, 5000, 0, 135 * kDeg, 0, 1, 2, 0x04},           // elliptic arc
    };
    d.texts.resize(1);
    d.texts[0] = {215, 153.5f, 215, 160, 0, 10, 0x55, "AB", true};
    d.widths[10] = 40, d.heights[10] = 50, d.spacings[10] = 3;
    d.points = {{220, 158.5f, 0x66, 2}};
    d.groupNames[2] = "G2";
    d.layerNames[0x23] = "WALL";
    Import(Write("records.jwc", d));
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(LayerName(0x23), "G2-WALL");
    EXPECT_EQ(LayerName(0x24), "G2-4");

    const auto lines = Live(OB_LINE);
    ASSERT_EQ(lines.size(), 1u);
    CKivLine line;
    int pattern = -1;
    CKivArrow ends(1, 1);
    LX_dbget_line(lines[0], &line, &pattern, &ends);
    EXPECT_POINT_NEAR(line.p1, CKivPoint(0, 0), 1e-9);
    EXPECT_POINT_NEAR(line.p2, CKivPoint(10, 0), 1e-9);
    EXPECT_EQ(pattern, 3);
    EXPECT_EQ(ends.start + ends.end, 0);
    EXPECT_EQ(LX_dbget_layer(lines[0]), layersBefore_ + 0x23);

    const auto circles = Live(OB_CIRCLE);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(LX_dbget_layer(circles[0]), layersBefore_ + 1);
    const auto arcs = Live(OB_ARC);
    ASSERT_EQ(arcs.size(), 1u);
    CKivArc arc;
    LX_dbget_arc(arcs[0], &arc, &pattern, &ends);
    EXPECT_NEAR(arc.start.GetDeg(0), -90, 1e-9);
    EXPECT_NEAR(arc.end.GetDeg(0), 90, 1e-9);
    const auto ovals = Live(OB_OVAL);
    ASSERT_EQ(ovals.size(), 1u);
    CKivOval oval;
    LX_dbget_oval(ovals[0], &oval, &pattern);
    EXPECT_NEAR(oval.radii.x, 10, 1e-9);
    EXPECT_NEAR(oval.radii.y, 5, 1e-9);
    EXPECT_NEAR(oval.rotation.GetDeg(0), 30, 1e-9);
    const auto ellipses = Ellipses();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_NEAR(ellipses[0].end.GetDeg(0), 153.434948822922, 1e-9);

    // Texts and points keep the layer the last arc set; the text its slot's style.
    const auto texts = Live(OB_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(LX_dbget_layer(texts[0]), layersBefore_ + 4);
    CKivPoint base;
    CKivFont style;
    CKivStream text;
    LX_dbget_text(texts[0], &base, &style, &text);
    EXPECT_EQ(text, "AB");
    EXPECT_POINT_NEAR(base, CKivPoint(5, 5), 1e-9);
    EXPECT_NEAR(style.angle.GetDeg(0), 90, 1e-9);
    EXPECT_NEAR(style.width, 2, 1e-9);
    EXPECT_NEAR(style.height, 5, 1e-9);
    const auto marks = Live(OB_MARK);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(LX_dbget_layer(marks[0]), layersBefore_ + 4);

    EXPECT_EQ(UndoSteps(), 1);
    Undo();
    EXPECT_TRUE(Elements(0xFFFFF).empty());
}

TEST_F(E_JwcReadTest, TextsWithoutLinesOrArcsGoOnTheLayerCurrentBefore) {
    LX_set_layer(&Doc(), 1);
    JwcDrawing d = A3();
    d.texts.resize(2);
    d.texts[0] = {10, 10, 20, 10, 0, 0, 0x40, "A", true};
    d.texts[1] = {10, 10, 20, 10, 0, 99, 0x40, "B", true};  // no such slot: the default style
    Import(Write("texts.jwc", d));
    const auto texts = Live(OB_TEXT);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(LX_dbget_layer(texts[0]), 1);
    CKivPoint base;
    CKivFont style;
    CKivStream text;
    LX_dbget_text(texts[1], &base, &style, &text);
    EXPECT_NEAR(style.width, 1.5, 1e-9);
}

TEST_F(E_JwcReadTest, ReadsBackWhatTheWriterSaved) {
    CKivPoint a3(420, 297);
    LX_set_paper_size(&Doc(), &a3);
    CKivLine line({-100, 50}, {120, -60});
    LX_dbset_line(&Doc(), &line, 0);
    CKivCircle circle({30, 40}, 12.5);
    LX_dbset_circle(&Doc(), &circle, 0);
    CKivEllipse ellipse(CKivOval({-20, 10}, {30, 10}, CKivAngle(15, 0)), CKivAngle(10, 0),
                        CKivAngle(200, 0));
    LX_dbset_ellipse(&Doc(), &ellipse, 0);
    LX_dbset_count(&Doc());

    End();
    ASSERT_TRUE(Start("E_JwcWrite.so", 49401));
    const std::string path = (folder_ / "trip.jwc").string();
    ChooseFile(path);
    ClickAt({0, 0});
    End();
    OpenSecondDrawing();
    ASSERT_TRUE(Start("E_JwcRead.so", 49400));
    Import(path, 1);

    // Floats of a few hundred units keep about four decimals.
    const auto lines = Lines(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_POINT_NEAR(lines[0].p1, line.p1, 1e-4);
    EXPECT_POINT_NEAR(lines[0].p2, line.p2, 1e-4);
    const auto circles = Circles(1);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_POINT_NEAR(circles[0].centre, circle.centre, 1e-4);
    EXPECT_NEAR(circles[0].radius, 12.5, 1e-4);
    const auto ellipses = Ellipses(1);
    ASSERT_EQ(ellipses.size(), 1u);
    // The flatness keeps four digits of the second radius.
    EXPECT_POINT_NEAR(ellipses[0].oval.radii, ellipse.oval.radii, 2e-3);
    EXPECT_NEAR(ellipses[0].oval.rotation.GetDeg(0), 15, 1e-4);
    EXPECT_NEAR(ellipses[0].start.GetDeg(0), 10, 1e-4);
    EXPECT_NEAR(ellipses[0].end.GetDeg(0), -160, 1e-4);
}

TEST_F(E_JwcReadTest, UnreadableFilesAddNothing) {
    JwcDrawing d = A3();
    d.lines = {{1, 1, 2, 2, 1, 2, 0}};
    const std::string whole = kiv::jwc::EncodeJwc(d);
    // A sound file padded (sparsely) beyond what the reader takes into memory.
    const std::string huge = Write("huge.jwc", whole);
    std::filesystem::resize_file(huge, (256u << 20) + 1);
    const struct {
        const char* what;
        std::string path;
        int beeps;
    } cases[] = {
        {"missing", (folder_ / "missing.jwc").string(), 0},
        {"folder", folder_.string(), 0},
        {"cut short", Write("short.jwc", whole.substr(0, whole.size() - 1)), 1},
        {"empty", Write("empty.jwc", std::string()), 1},
        {"text", Write("text.jwc", std::string(5000, 'a')), 1},
        {"huge", huge, 1},
    };
    int steps = 0, beeps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.path);
        EXPECT_EQ(Beeps(), beeps += c.beeps);
        EXPECT_EQ(LX_get_layer_count(&Doc()), layersBefore_);
        EXPECT_TRUE(Elements(0xFFFFF).empty());
        EXPECT_EQ(UndoSteps(), ++steps);  // closed all the same
    }
}

TEST_F(E_JwcReadTest, CancelOrNoFileBeepsWithoutAStep) {
    Cancel();
    ChooseFile(std::nullopt);
    ClickAt({0, 0});
    EXPECT_EQ(Beeps(), 2);
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_EQ(FileDialogs()[0].title, "\x82\x8A\x82\x97\x82\x83\x93\xC7\x8D\x9E");
    EXPECT_FALSE(FileDialogs()[0].save);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(E_JwcReadTest, AFullLayerTableKeepsTheRestOnTheCurrentLayer) {
    // Room for three more layers only: bytes 0-2 get one, the rest stay on the current layer.
    CKivStream name("filler");
    while (LX_get_layer_count(&Doc()) < CKivCfLayer::kMaxLayers - 3)
        ASSERT_GE(LX_add_layer(&Doc(), &name, nullptr, 0, 0), 0);
    layersBefore_ = LX_get_layer_count(&Doc());
    LX_set_layer(&Doc(), 0);
    JwcDrawing d = A3();
    d.lines = {{1, 1, 2, 2, 1, 2, 0x02}, {1, 1, 2, 2, 1, 2, 0x40}};
    Import(Write("full.jwc", d));
    EXPECT_EQ(LX_get_layer_count(&Doc()), CKivCfLayer::kMaxLayers);
    EXPECT_EQ(LayerName(2), "0-2");
    const auto lines = Live(OB_LINE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(LX_dbget_layer(lines[0]), layersBefore_ + 2);
    EXPECT_EQ(LX_dbget_layer(lines[1]), layersBefore_ + 2);  // still the last one set
}

}  // namespace
