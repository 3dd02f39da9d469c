// The DXF reader run through the real engine: a click in a drawing, the file dialog answered
// with a file of the test's own, the elements read back from the drawing. Whole files, the
// entity shapes, the text style, the attributes put back afterwards, and broken files that
// must neither crash nor lose the one undo step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObText.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

constexpr std::uint32_t kAll = OB_MARK | OB_LINE | OB_CIRCLE | OB_ARC | OB_TEXT;

std::string Fixture(const char* name) { return std::string(KIV_DXF_DATA) + name; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An ENTITIES section of the lines given (code and value lines, LF ends) and the end of file.
std::string Entities(const std::string& lines) {
    return "0\nSECTION\n2\nENTITIES\n" + lines + "0\nENDSEC\n0\nEOF\n";
}

class E_DxfReadTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_DxfRead.so", 49403));
    }

    // Chooses the file in the dialog and clicks into the current drawing.
    void Import(const std::string& path) {
        ChooseFile(path);
        ClickAt({0, 0});
    }
    void ImportBytes(const std::string& bytes) {
        const std::string path = (folder_ / "in.dxf").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        Import(path);
    }

    CKivPoint Real(const CKivPoint& paper) { return Doc().ChangePoint(KIV_PAPER_TO_REAL, paper); }
    double Real(double paper) { return Doc().ChangeDouble(KIV_PAPER_TO_REAL, paper); }
};

TEST_F(E_DxfReadTest, ReadsEachEntityOntoTheLayerItsColourChooses) {
    EXPECT_EQ(Request().prompt, 1);
    EXPECT_EQ(Request().kind, static_cast<std::int32_t>(InputKind::Document));
    Import(Fixture("sample.dxf"));

    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_EQ(FileDialogs()[0].pattern, "*.DXF");
    EXPECT_FALSE(FileDialogs()[0].save);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(UndoSteps(), 1);

    // Colour 3 gives layer 3, -3 (switched off) as well, 9 gives 2, an unknown layer 0. The
    // block, its reference, the dimension and the unknown entity write nothing.
    const std::vector<const CKivObject*> all = Elements(kAll);
    ASSERT_EQ(all.size(), 5u);

    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_POINT_NEAR(lines[0].p1, CKivPoint(10, 20), 1e-9);
    EXPECT_POINT_NEAR(lines[0].p2, CKivPoint(30.5, -40.25), 1e-9);
    EXPECT_EQ(all[0]->GetLayer(), 3);

    const CKivCircle& circle = static_cast<const CKivObCircle*>(all[1])->GetCircle();
    EXPECT_POINT_NEAR(Real(circle.centre), CKivPoint(-5, 5), 1e-9);
    EXPECT_NEAR(Real(circle.radius), 2.5, 1e-9);
    EXPECT_EQ(all[1]->GetLayer(), 3);

    // 350 to 10 degrees: the 20-degree arc through 0.
    const CKivArc& arc = static_cast<const CKivObArc*>(all[2])->GetArc();
    EXPECT_POINT_NEAR(Real(arc.circle.centre), CKivPoint(100, 0), 1e-9);
    EXPECT_NEAR(Real(arc.circle.radius), 10, 1e-9);
    EXPECT_NEAR(arc.start.GetDeg(0), -10, 1e-9);
    EXPECT_NEAR(arc.end.GetDeg(0), 10, 1e-9);
    EXPECT_EQ(all[2]->GetLayer(), 2);

    EXPECT_POINT_NEAR(Real(static_cast<const CKivObMark*>(all[3])->GetPosition()),
                      CKivPoint(7, 8), 1e-9);
    EXPECT_EQ(all[3]->GetLayer(), 0);

    // CP932 as the file has it, trail byte 0x5C included; height 5 and width factor 0.8 at the
    // harness's scale 1:2.
    const auto* text = static_cast<const CKivObText*>(all[4]);
    EXPECT_EQ(text->GetStr().Str(), std::string("\x90\x7d\x96\xca\x95\x5c A"));
    EXPECT_POINT_NEAR(Real(text->GetPos()), CKivPoint(1, 2), 1e-9);
    EXPECT_NEAR(text->GetFont().height, 2.5, 1e-12);
    EXPECT_NEAR(text->GetFont().width, 1.0, 1e-12);
    EXPECT_NEAR(text->GetFont().angle.GetDeg(0), 30, 1e-12);
    EXPECT_EQ(all[4]->GetLayer(), 0);

    // The command stays for the next file; one undo takes a whole file back.
    Import(Fixture("sample.dxf"));
    EXPECT_EQ(Elements(kAll).size(), 10u);
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(Request().prompt, 1);
    Undo();
    EXPECT_EQ(Elements(kAll).size(), 5u);
}

TEST_F(E_DxfReadTest, JoinsPolylinesAndOutlinesIntoLines) {
    struct Case {
        const char* name;
        std::string entities;
        std::vector<CKivLine> want;
    };
    const std::string vertices =
        "0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n4\n20\n0\n0\nVERTEX\n10\n4\n20\n3\n";
    const auto polyline = [&](const char* flags) {
        return "0\nPOLYLINE\n66\n1\n70\n" + std::string(flags) + "\n" + vertices +
               "0\nSEQEND\n";
    };
    const std::string corners = "10\n0\n20\n0\n11\n4\n21\n0\n12\n4\n22\n3\n";
    const Case cases[] = {
        {"closed polyline", polyline("1"), {{{4, 0}, {0, 0}}, {{4, 3}, {4, 0}}, {{0, 0}, {4, 3}}}},
        {"open polyline", polyline("0"), {{{4, 0}, {0, 0}}, {{4, 3}, {4, 0}}}},
        {"closed with linetype generation", polyline("129"),
         {{{4, 0}, {0, 0}}, {{4, 3}, {4, 0}}}},
        // Without its SEQEND the polyline ends at the next entity, whose points stay its own.
        {"polyline without SEQEND", "0\nPOLYLINE\n70\n1\n" + vertices +
                                        "0\nLINE\n10\n9\n20\n9\n11\n8\n21\n8\n",
         {{{4, 0}, {0, 0}}, {{4, 3}, {4, 0}}, {{0, 0}, {4, 3}}, {{9, 9}, {8, 8}}}},
        {"triangular solid", "0\nSOLID\n" + corners + "13\n4\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 0}}}},
        {"four-cornered solid", "0\nSOLID\n" + corners + "13\n0\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 3}}, {{0, 3}, {0, 0}}}},
        {"trace", "0\nTRACE\n" + corners + "13\n4\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {4, 3}}, {{4, 3}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Lines().size();
        ImportBytes(Entities(c.entities));
        const std::vector<CKivLine> lines = Lines();
        ASSERT_EQ(lines.size() - before, c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_POINT_NEAR(lines[before + i].p1, c.want[i].p1, 1e-9);
            EXPECT_POINT_NEAR(lines[before + i].p2, c.want[i].p2, 1e-9);
        }
    }
    // No layer table: every entity on layer 0.
    for (const CKivObject* e : Elements(OB_LINE)) EXPECT_EQ(e->GetLayer(), 0);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_DxfReadTest, TextStyleIsInPaperMillimetres) {
    Doc().Paper.Scale = CKivScale(1, 100);
    ImportBytes(Entities("0\nTEXT\n10\n0\n20\n0\n40\n5\n1\nA\n"
                         "0\nTEXT\n10\n0\n20\n0\n1\nB\n"
                         "0\nATTRIB\n10\n0\n20\n0\n40\n2\n41\n3\n50\n-90\n1\nC\n"
                         "0\nTEXT\n10\n0\n20\n0\n40\n5\n"));  // no characters: nothing
    const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
    ASSERT_EQ(texts.size(), 3u);
    struct Want {
        double height, width, angle;
    } const want[] = {{0.05, 0.025, 0}, {0.01, 0.005, 0}, {0.02, 0.03, -90}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const CKivFont& font = static_cast<const CKivObText*>(texts[i])->GetFont();
        EXPECT_NEAR(font.height, want[i].height, 1e-12);
        EXPECT_NEAR(font.width, want[i].width, 1e-12);
        EXPECT_NEAR(font.angle.GetDeg(0), want[i].angle, 1e-12);
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_DxfReadTest, PutsTheCurrentAttributesBackAfterGoodAndBrokenFiles) {
    const std::string whole = ReadAll(Fixture("sample.dxf"));
    const std::string broken = whole.substr(0, whole.find("INSERT"));
    CKivFont font;
    font.height = 7;
    font.width = 3;
    Doc().Layer.WriteActive = 5;
    Doc().Style.LinePattern = 2;
    Doc().Style.ArrowType = CKivArrow(1, 2);
    Doc().Text.TextFont = font;
    for (const std::string* bytes : {&whole, &broken}) {
        ImportBytes(*bytes);
        EXPECT_EQ(Doc().Layer.WriteActive, 5);
        EXPECT_EQ(Doc().Style.LinePattern, 2);
        EXPECT_EQ(Doc().Style.ArrowType.start, 1);
        EXPECT_EQ(Doc().Style.ArrowType.end, 2);
        EXPECT_TRUE(Doc().Text.TextFont == font);
    }
}

// A file that breaks off before its EOF keeps what it wrote, beeps, and is one undo step: cut
// at every line of the sample.
TEST_F(E_DxfReadTest, KeepsWhatABrokenFileWroteAsOneUndoStep) {
    const std::string whole = ReadAll(Fixture("sample.dxf"));
    int imports = 0;
    for (std::size_t cut = whole.find('\n'); cut + 1 < whole.size();
         cut = whole.find('\n', cut + 1)) {
        SCOPED_TRACE(cut);
        const std::size_t before = Elements(kAll).size();
        ImportBytes(whole.substr(0, cut + 1));
        ++imports;
        EXPECT_EQ(Beeps(), imports);
        EXPECT_EQ(UndoSteps(), imports);
        EXPECT_LE(Elements(kAll).size() - before, 5u);
    }
    EXPECT_GT(imports, 100);

    // Cut inside the block reference, after the text: everything before it stays, together.
    const std::size_t before = Elements(kAll).size();
    ImportBytes(whole.substr(0, whole.find("INSERT")));
    EXPECT_EQ(Elements(kAll).size() - before, 5u);
    Undo();
    EXPECT_EQ(Elements(kAll).size(), before);
}

TEST_F(E_DxfReadTest, SurvivesDamagedFiles) {
    const std::string line = "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n";
    const std::string layers = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n";
    const std::string longText = std::string(3000, 'x') + "\x82\xa0";
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t elements;
        int beeps;
        int lineLayer = 0;  // of the last line written
    };
    const Case cases[] = {
        {"empty file", "", 0, 1},
        {"only the end", "0\nEOF\n", 0, 0},
        // An entity is written when the pair after it has been read.
        {"no end", "0\nSECTION\n2\nENTITIES\n" + line + line, 1, 1},
        {"odd line count", "0\nSECTION\n2\nENTITIES\n" + line + line + "0", 1, 1},
        {"section without ENDSEC", "0\nSECTION\n2\nENTITIES\n" + line + "0\nEOF\n", 1, 0},
        {"binary", std::string("\0\x01\xff\n\0\n\x82\n", 8), 0, 1},
        // The declared count is no measure of what follows.
        {"layer count at the limit",
         layers + "2147483647\n0\nLAYER\n2\nA\n62\n5\n0\nENDTAB\n0\nENDSEC\n" +
             Entities("0\nLINE\n8\nA\n"),
         1, 0, 5},
        {"more layers than declared",
         layers + "1\n0\nLAYER\n2\nA\n62\n1\n" + [] {
             std::string more;
             for (int i = 0; i < 20; ++i)
                 more += "0\nLAYER\n2\nL" + std::to_string(i) + "\n62\n" +
                         std::to_string(i % 6 + 1) + "\n";
             return more;
         }() + "0\nENDTAB\n0\nENDSEC\n" + Entities("0\nLINE\n8\nL9\n0\nLINE\n8\nL10\n"),
         2, 0, 0},
        {"negative layer count", layers + "-1\n0\nLAYER\n2\nA\n62\n5\n0\nENDTAB\n0\nENDSEC\n" +
                                     Entities("0\nLINE\n8\nA\n"),
         1, 0, 0},
        {"layer table without ENDTAB",
         layers + "2\n0\nLAYER\n2\nA\n62\n6\n0\nENDSEC\n" + Entities("0\nLINE\n8\nA\n"), 1, 0, 6},
        {"numbers that are none",
         Entities("0\nLINE\n10\nnan\n20\ninf\n11\n1e999\n21\n-0x10\n"
                  "99999999999999999999\nx\n62\n99999999999999\n"),
         1, 0},
        {"block without ENDBLK",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nENDSEC\n" + Entities(line), 1, 0},
        // An overlong line is cut, at a character boundary, and stays one line.
        {"overlong text", Entities("0\nTEXT\n1\n" + longText + "\n" + line), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Elements(kAll).size();
        const int beeps = Beeps();
        ImportBytes(c.bytes);
        const std::vector<const CKivObject*> all = Elements(kAll);
        EXPECT_EQ(all.size() - before, c.elements);
        EXPECT_EQ(Beeps() - beeps, c.beeps);
        if (c.elements > 0 && all.back()->GetId() == OB_LINE) {
            EXPECT_EQ(all.back()->GetLayer(), c.lineLayer);
        }
    }

    const std::vector<CKivLine> lines = Lines();
    EXPECT_POINT_NEAR(lines.back().p1, CKivPoint(1, 2), 1e-9);  // after the overlong text
    const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    const std::string cut = static_cast<const CKivObText*>(texts[0])->GetStr().Str();
    EXPECT_EQ(cut, std::string(1023, 'x'));
}

TEST_F(E_DxfReadTest, DoubleByteCharacterIsNotSplitAtTheCut) {
    const std::string text = std::string(1022, 'x') + "\x82\xa0" + "tail";
    ImportBytes(Entities("0\nTEXT\n1\n" + text + "\n"));
    const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<const CKivObText*>(texts[0])->GetStr().Str(), std::string(1022, 'x'));
}

TEST_F(E_DxfReadTest, BeepsWithoutWritingWhenNothingIsRead) {
    Cancel();  // at the only step
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(FileDialogs().empty());

    ChooseFile(std::nullopt);  // the dialog cancelled
    ClickAt({0, 0});
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(UndoSteps(), 0);

    // A file that cannot be opened is still closed as an (empty) step.
    Import((folder_ / "missing.dxf").string());
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 1);
}

// Paths are not limited to the 256 bytes of old systems.
TEST_F(E_DxfReadTest, ReadsAFileWithALongPath) {
    const std::filesystem::path folder = folder_ / std::string(200, 'a') / std::string(200, 'b');
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "long.dxf").string();
    std::filesystem::copy_file(Fixture("sample.dxf"), path);
    Import(path);
    EXPECT_EQ(Elements(kAll).size(), 5u);
    EXPECT_EQ(Beeps(), 0);
}

}  // namespace
