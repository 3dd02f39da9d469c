// The JWC writer run through the real engine: the drawing and file steps, what the file holds
// of each element kind, the selection it leaves, repeated saves, and a save that fails.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "plugins/frame/tests/KivPluginHarness.h"
#include "plugins/standard/jwc/JwcFormat.h"

namespace {

using kiv::jwc::JwcDrawing;
constexpr std::uint32_t kDeg = 65536;

float F32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(b[at + static_cast<std::size_t>(i)]);
    return std::bit_cast<float>(v);
}

class E_JwcWriteTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        CKivPoint a3(420, 297);
        LX_set_paper_size(&Doc(), &a3);
        ASSERT_TRUE(Start("E_JwcWrite.so", 49401));
    }

    // Saves the current drawing to a file of the test's folder and reads the file back.
    JwcDrawing SaveAs(const std::string& name) {
        const std::filesystem::path path = folder_ / name;
        ChooseFile(path.string());
        ClickAt({0, 0});
        JwcDrawing d;
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(kiv::jwc::DecodeJwc(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                bytes.size()),
                                      d),
                  kiv::jwc::JwcStatus::Ok);
        return d;
    }

    CKivObject* Line(const CKivPoint& a, const CKivPoint& b) {
        CKivLine line(a, b);
        return LX_dbset_line(&Doc(), &line, 0);
    }

    int Selected() {
        CKivVoidList list;
        LX_select_get_list(&Doc(), &list);
        return list.GetCount();
    }
};

TEST_F(E_JwcWriteTest, AsksForADrawingThenForTheFile) {
    EXPECT_EQ(Request().prompt, 1);
    EXPECT_EQ(Request().kind, static_cast<std::int32_t>(InputKind::Document));
    Cancel();
    EXPECT_EQ(Beeps(), 1);

    ChooseFile(std::nullopt);
    ClickAt({0, 0});
    EXPECT_EQ(Beeps(), 2);
    ASSERT_EQ(FileDialogs().size(), 1u);
    const KivFileDialog& dialog = FileDialogs()[0];
    EXPECT_EQ(dialog.title, "\x82\x8A\x82\x97\x82\x83\x95\xDB\x91\xB6");
    EXPECT_EQ(dialog.filterName, "jw_cad\xCC\xA7\xB2\xD9 (*.jwc)");
    EXPECT_EQ(dialog.extension, "JWC");
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(Request().prompt, 1);  // waits for the next drawing
}

TEST_F(E_JwcWriteTest, WritesEachKindAsItsRecords) {
    // A group of two lines leaves only its lines; line ends at both ends add two heads each.
    CKivList<CKivObject*> members;
    members.AddTail(Line({0, 0}, {10, 0}));
    members.AddTail(Line({0, 0}, {0, 10}));
    ASSERT_NE(LX_dbset_compose(&Doc(), &members), nullptr);
    CKivArrow ends(ARROW_OPEN, ARROW_FILLED);
    LX_set_arrow(&Doc(), &ends);
    Line({0, 0}, {20, 0});
    CKivArrow none;
    LX_set_arrow(&Doc(), &none);

    CKivCircle circle({10, 10}, 5);
    LX_dbset_circle(&Doc(), &circle, 0);
    CKivArc arc(CKivCircle({0, 0}, 5), CKivAngle(-90, 0), CKivAngle(90, 0));
    LX_dbset_arc(&Doc(), &arc, 0);
    CKivEllipse ellipse(CKivOval({0, 0}, {10, 5}, CKivAngle()), CKivAngle(0, 0), CKivAngle(90, 0));
    LX_dbset_ellipse(&Doc(), &ellipse, 0);
    CKivPoint mark(7, 8);
    LX_dbset_mark(&Doc(), &mark, 0);
    CKivPoint at(1, 2);
    CKivStream text("\x93\xFA\x96\x7B");  // "日本"
    LX_dbset_text(&Doc(), &at, &text, 0);
    LX_dbset_count(&Doc());
    const int steps = UndoSteps();

    const JwcDrawing d = SaveAs("kinds.jwc");
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(UndoSteps(), steps);  // saving changes nothing
    EXPECT_EQ(d.paperCode, 3);
    ASSERT_EQ(d.lines.size(), 7u);
    // A3 at the drawing's 1/2: drawing (0, 0) is the sheet's centre (210, 148.5), a drawing
    // unit is half a millimetre there, and the file counts one unit to the millimetre.
    const float x0 = 210, y0 = 148.5f, u = 0.5f;
    EXPECT_EQ(d.unitCount, 420);
    EXPECT_EQ(d.groupScales[0], 2.0f);
    EXPECT_FLOAT_EQ(d.lines[0].x2, x0 + 10 * u);
    EXPECT_FLOAT_EQ(d.lines[1].y2, y0 + 10 * u);
    EXPECT_FLOAT_EQ(d.lines[2].x2, x0 + 20 * u);
    // The heads: both wings to the tip, at the first end then at the second; 3 mm on the sheet.
    const float tips[] = {x0, x0, x0 + 20 * u, x0 + 20 * u};
    for (std::size_t i = 3; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(d.lines[i].x2, tips[i - 3]);
        EXPECT_FLOAT_EQ(d.lines[i].x1, tips[i - 3] + (i < 5 ? 3 : -3));
        EXPECT_EQ(d.lines[i].type, 1);
    }

    ASSERT_EQ(d.arcs.size(), 3u);
    EXPECT_EQ(d.arcs[0].flatness, 10000);
    EXPECT_EQ(d.arcs[0].start | d.arcs[0].end | d.arcs[0].tilt, 0u);
    EXPECT_EQ(d.arcs[1].start, 270 * kDeg);
    EXPECT_EQ(d.arcs[1].end, 90 * kDeg);
    EXPECT_EQ(d.arcs[2].flatness, 5000);
    EXPECT_EQ(d.arcs[2].end, 90 * kDeg);  // straight across the axis: kept exactly

    ASSERT_EQ(d.points.size(), 1u);
    EXPECT_FLOAT_EQ(d.points[0].x, x0 + 7 * u);
    EXPECT_EQ(d.points[0].colour, 2);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].bytes, "\x93\xFA\x96\x7B");
    EXPECT_EQ(d.texts[0].style, 1);
}

// The file as readers of the format other than ours take it, by its byte offsets: a drawing at
// 1/100 with its grid origin moved, on A3. Their reading of a point is
// (X Ls / N - Ls / 2, Y Ls / N - Ss / 2) x the group's scale in real mm.
TEST_F(E_JwcWriteTest, WritesTheLayoutOtherReadersOfTheFormatExpect) {
    LX_set_scale(&Doc(), 1, 100);
    CKivPoint origin(12.5, -7.25);
    LX_set_original(&Doc(), &origin);
    Line({0, 0}, {10000, 5000});
    CKivCircle circle({1000, -500}, 250);
    LX_dbset_circle(&Doc(), &circle, 0);
    CKivPoint base(-2000, 1000);
    CKivStream ab("AB"), nihon("\x93\xFA\x96\x7B");  // "日本"
    LX_dbset_text(&Doc(), &base, &ab, 0);
    LX_dbset_text(&Doc(), &base, &nihon, 0);
    CKivPoint mark(3000, 2000);
    LX_dbset_mark(&Doc(), &mark, 0);
    LX_dbset_count(&Doc());
    SaveAs("layout.jwc");
    const std::string b = ReadBytes(folder_ / "layout.jwc");

    EXPECT_EQ(b.substr(0, 40), "jw_cad(c)data.......a.f.m...............");
    for (std::size_t end : {199, 399, 599, 799}) EXPECT_EQ(b[end], '\n') << end;
    const auto fields = [&](std::size_t at) {
        std::vector<std::string> out(1);
        for (std::size_t i = at; i < at + 199 && b[i] != '\0'; ++i) {
            if (b[i] == ',') out.emplace_back();
            else out.back().push_back(b[i]);
        }
        return out;
    };
    const std::vector<std::string> counts = fields(200);
    ASSERT_GE(counts.size(), 31u);
    EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], "1121");  // lines, arcs, texts, points
    EXPECT_EQ(counts[11], "3");                                          // A3
    const double n = std::stod(counts[30]);
    ASSERT_GT(n, 0);
    // The string block at 4000:0000; the offset half of the second pointer is its length:
    // "AB" and "日本" with a NUL each, and nothing more.
    const std::vector<std::string> pointers = fields(600);
    EXPECT_EQ(pointers[0], "4000:0000");
    EXPECT_EQ(pointers[1], "4000:0008");
    for (int g = 0; g < 16; ++g) EXPECT_EQ(F32(b, 1797 + 4 * g), 100.0f) << g;
    EXPECT_EQ(b.size(), 2421u + 22 + 32 + 2 * 24 + 8 + 12 + 2304);

    const double ls = 420, ss = 297, k = ls / n;
    const auto real = [&](std::size_t at) {
        return CKivPoint((F32(b, at) * k - ls / 2) * 100, (F32(b, at + 4) * k - ss / 2) * 100);
    };
    const std::size_t lines = 2421, arcs = lines + 22, texts = arcs + 32, block = texts + 48;
    EXPECT_POINT_NEAR(real(lines), CKivPoint(0, 0), 1e-6);
    EXPECT_POINT_NEAR(real(lines + 8), CKivPoint(10000, 5000), 1e-6);
    EXPECT_POINT_NEAR(real(arcs), circle.centre, 1e-6);
    EXPECT_NEAR(F32(b, arcs + 8) * k * 100, 250, 1e-6);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t text = texts + 24 * i;
        EXPECT_POINT_NEAR(real(text), base, 1e-6);
        EXPECT_EQ(b[text + 20], 1);  // style slot 1
        const std::uint32_t address = std::bit_cast<std::uint32_t>(F32(b, text + 16));
        EXPECT_EQ(std::string(b.c_str() + block + (address - 0x40000000)),
                  i == 0 ? ab.Str() : nihon.Str());
    }
    EXPECT_POINT_NEAR(real(block + 8), mark, 1e-6);
}

TEST_F(E_JwcWriteTest, LeavesNoSelectionAndWritesTheSameFileTwice) {
    CKivObject* line = Line({0, 0}, {10, 0});
    Line({5, 5}, {10, 10});
    LX_dbset_count(&Doc());
    LX_select_set(&Doc(), line);
    ASSERT_EQ(Selected(), 1);

    const JwcDrawing first = SaveAs("first.jwc");
    EXPECT_EQ(first.lines.size(), 2u);  // every element, not only the selected one
    EXPECT_EQ(Selected(), 0);
    SaveAs("second.jwc");
    EXPECT_EQ(ReadBytes(folder_ / "first.jwc"), ReadBytes(folder_ / "second.jwc"));
    EXPECT_EQ(Request().prompt, 1);
}

TEST_F(E_JwcWriteTest, AFailedSaveSaysSoAndLeavesNoFile) {
    Line({0, 0}, {10, 0});
    const std::filesystem::path path = folder_ / "missing" / "out.jwc";
    ChooseFile(path.string());
    ClickAt({0, 0});
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("out.jwc"), std::string::npos);
    EXPECT_EQ(Selected(), 0);

    // A file that is there stays whole when its replacement cannot be written.
    std::filesystem::create_directory(folder_ / "kept.jwc");
    ChooseFile((folder_ / "kept.jwc").string());
    ClickAt({0, 0});
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "kept.jwc"));
}

}  // namespace
