// The JWC reader run through the real engine: the 256 layers it adds and names, where each
// record lands, the paper it sets, the attributes it restores, the undo step, a round trip with
// the writer command, and files that cannot be opened or are damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/engine/lx/KivLx.h"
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
#include "platform/tests/KivFifoWatchdog.h"
#include "plugins/frame/tests/KivPluginHarness.h"
#include "plugins/standard/jwc/CJwcWriter.h"
#include "plugins/standard/jwc/JwcFormat.h"

namespace {

using kiv::jwc::JwcDrawing;
// Angles in arc records are whole numbers with 65536 to the degree: 90 * kDeg is 5898240, and a
// full turn of 360 * kDeg still fits in 32 bits.
constexpr std::uint32_t kDeg = 65536;

// An A3 file (k = 1) of no records unless the test adds them.
JwcDrawing A3() {
    // The sheet is 420 mm wide and counts 420 units, so one file unit is one millimetre. The
    // sheet's centre, (210, 148.5), becomes drawing (0, 0), which is why the tests state their
    // records as offsets from that point.
    JwcDrawing d;
    d.signature = std::string(40, 'x');
    d.paperCode = 3;
    d.unitCount = 420;
    // All text slots start alike, so a test that gives one slot other values can tell whether the
    // reader looked up the right one.
    d.widths.fill(30), d.heights.fill(30), d.spacings.fill(5);
    return d;
}

// A test prepares the drawing, puts a file in the test's folder with Write and hands it to the
// running command with Import. It then looks at the drawing itself, through Live and the LX calls,
// so the expectations hold for what the engine stored.
class E_JwcReadTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        // Only the command is started here; no file is read until a test calls Import, so a test
        // can still change layers, scale or attributes first.
        ASSERT_TRUE(Start("E_JwcRead.so", 49400));
        layersBefore_ = LX_get_layer_count(&Doc());
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        // The unnamed stream is closed at the end of this statement, so the bytes are on file
        // before the reader is given the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string Write(const std::string& name, JwcDrawing d) {
        return Write(name, kiv::jwc::EncodeJwc(d));
    }
    // The answer to the file dialog has to be in place before the click, because the click is what
    // makes the command ask for a file. Use picks the drawing the click falls in.
    void Import(const std::string& path, int drawing = 0) {
        ChooseFile(path);
        Use(drawing);
        ClickAt({0, 0});
    }

    // The name and colour of the layer the file's layer byte stands for.
    std::string LayerName(int byte) {
        // The reader appends its layers in byte order, so a file's layer byte is an offset from
        // the old layer count. The high four bits are the group and the low four the layer: 0x2A
        // is group 2, layer A.
        return LX_get_layer_name(&Doc(), layersBefore_ + byte)->Str();
    }
    std::uint32_t LayerColour(int byte) {
        return Doc().Layer.GetAt(layersBefore_ + byte)->GetColor().GetRGB();
    }
    std::vector<CKivObject*> Live(std::uint32_t kinds) {
        std::vector<CKivObject*> out;
        // The LX_dbget calls take pointers to non-const elements, while Elements hands out const
        // ones.
        for (const CKivObject* e : Elements(kinds)) out.push_back(const_cast<CKivObject*>(e));
        return out;
    }

    // Index of the first layer the reader adds. It is taken in SetUp, so a test that adds layers
    // of its own must take it again before using LayerName or LayerColour.
    int layersBefore_ = 0;
};

// The font, pattern and line ends are given values of their own first; if the reader left its
// working values behind, the comparisons after the import would show it.
TEST_F(E_JwcReadTest, AnEmptyFileAddsTheNamedLayersAndNoStep) {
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
    // The writer was given an upright 210 x 297 sheet; it comes back lying, 297 wide.
    EXPECT_EQ(LX_get_paper_size(&Doc())->x, 297);
    EXPECT_EQ(LX_get_paper_size(&Doc())->y, 210);
    EXPECT_TRUE(Elements(0xFFFFF).empty());
    EXPECT_EQ(UndoSteps(), 0);  // no element: nothing to undo

    EXPECT_EQ(LX_get_layer(&Doc()), layer);
    EXPECT_EQ(LX_get_pattern(&Doc()), 2);
    EXPECT_EQ(LX_get_arrow(&Doc())->start, ARROW_OPEN);
    EXPECT_EQ(LX_get_text_font(&Doc())->height, 7);
    EXPECT_EQ(Request().prompt, 1);  // ready for the next file
}

// Bit 0 stands for red, bit 1 for green and bit 2 for blue, so 3 gives yellow. All three together
// give grey, not white. The last three cases have higher bits set to show that these don't count:
// 0x19 ends in 001 and is red like 0x01.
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
    // The fourth value is the flatness in ten-thousandths: 10000 is round, 5000 makes the second
    // radius half the first. Start, end and tilt follow. Equal start and end mean the whole curve,
    // as does 0 to 360 degrees.
    d.arcs = {
        {210, 148.5f, 10, 10000, 0, 360 * kDeg, 0, 1, 2, 0x01},         // whole circle
        {210, 148.5f, 10, 10000, 270 * kDeg, 90 * kDeg, 0, 1, 2, 0x02},  // right half
        {210, 148.5f, 10, 5000, 0, 0, 30 * kDeg, 1, 2, 0x03},            // oval
        {210, 148.5f, 10, 5000, 0, 135 * kDeg, 0, 1, 2, 0x04},           // elliptic arc
    };
    d.texts.resize(1);
    // The second point only gives the direction: from (215, 153.5) straight up to (215, 160) is 90
    // degrees. The 10 is the style slot. The layer byte 0x55 differs from every line and arc here,
    // so following it would be noticed.
    d.texts[0] = {215, 153.5f, 215, 160, 0, 10, 0x55, "AB", true};
    // Slot sizes count tenths of a millimetre, and the width is halved on reading: 40 becomes 2,
    // while the height 50 becomes 5.
    d.widths[10] = 40, d.heights[10] = 50, d.spacings[10] = 3;
    d.points = {{220, 158.5f, 0x66, 2}};
    // Only layer 3 of group 2 gets a name of its own. Its neighbour 0x24 has none, so its digit
    // stands in after the group's name: "G2-4".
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
    // Starts with both ends set, as pattern starts at -1, so the values checked below must have
    // come from the element.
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
    // The file's 270 degrees is read as -90, so the arc runs upwards through 0 to 90.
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
    // The file measures the angle on the round circle before it is flattened, the drawing as the
    // direction from the centre. At 135 degrees the circle's point lies along (-1, 1); halving y
    // gives (-1, 0.5), which is 153.43 degrees.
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

    // All the records together make one step, so a single undo must take every element away.
    EXPECT_EQ(UndoSteps(), 1);
    Undo();
    EXPECT_TRUE(Elements(0xFFFFF).empty());
}

TEST_F(E_JwcReadTest, TextsWithoutLinesOrArcsGoOnTheLayerCurrentBefore) {
    // A layer other than the first, so that staying on it can be told from falling back to layer
    // 0. The records' own byte 0x40 must have no effect, since no line or arc sets a layer.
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

// Saved from a drawing at 1/100 with its grid origin moved, read into drawings of other scales,
// origins and units: every element comes back at its place in drawing units, the arrow heads
// as the lines they were written as. The coordinates are ones a float carries exactly.
TEST_F(E_JwcReadTest, ReadsBackWhatTheWriterSavedAtItsPlaceInAnyDrawing) {
    CKivPoint a3(420, 297);
    LX_set_paper_size(&Doc(), &a3);
    LX_set_scale(&Doc(), 1, 100);
    CKivPoint origin(12.5, -7.25);
    LX_set_original(&Doc(), &origin);
    CKivArrow ends(ARROW_OPEN, ARROW_OPEN), none;
    LX_set_arrow(&Doc(), &ends);
    // At 1/100 the end at (-5000, 2500) lies 50 mm left of and 25 mm above the sheet's centre, so
    // the file holds (160, 173.5).
    CKivLine line({-5000, 2500}, {10000, 2500});
    LX_dbset_line(&Doc(), &line, 0);
    // Line ends are a current attribute that new elements pick up, so they are cleared before the
    // arc and the ellipse are placed.
    LX_set_arrow(&Doc(), &none);
    CKivCircle circle({3000, -4000}, 1250);
    LX_dbset_circle(&Doc(), &circle, 0);
    CKivArc arc(CKivCircle({-2000, -3000}, 500), CKivAngle(-90, 0), CKivAngle(45, 0));
    LX_dbset_arc(&Doc(), &arc, 0);
    CKivEllipse ellipse(CKivOval({-8000, 5000}, {2000, 1000}, CKivAngle(30, 0)), CKivAngle(0, 0),
                        CKivAngle(90, 0));
    LX_dbset_ellipse(&Doc(), &ellipse, 0);
    CKivPoint base(1000, -1000), mark(-7500, -6000);
    CKivStream text("AB");
    LX_dbset_text(&Doc(), &base, &text, 0);
    LX_dbset_mark(&Doc(), &mark, 0);
    LX_dbset_count(&Doc());

    // SetUp left the reader running; it has to end before the writer can be started in its place.
    End();
    ASSERT_TRUE(Start("E_JwcWrite.so", 49401));
    const std::string path = (folder_ / "trip.jwc").string();
    ChooseFile(path);
    ClickAt({0, 0});
    End();

    const struct {
        const char* what;
        int den;
        int unit;
        CKivPoint origin;
        // The file carries real millimetres, so only the unit changes the numbers: the line's end
        // at x = 10000 is read as 10 in the drawing in metres. Scale and origin must make no
        // difference.
        double perMm;  // drawing units per mm
    } targets[] = {
        {"1/50, origin moved", 50, 0, {-30, 40}, 1},
        {"1/1", 1, 0, {0, 0}, 1},
        {"1/200 in metres", 200, 1, {5, 5}, 0.001},
    };
    int drawing = 0;
    for (const auto& t : targets) {
        SCOPED_TRACE(t.what);
        OpenSecondDrawing();
        // Drawing 0 holds the originals, so each pass reads into a fresh drawing, numbered from 1.
        CKivDoc& doc = Doc(++drawing);
        doc.Paper.Unit = t.unit;
        LX_set_scale(&doc, 1, t.den);
        CKivPoint o = t.origin;
        LX_set_original(&doc, &o);
        ASSERT_TRUE(Start("E_JwcRead.so", 49400));
        Import(path, drawing);
        End();
        EXPECT_TRUE(Messages().empty());
        const auto at = [&](const CKivPoint& p) { return p * t.perMm; };

        // The line, then two heads of 3 x 1.5 mm on the sheet at each end.
        const auto lines = Lines(drawing);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_POINT_NEAR(lines[0].p1, at(line.p1), 1e-6);
        EXPECT_POINT_NEAR(lines[0].p2, at(line.p2), 1e-6);
        // At 1/100 a head of 3 x 1.5 mm measures 300 x 150 in drawing units, so the wings at
        // (-5000, 2500) start at x = -4700 and y = 2500 ± 150. Each piece runs from wing to tip.
        // The second end is the first turned half round, hence its lower wing comes first.
        const CKivLine heads[] = {
            {{-4700, 2650}, {-5000, 2500}}, {{-4700, 2350}, {-5000, 2500}},
            {{9700, 2350}, {10000, 2500}},  {{9700, 2650}, {10000, 2500}},
        };
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_POINT_NEAR(lines[i + 1].p1, at(heads[i].p1), 1e-6);
            EXPECT_POINT_NEAR(lines[i + 1].p2, at(heads[i].p2), 1e-6);
        }
        const auto circles = Circles(drawing);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_POINT_NEAR(circles[0].centre, at(circle.centre), 1e-6);
        EXPECT_NEAR(circles[0].radius, circle.radius * t.perMm, 1e-6);
        const auto arcs = Arcs(drawing);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_POINT_NEAR(arcs[0].circle.centre, at(arc.circle.centre), 1e-6);
        EXPECT_NEAR(arcs[0].circle.radius, arc.circle.radius * t.perMm, 1e-6);
        EXPECT_NEAR(arcs[0].start.GetDeg(0), -90, 1e-9);
        EXPECT_NEAR(arcs[0].end.GetDeg(0), 45, 1e-9);
        const auto ellipses = Ellipses(drawing);
        ASSERT_EQ(ellipses.size(), 1u);
        EXPECT_POINT_NEAR(ellipses[0].oval.centre, at(ellipse.oval.centre), 1e-6);
        EXPECT_POINT_NEAR(ellipses[0].oval.radii, at(ellipse.oval.radii), 1e-6);
        EXPECT_NEAR(ellipses[0].oval.rotation.GetDeg(0), 30, 1e-9);
        // Flattening leaves 90 degrees where it is, so this angle survives both conversions
        // unchanged.
        EXPECT_NEAR(ellipses[0].end.GetDeg(0), 90, 1e-9);

        const auto texts = Elements(OB_TEXT, drawing);
        ASSERT_EQ(texts.size(), 1u);
        CKivPoint readBase;
        CKivFont style;
        CKivStream readText;
        LX_dbget_text(const_cast<CKivObject*>(texts[0]), &readBase, &style, &readText);
        EXPECT_POINT_NEAR(readBase, at(base), 1e-6);
        EXPECT_EQ(readText, "AB");
        const auto marks = Elements(OB_MARK, drawing);
        ASSERT_EQ(marks.size(), 1u);
        CKivPoint readMark;
        int kind = 0;
        LX_dbget_mark(const_cast<CKivObject*>(marks[0]), &readMark, &kind);
        EXPECT_POINT_NEAR(readMark, at(mark), 1e-6);
    }
}

// Other programs' files hold any coordinates; a float keeps seven digits of them.
TEST_F(E_JwcReadTest, GroupScalesGiveRealSizesWhateverTheDrawingsScaleAndOrigin) {
    JwcDrawing d = A3();
    d.groupScales.fill(1.0f);
    d.groupScales[1] = 100.0f;
    d.groupScales[2] = 0.0f;  // no scale: taken as 1
    // The same line twice, in groups 1 and 2. Its offset of (100, 50) mm on the sheet is
    // multiplied by the group's scale: 10000 x 5000 in group 1, 100 x 50 in group 2.
    d.lines = {{210, 148.5f, 310, 198.5f, 1, 2, 0x10}, {210, 148.5f, 310, 198.5f, 1, 2, 0x20}};
    // Layer F of group 1 shows that the scale goes by the high four bits alone. The centre is 10
    // mm off in x and y, giving 1000, and the radius 2.5 gives 250.
    d.arcs = {{220, 158.5f, 2.5f, 10000, 0, 0, 0, 1, 2, 0x1F}};
    d.points = {{211.2345f, 148.5f, 0x10, 2}};
    LX_set_scale(&Doc(), 1, 300);
    CKivPoint origin(-40, 25);
    LX_set_original(&Doc(), &origin);
    Import(Write("scales.jwc", d));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_POINT_NEAR(lines[0].p2, CKivPoint(10000, 5000), 1e-6);  // a 10 m by 5 m line
    EXPECT_POINT_NEAR(lines[1].p2, CKivPoint(100, 50), 1e-6);
    const auto circles = Circles();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_POINT_NEAR(circles[0].centre, CKivPoint(1000, 1000), 1e-6);
    EXPECT_NEAR(circles[0].radius, 250, 1e-6);
    CKivPoint p;
    int kind = 0;
    LX_dbget_mark(Live(OB_MARK).at(0), &p, &kind);
    // 1.2345 mm from the centre times 100. Near 211 a float is off by up to 0.0000076, which the
    // scale turns into 0.00076, so the tolerance is wider here than for the other coordinates.
    EXPECT_NEAR(p.x, 123.45, 1e-3);
}

TEST_F(E_JwcReadTest, UnreadableFilesAddNothingAndSaySo) {
    JwcDrawing d = A3();
    // One record, so that a reader which placed elements before finding the damage would leave a
    // trace.
    d.lines = {{1, 1, 2, 2, 1, 2, 0}};
    const std::string whole = kiv::jwc::EncodeJwc(d);
    JwcDrawing noPaper = A3();
    noPaper.paperCode = 20;
    // A sound file padded (sparsely) beyond what the reader takes into memory.
    const std::string huge = Write("huge.jwc", whole);
    // One byte over 256 MiB. The added part reads as zeros and takes no real space where the file
    // system keeps sparse files.
    std::filesystem::resize_file(huge, (256u << 20) + 1);
    // CP932 "ファイルを" and "ファイルが壊れ", how the two messages begin.
    const std::string cannotOpen = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0";
    const std::string damaged = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x89\xF3\x82\xEA";
    // Opening a named pipe for reading normally blocks until something opens it for writing. The
    // reader must turn it away without waiting, which the count of waits at the end checks.
    KivFifoWatchdog fifo((folder_ / "pipe.jwc").string());
    ASSERT_TRUE(fifo.Made());
    const struct {
        const char* what;
        std::string path;
        const std::string& message;
    } cases[] = {
        {"missing", (folder_ / "missing.jwc").string(), cannotOpen},
        {"folder", folder_.string(), cannotOpen},
        {"pipe", (folder_ / "pipe.jwc").string(), cannotOpen},
        {"cut short", Write("short.jwc", whole.substr(0, whole.size() - 1)), damaged},
        {"empty", Write("empty.jwc", std::string()), damaged},
        {"text", Write("text.jwc", std::string(5000, 'a')), damaged},
        {"paper code 20", Write("paper.jwc", noPaper), damaged},
        {"huge", huge, damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the cases, so each one is measured against the count just before
        // it.
        const std::size_t messages = Messages().size();
        Import(c.path);
        ASSERT_EQ(Messages().size(), messages + 1);
        // The file's name, then what is wrong with it.
        EXPECT_EQ(Messages().back().rfind(c.path + "\n" + c.message, 0), 0u);
        // The layers are the first thing a good file adds, so an unchanged count means the whole
        // file was checked before the drawing was touched.
        EXPECT_EQ(LX_get_layer_count(&Doc()), layersBefore_);
        EXPECT_TRUE(Elements(0xFFFFF).empty());
        EXPECT_EQ(UndoSteps(), 0);  // nothing written, no undo offered
    }
    // A bad file is reported by its message alone; the beep is kept for a cancelled step.
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(fifo.Waits(), 0);
}

TEST_F(E_JwcReadTest, CancelOrNoFileBeepsWithoutAStep) {
    Cancel();
    ChooseFile(std::nullopt);
    ClickAt({0, 0});
    EXPECT_EQ(Beeps(), 2);
    // Two beeps but one dialog: cancelling the click refuses at once and never gets as far as
    // asking for a file.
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
    // The value from SetUp is out of date now that the fillers are in.
    layersBefore_ = LX_get_layer_count(&Doc());
    LX_set_layer(&Doc(), 0);
    JwcDrawing d = A3();
    // Byte 0x02 gets the last free layer, 0x40 gets none. The second line therefore stays where
    // the first one left the current layer, not on layer 0, which was current before the import.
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
