// The DXF reader run through the real engine: a click in a drawing, the file dialog answered
// with a file of the test's own, the elements read back from the drawing. Whole files, the
// entity shapes, the text style, the attributes put back afterwards, and broken files that
// must neither crash nor lose the one undo step.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivEllipse.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObText.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "platform/StringResources.h"
#include "platform/tests/KivFifoWatchdog.h"
#include "plugins/frame/tests/KivPluginHarness.h"
#include "plugins/standard/E_DxfRead/DxfReader.h"
#include "plugins/standard/E_DxfRead/tests/DxfTestStrings.h"

namespace {

constexpr std::uint32_t kAll = OB_MARK | OB_LINE | OB_CIRCLE | OB_ARC | OB_ELLIPSE | OB_TEXT;

using namespace dxf_test;

// A text of the table with its one number put in.
std::string Formatted(unsigned id, std::size_t number) {
    CKivStream text;
    text.Format(Res(id).c_str(), static_cast<int>(number));
    return text.Str();
}
// "Lines 3, arcs 1" in the message's words.
std::string Counted(const std::vector<std::pair<std::string, int>>& counts) {
    std::string list;
    for (const auto& [kind, count] : counts)
        list += (list.empty() ? "" : Res(kSeparator)) + kind + " " + std::to_string(count);
    return list;
}

// What one import may take in memory: 500 MB as the program is shipped. Sanitizers and an
// unoptimised build make it larger; there the bound only catches memory out of all proportion to
// the file, and the large drawings are kFewer times smaller, so that the tests stay quick.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr long kImportBytes = 500l << 20;
constexpr int kFewer = 1;
#else
constexpr long kImportBytes = 1000l << 20;
constexpr int kFewer = 4;
#endif

// How much an import raised the process's peak memory, in bytes.
template <class Import>
long PeakGrowth(Import&& import) {
    const auto peak = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<long>(usage.ru_maxrss) * 1024;
    };
    const long memory = peak();
    import();
    return peak() - memory;
}

// Speed is not measured against the clock, which the machine's load moves as much as the work
// does: an import is set beside another of known work in the same run, here one of a kPart-th of
// the size. A cost that grows with the size takes kPart times as long, one that grows with its
// square kPart squared; kLinear leaves room for what a loaded machine does to either. Each is
// the least processor time of up to kRounds rounds: other work on the machine only adds to it.
constexpr int kPart = 8;
constexpr double kLinear = 3 * kPart;
constexpr int kRounds = 5;

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// An ENTITIES section of the lines given (code and value lines, LF ends) and the end of file.
std::string Entities(const std::string& lines) {
    return "0\nSECTION\n2\nENTITIES\n" + lines + "0\nENDSEC\n0\nEOF\n";
}

// Entities as drafting programs write them: a recent version with handles and subclass markers,
// or R12 without.
class DxfWriter {
public:
    explicit DxfWriter(bool r2010) : r2010_(r2010) {}

    std::string Line(double x1, double y1, double x2, double y2, const char* layer = "0") {
        return Head("LINE", "AcDbLine", layer) + Xy(10, x1, y1) + Xy(11, x2, y2);
    }
    std::string Circle(double x, double y, double radius, const char* layer = "0") {
        return Head("CIRCLE", "AcDbCircle", layer) + Xy(10, x, y) + Group(40, radius);
    }
    std::string Arc(double x, double y, double radius, double start, double end,
                    const char* layer = "0") {
        return Head("ARC", "AcDbCircle", layer) + Xy(10, x, y) + Group(40, radius) +
               (r2010_ ? "100\nAcDbArc\n" : "") + Group(50, start) + Group(51, end);
    }
    // An INSERT; a MINSERT's groups come in more.
    std::string Insert(const char* block, double x, double y, double angle = 0,
                       const char* layer = "0", const std::string& more = "") {
        return Head("INSERT", "AcDbBlockReference", layer) + "2\n" + block + "\n" + Xy(10, x, y) +
               Group(50, angle) + more;
    }
    std::string Block(const char* name, const std::string& entities) {
        return Head("BLOCK", "AcDbBlockBegin", "0") + "2\n" + name + "\n70\n0\n" + Xy(10, 0, 0) +
               "3\n" + name + "\n" + entities + Head("ENDBLK", "AcDbBlockEnd", "0");
    }
    // The header, a layer table ("TREE" colour 3, "ROAD" colour 1), the blocks and the entities.
    std::string File(const std::string& blocks, const std::string& entities) {
        std::string file = std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") +
                           (r2010_ ? "AC1024" : "AC1009") + "\n0\nENDSEC\n" +
                           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n3\n";
        for (const char* layer : {"0\n62\n7", "TREE\n62\n3", "ROAD\n62\n1"})
            file += std::string("0\nLAYER\n2\n") + layer + "\n6\nCONTINUOUS\n";
        file += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
        return file + Entities(entities);
    }

private:
    std::string Head(const char* kind, const char* subclass, const char* layer) {
        std::string head = std::string("0\n") + kind + "\n";
        if (r2010_) {
            char handle[16];
            std::snprintf(handle, sizeof handle, "%X", ++handle_);
            head += std::string("5\n") + handle + "\n330\n1F\n100\nAcDbEntity\n";
        }
        head += std::string("8\n") + layer + "\n";
        if (r2010_) head += std::string("100\n") + subclass + "\n";
        return head;
    }
    static std::string Group(int code, double value) {
        return std::to_string(code) + "\n" + std::to_string(value) + "\n";
    }
    static std::string Xy(int code, double x, double y) {
        return Group(code, x) + Group(code + 10, y) + Group(code + 20, 0);
    }

    bool r2010_;
    unsigned handle_ = 0x100;
};

std::string Fixture(const char* name) { return std::string(KIV_DXF_DATA) + name; }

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

    // The processor time of an import. What it made is withdrawn rather than undone, so that no
    // later import pays for letting go of it.
    double ImportSeconds(const std::string& bytes) {
        const int history = Doc().HistoryCount();
        const int modified = Doc().IsModified();
        const double start = ProcessSeconds();
        ImportBytes(bytes);
        const double took = ProcessSeconds() - start;
        Doc().Withdraw(history, modified);
        return took;
    }
    // The import of bytes takes at most `times` as long as that of reference, in rounds of
    // both that end as soon as the least of each says so.
    void ExpectAtMostTimes(double times, const std::string& bytes, const std::string& reference) {
        // Memory the C library gives back to the system after one import the next takes again,
        // page by page, at a cost that depends on what the process did before and on what else
        // the machine runs, and only past what it kept: the larger import would pay more per
        // entity. It is kept while the rounds run, so that they measure the import's own work.
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        ImportSeconds(reference);  // lets go, untimed, of what an undo left for a redo
        double least = std::numeric_limits<double>::infinity(), leastReference = least;
        for (int round = 0; round < kRounds; ++round) {
            leastReference = std::min(leastReference, ImportSeconds(reference));
            least = std::min(least, ImportSeconds(bytes));
            if (least <= times * leastReference) return;
        }
        ADD_FAILURE() << "the import took " << least << " s of processor time, "
                      << least / leastReference << " times the " << leastReference
                      << " s of the one beside it (at most " << times << ")";
    }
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
    // block is drawn by its reference and by the dimension that names it; the unknown entity
    // writes nothing, and the message says so.
    const std::vector<const CKivObject*> all = Elements(kAll);
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              Res(kRead) + "\n" + Res(kMade) + " " +
                              Counted({{Res(kLines), 3}, {Res(kCircles), 1}, {Res(kArcs), 3},
                                       {Res(kPoints), 1}, {Res(kTexts), 1}}) +
                              "\n" + Res(kSkipped) + " LWPOLYLINE 1"});

    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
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
    EXPECT_EQ(Elements(kAll).size(), 18u);
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(Request().prompt, 1);
    Undo();
    EXPECT_EQ(Elements(kAll).size(), 9u);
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
        // Flag 128 is about line types only: the polyline is closed all the same.
        {"closed with linetype generation", polyline("129"),
         {{{4, 0}, {0, 0}}, {{4, 3}, {4, 0}}, {{0, 0}, {4, 3}}}},
        // Without its SEQEND the polyline ends at the next entity, whose points stay its own.
        {"polyline without SEQEND", "0\nPOLYLINE\n70\n1\n" + vertices +
                                        "0\nLINE\n10\n9\n20\n9\n11\n8\n21\n8\n",
         {{{4, 0}, {0, 0}}, {{4, 3}, {4, 0}}, {{0, 0}, {4, 3}}, {{9, 9}, {8, 8}}}},
        {"triangular solid", "0\nSOLID\n" + corners + "13\n4\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 0}}}},
        // Corners 1, 2, 4, 3 go round a four-cornered solid or trace, not 1, 2, 3, 4.
        {"four-cornered solid",
         "0\nSOLID\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n3\n13\n4\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 3}}, {{0, 3}, {0, 0}}}},
        {"four-cornered trace",
         "0\nTRACE\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n3\n13\n4\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 3}}, {{0, 3}, {0, 0}}}},
        {"triangular trace", "0\nTRACE\n" + corners + "13\n4\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 0}}}},
        {"3D face", "0\n3DFACE\n" + corners + "13\n0\n23\n3\n",
         {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 3}}, {{0, 3}, {0, 0}}}},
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

// A polyline of a block keeps its vertices until the block is drawn, at each reference.
TEST_F(E_DxfReadTest, DrawsAPolylineOfABlockAtEachReference) {
    ImportBytes("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nP\n0\nPOLYLINE\n66\n1\n70\n1\n"
                "0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n4\n20\n0\n0\nVERTEX\n10\n4\n20\n3\n"
                "0\nSEQEND\n0\nENDBLK\n0\nENDSEC\n" +
                Entities("0\nINSERT\n2\nP\n0\nINSERT\n2\nP\n10\n10\n"));
    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    for (const CKivPoint at : {CKivPoint(0, 0), CKivPoint(10, 0)}) {
        const std::size_t i = at.x == 0 ? 0 : 3;
        EXPECT_POINT_NEAR(lines[i].p1, at + CKivPoint(4, 0), 1e-9);
        EXPECT_POINT_NEAR(lines[i + 1].p1, at + CKivPoint(4, 3), 1e-9);
        EXPECT_POINT_NEAR(lines[i + 2].p1, at, 1e-9);  // closed: back to the first
        EXPECT_POINT_NEAR(lines[i + 2].p2, at + CKivPoint(4, 3), 1e-9);
    }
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
    const std::string whole = ReadBytes(Fixture("sample.dxf"));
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

// A file that breaks off before its EOF keeps what it wrote, beeps, and is one undo step, or
// none when it wrote nothing: cut at every line of the sample.
TEST_F(E_DxfReadTest, KeepsWhatABrokenFileWroteAsOneUndoStep) {
    const std::string whole = ReadBytes(Fixture("sample.dxf"));
    int imports = 0, steps = 0;
    for (std::size_t cut = whole.find('\n'); cut + 1 < whole.size();
         cut = whole.find('\n', cut + 1)) {
        SCOPED_TRACE(cut);
        const std::size_t before = Elements(kAll).size();
        ImportBytes(whole.substr(0, cut + 1));
        ++imports;
        if (Elements(kAll).size() > before) ++steps;
        EXPECT_EQ(Beeps(), imports);
        EXPECT_EQ(UndoSteps(), steps);
        EXPECT_LE(Elements(kAll).size() - before, 9u);
        const std::string& told = Messages().back();
        EXPECT_TRUE(told.starts_with(Res(kEndedEarly)) || told.starts_with(Res(kNotDxf))) << told;
    }
    EXPECT_GT(imports, 100);

    // Cut inside the block reference, after the text: everything before it stays, together,
    // and the message says the file ended early and what was made. (The LWPOLYLINE before the
    // cut is not counted: its end was never read.)
    const std::size_t before = Elements(kAll).size();
    ImportBytes(whole.substr(0, whole.find("INSERT")));
    EXPECT_EQ(Elements(kAll).size() - before, 5u);
    EXPECT_EQ(Messages().back(), Res(kEndedEarly) + "\n" + Res(kMade) + " " +
                                     Counted({{Res(kLines), 1}, {Res(kCircles), 1},
                                              {Res(kArcs), 1}, {Res(kPoints), 1},
                                              {Res(kTexts), 1}}));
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
        std::string told = std::string();  // the message's first line; empty: "read"
    };
    const Case cases[] = {
        {"empty file", "", 0, 1, 0, Res(kNotDxf)},
        {"only the end", "0\nEOF\n", 0, 0},
        {"text file", "Dear user,\nthis is no drawing.\n", 0, 1, 0, Res(kNotDxf)},
        {"numbers but no section", "1\n2\n3\n4\n", 0, 1, 0, Res(kNotDxf)},
        // An entity is written when the pair after it has been read.
        {"no end", "0\nSECTION\n2\nENTITIES\n" + line + line, 1, 1, 0, Res(kEndedEarly)},
        {"odd line count", "0\nSECTION\n2\nENTITIES\n" + line + line + "0", 1, 1, 0,
         Res(kEndedEarly)},
        {"section without ENDSEC", "0\nSECTION\n2\nENTITIES\n" + line + "0\nEOF\n", 1, 0},
        {"bytes", std::string("\0\x01\xff\n\0\n\x82\n", 8), 0, 1, 0, Res(kNotDxf)},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0\2HEADER\0", 40), 0,
         1, 0, Res(kBinary)},
        // Pairs out of step: what came before stays, the message names the line.
        {"code that is no number", Entities(line + line + "x\n1\n"), 1, 1, 0,
         [] {
             CKivStream stopped;
             stopped.Format(Res(kStopped).c_str(), 25);
             return stopped.Str();
         }()},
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
         Entities("0\nLINE\n10\nnan\n20\ninf\n11\n1e999\n21\n-0x10\n62\n99999999999999\n"), 1,
         0},
        // A scale that takes a point beyond the doubles: that shape is left out.
        {"scale beyond the doubles",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n10\n1e300\n0\nCIRCLE\n40\n1e300\n"
         "0\nENDBLK\n0\nENDSEC\n" + Entities("0\nINSERT\n2\nB\n41\n1e300\n42\n1e10\n"),
         0, 0},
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
        const std::string told = c.told.empty() ? Res(kRead) : c.told;
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back().substr(0, told.size()), told);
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

    // A file that cannot be opened is still closed as an (empty) step, and the user told which.
    // A pipe is refused at once, without waiting for a writer; a folder too.
    KivFifoWatchdog fifo((folder_ / "pipe.dxf").string());
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_directory(folder_ / "folder.dxf");
    int beeps = Beeps();
    for (const char* name : {"missing.dxf", "pipe.dxf", "folder.dxf"}) {
        SCOPED_TRACE(name);
        const std::string path = (folder_ / name).string();
        const std::size_t told = Messages().size();
        Import(path);
        EXPECT_EQ(Beeps(), ++beeps);
        ASSERT_EQ(Messages().size(), told + 1);
        EXPECT_EQ(Messages().back(), path + "\n" + Res(kCannotOpen));
        EXPECT_EQ(Request().prompt, 1);
    }
    EXPECT_EQ(fifo.Waits(), 0);
}

// Paths are not limited to the 256 bytes of old systems.
TEST_F(E_DxfReadTest, ReadsAFileWithALongPath) {
    const std::filesystem::path folder = folder_ / std::string(200, 'a') / std::string(200, 'b');
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "long.dxf").string();
    std::filesystem::copy_file(Fixture("sample.dxf"), path);
    Import(path);
    EXPECT_EQ(Elements(kAll).size(), 9u);
    EXPECT_EQ(Beeps(), 0);
}

// A window block with a sash block inside, referenced turned and stretched; a sash array; arcs
// of a block mirrored and stretched; blocks that refer to themselves, and a missing block.
TEST_F(E_DxfReadTest, DrawsBlockReferencesPlacedTurnedScaledAndRepeated) {
    Import(Fixture("blocks.dxf"));
    EXPECT_EQ(Beeps(), 0);
    const std::vector<CKivLine> lines = Lines();
    const std::vector<const CKivObject*> lineElements = Elements(OB_LINE);
    const CKivPoint turned = CKivAngle(30.0, 0)._1ji({10, 0});
    const struct {
        CKivLine line;
        int layer;
    } want[] = {
        // WINDOW (base 10, 10) at (100, 200), scale (2, 3), 90 degrees; the name matches
        // without regard to case. Its own line keeps its layer (FURN, colour 5); the sash's
        // line is on "0" and takes the layer of the reference that holds it (WALL, colour 3).
        {{{100, 200}, {100, 204}}, 5},
        {{{97, 200}, {97, 202}}, 3},
        // SASH three columns 10 apart, two rows 5 apart.
        {{{0, 0}, {1, 0}}, 3}, {{{10, 0}, {11, 0}}, 3}, {{{20, 0}, {21, 0}}, 3},
        {{{0, 5}, {1, 5}}, 3}, {{{10, 5}, {11, 5}}, 3}, {{{20, 5}, {21, 5}}, 3},
        // Turned by 30 degrees: the cells' spacing turns with it.
        {{{0, 50}, CKivPoint(0, 50) + CKivAngle(30.0, 0).Rotate()}, 0},
        {{CKivPoint(0, 50) + turned, CKivPoint(0, 50) + turned + CKivAngle(30.0, 0).Rotate()},
         0},
        // LOOP draws itself once; A draws B, whose reference back to A is refused.
        {{{0, 100}, {1, 101}}, 0},
        {{{0, 150}, {0, 151}}, 0},
    };
    ASSERT_EQ(lines.size(), std::size(want));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_POINT_NEAR(lines[i].p1, want[i].line.p1, 1e-9);
        EXPECT_POINT_NEAR(lines[i].p2, want[i].line.p2, 1e-9);
        EXPECT_EQ(lineElements[i]->GetLayer(), want[i].layer);
    }

    // ARCS mirrored (-1, 1): the quarter from 0 to 90 degrees becomes the one from 90 to 180.
    const std::vector<CKivArc> arcs = Arcs();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_POINT_NEAR(arcs[0].circle.centre, CKivPoint(0, -50), 1e-9);
    EXPECT_NEAR(arcs[0].circle.radius, 1, 1e-12);
    EXPECT_NEAR(arcs[0].start.GetDeg(0), 90, 1e-9);
    EXPECT_NEAR(arcs[0].end.GetDeg(0), 180, 1e-9);
    ASSERT_EQ(Circles().size(), 1u);
    EXPECT_POINT_NEAR(Circles()[0].centre, CKivPoint(0, -50), 1e-9);
    // ARCS stretched (2, 1), and (1, 2) turned by 30 degrees: ellipses, the arc a quarter of
    // one, its ends where the map takes the arc's.
    const std::vector<CKivEllipse> ellipses = Ellipses();
    ASSERT_EQ(ellipses.size(), 4u);
    for (const CKivEllipse& e : ellipses) {
        EXPECT_NEAR(std::max(e.oval.radii.x, e.oval.radii.y), 2, 1e-9);
        EXPECT_NEAR(std::min(e.oval.radii.x, e.oval.radii.y), 1, 1e-9);
    }
    EXPECT_POINT_NEAR(ellipses[0].oval.centre, CKivPoint(0, -100), 1e-9);
    EXPECT_POINT_NEAR(ellipses[0].SP(), CKivPoint(2, -100), 1e-9);
    EXPECT_POINT_NEAR(ellipses[0].EP(), CKivPoint(0, -99), 1e-9);
    EXPECT_TRUE(ellipses[1].start == ellipses[1].end);  // the whole oval
    EXPECT_POINT_NEAR(ellipses[2].SP(), CKivPoint(0, -150) + CKivAngle(30.0, 0).Rotate(), 1e-9);
    EXPECT_POINT_NEAR(ellipses[2].EP(), CKivPoint(0, -150) + CKivAngle(120.0, 0).Rotate() * 2,
                      1e-9);
    // The whole oval: its point in the direction of the turned y axis lies 2 out.
    const CKivOval& oval = ellipses[3].oval;
    EXPECT_POINT_NEAR(oval.AnglePoint(CKivAngle(120.0, 0) - oval.rotation),
                      CKivPoint(0, -150) + CKivAngle(120.0, 0).Rotate() * 2, 1e-9);

    EXPECT_EQ(Messages(), std::vector<std::string>{
                              Res(kRead) + "\n" + Res(kMade) + " " +
                              Counted({{Res(kLines), 12}, {Res(kCircles), 1}, {Res(kArcs), 1},
                                       {Res(kEllipses), 4}}) +
                              "\n" + Res(kSkipped) + " INSERT 3"});
}

// Nesting deeper than the limit is cut short and said so, with how many references it left out;
// the reading goes on with the next entity. An array of two million cells of an empty block spends
// the budget quickly, and the file's own line after it is still made.
TEST_F(E_DxfReadTest, StopsBlocksAtTheDepthAndTheBudget) {
    std::string blocks = "0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < 20; ++i) {
        blocks += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n10\n0\n20\n0\n" +
                  "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n" + "0\nINSERT\n2\nB" +
                  std::to_string(i + 1) + "\n10\n0\n20\n1\n0\nENDBLK\n";
    }
    blocks += "0\nBLOCK\n2\nEMPTY\n0\nENDBLK\n0\nBLOCK\n2\nHATCHED\n0\nHATCH\n0\nENDBLK\n"
              "0\nENDSEC\n";
    const std::string after = "0\nLINE\n10\n5\n20\n5\n11\n6\n21\n6\n";
    ImportBytes(blocks + Entities("0\nINSERT\n2\nB0\n10\n0\n20\n0\n" + after));
    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(DxfReader::kMaxDepth) + 1);
    EXPECT_POINT_NEAR(lines[DxfReader::kMaxDepth - 1].p1,
                      CKivPoint(0, DxfReader::kMaxDepth - 1), 1e-9);
    EXPECT_POINT_NEAR(lines.back().p1, CKivPoint(5, 5), 1e-9);
    // Only the depth is blamed: nothing was passed over, and the budget was not reached.
    EXPECT_EQ(Messages().back(), Res(kRead) + "\n" + Res(kMade) + " " +
                                     Counted({{Res(kLines), DxfReader::kMaxDepth + 1}}) + "\n" +
                                     Formatted(kTooDeep, 1));

    ImportBytes(blocks + Entities("0\nINSERT\n2\nEMPTY\n70\n2000\n71\n1000\n" + after));
    EXPECT_EQ(Lines().size(), lines.size() + 1);
    EXPECT_POINT_NEAR(Lines().back().p1, CKivPoint(5, 5), 1e-9);
    EXPECT_EQ(Messages().back(), Res(kRead) + "\n" + Res(kMade) + " " +
                                     Counted({{Res(kLines), 1}}) + "\n" +
                                     Formatted(kOverBudget, DxfReader::kReferenceWork) + "\n" +
                                     Res(kLeftOut) + " INSERT 1");
    EXPECT_EQ(Beeps(), 0);

    // A reference after the budget is spent is left out whole: what its block holds is not
    // counted as passed over.
    ImportBytes(blocks + Entities("0\nINSERT\n2\nEMPTY\n70\n2000\n71\n1000\n"
                                  "0\nINSERT\n2\nHATCHED\n" + after));
    EXPECT_EQ(Messages().back().find(Res(kSkipped)), std::string::npos) << Messages().back();
}

struct HeavyDrawing {
    const char* name;
    std::string bytes;
    std::size_t lines, circles, arcs;
    bool roadLast = false;  // the road lines of a site plan come last
};

// Each drawing also comes a part of its size: a part-th of its inserts, cells or vertices.
HeavyDrawing SitePlan(bool r2010, int part) {
    const int trees = 5000 / kFewer / part;
    DxfWriter w(r2010);
    std::string tree;
    for (int i = 0; i < 40; ++i)
        tree += w.Arc(0, 0, 2 + (i % 4) * 0.5, i * 9, i * 9 + 30, "TREE");
    for (int i = 0; i < 10; ++i) tree += w.Circle(0.3 * i, 0.2 * i, 0.4 + 0.1 * i, "TREE");
    for (int i = 0; i < 10; ++i) tree += w.Line(0, 0, 3 * (i % 3 - 1), 3 * (i / 3 - 1), "TREE");
    std::string plan;
    for (int i = 0; i < trees; ++i)
        plan += w.Insert("TREE", (i * 37) % 1000, (i * 91) % 1000, i % 360, "TREE");
    for (int i = 0; i < 600; ++i) plan += w.Line(i * 2, 0, i * 2 + 2, 5, "ROAD");
    return {r2010 ? "site plan, R2010" : "site plan, R12", w.File(w.Block("TREE", tree), plan),
            trees * 10u + 600, trees * 10u, trees * 40u, true};
}

HeavyDrawing SheetOfDetails(int part) {
    const int sheets = 100 / kFewer / part;
    DxfWriter w(true);
    std::string detail;
    for (int i = 0; i < 2000; ++i)
        detail += i % 10 == 0 ? w.Circle(i * 0.1, 0, 0.5) : w.Line(i * 0.1, 0, i * 0.1, 1 + i % 7);
    std::string sheet;
    for (int i = 0; i < sheets; ++i) sheet += w.Insert("DETAIL", (i % 10) * 300, (i / 10) * 300);
    return {"sheet of details", w.File(w.Block("DETAIL", detail), sheet), sheets * 1800u,
            sheets * 200u, 0};
}

HeavyDrawing ParkingArray(int part) {
    const int rows = 100 / kFewer / part;
    DxfWriter w(true);
    std::string car;
    for (int i = 0; i < 30; ++i) car += w.Line(0, i * 0.15, 1.8, i * 0.15);
    for (int i = 0; i < 10; ++i) car += w.Arc(0.9, 2.2, 0.9, i * 18, i * 18 + 18);
    // A MINSERT: 30 columns 2.5 apart, the rows 5 apart.
    const std::string array = "70\n30\n71\n" + std::to_string(rows) + "\n44\n2.5\n45\n5\n";
    return {"parking array", w.File(w.Block("CAR", car), w.Insert("CAR", 0, 0, 0, "0", array)),
            30u * rows * 30, 0, 30u * rows * 10};
}

// A million lines described by one array, the most a drawing holds that comes in whole.
HeavyDrawing MillionLines(int part) {
    DxfWriter w(false);
    const int million = 1000 / kFewer / part;
    return {"a million lines",
            w.File(w.Block("L", w.Line(0, 0, 1, 1)),
                   w.Insert("L", 0, 0, 0, "0",
                            "70\n1000\n71\n" + std::to_string(million) + "\n44\n2\n45\n2\n")),
            1000u * million, 0, 0};
}

HeavyDrawing Contour(int part) {
    const int vertices = 400000 / part;
    DxfWriter w(false);
    std::string contour = "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n";
    for (int i = 0; i < vertices; ++i)
        contour += "0\nVERTEX\n8\n0\n10\n" + std::to_string(i) + "\n20\n" +
                   std::to_string(i % 200) + "\n";
    contour += "0\nSEQEND\n";
    return {"contour", w.File("", contour), vertices - 1u, 0, 0};
}

struct HeavyCase {
    const char* name;  // of the test
    HeavyDrawing (*make)(int part);
};
// The test's name also stands for its parameter, which CTest shows beside it.
void PrintTo(const HeavyCase& c, std::ostream* os) { *os << c.name; }

// Each drawing is imported in a process of its own, so that the peak memory measured is its own.
class E_DxfReadHeavyTest : public E_DxfReadTest, public testing::WithParamInterface<HeavyCase> {};

// What a drafter imports: a site plan of thousands of inserts of a tree block followed by the
// road lines (a recent file with subclass markers and handles, and an R12 file without), a sheet
// of inserts of a large detail block, a parking array of a car block (one MINSERT), and a survey
// contour of a POLYLINE of several hundred thousand vertices written in the entities; and a
// million lines placed by one array. Each comes in whole, within the memory one import may take,
// with a report of success, and at a cost that grows no faster than the drawing.
TEST_P(E_DxfReadHeavyTest, ReadsBlockHeavyDrawingsWhole) {
    const HeavyDrawing c = GetParam().make(1);
    SCOPED_TRACE(c.name);
    const std::size_t before = Elements(kAll).size();
    EXPECT_LT(PeakGrowth([&] { ImportBytes(c.bytes); }), kImportBytes);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Elements(OB_LINE).size(), c.lines);
    EXPECT_EQ(Elements(OB_CIRCLE).size(), c.circles);
    EXPECT_EQ(Elements(OB_ARC).size(), c.arcs);
    EXPECT_EQ(Elements(kAll).size() - before, c.lines + c.circles + c.arcs);
    const std::string& told = Messages().back();
    // What was made, and nothing more to say.
    EXPECT_EQ(told.find('\n', told.find('\n') + 1), std::string::npos) << told;
    if (c.roadLast) {
        const std::vector<CKivLine> lines = Lines();
        EXPECT_POINT_NEAR(lines.back().p1, CKivPoint(1198, 0), 1e-9);
        EXPECT_EQ(Elements(OB_LINE).back()->GetLayer(), 1);  // ROAD, colour 1
    }
    Undo();
    EXPECT_EQ(Elements(kAll).size(), before);
    ExpectAtMostTimes(kLinear, c.bytes, GetParam().make(kPart).bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, E_DxfReadHeavyTest,
    testing::Values(HeavyCase{"SitePlanR2010", [](int part) { return SitePlan(true, part); }},
                    HeavyCase{"SitePlanR12", [](int part) { return SitePlan(false, part); }},
                    HeavyCase{"SheetOfDetails", SheetOfDetails},
                    HeavyCase{"ParkingArray", ParkingArray},
                    HeavyCase{"MillionLines", MillionLines}, HeavyCase{"Contour", Contour}),
    [](const testing::TestParamInfo<HeavyCase>& info) { return std::string(info.param.name); });

struct BudgetCase {
    const char* name;
    bool emptyTexts;  // the block's lines are followed by texts without characters
    std::size_t padding;
};
void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

// Each case in a process of its own, so that the peak memory measured is its own.
class E_DxfReadBudgetTest : public E_DxfReadTest, public testing::WithParamInterface<BudgetCase> {};

// A file that asks references for far more than the budget: they make no more than the budget
// covers, whatever bytes the file holds besides (a long comment, a large array of groups of an
// entity passed over: padding a file to 16 MB buys nothing); the plain entities after them are
// still made, and the report names the budget and what it left out. It costs little more than a
// file without padding that asks for no more than the budget covers.
TEST_P(E_DxfReadBudgetTest, ReferencesSpendAFixedBudgetThatBytesDoNotBuy) {
    const auto file = [](const std::string& block, std::size_t padding, std::size_t columns,
                         std::size_t rows) {
        std::string bytes = "999\n" + std::string(padding / 2, 'x') + "\n";
        bytes += "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n" + block + "0\nENDBLK\n0\nENDSEC\n";
        std::string groups;
        groups.reserve(padding / 2 + 16);
        while (groups.size() < padding / 2) groups += "1071\n0\n";
        return bytes + Entities("0\nXPAD\n" + groups + "0\nINSERT\n2\nB\n70\n" +
                                std::to_string(columns) + "\n71\n" + std::to_string(rows) +
                                "\n44\n10\n45\n10\n" +
                                "0\nLINE\n10\n-1\n20\n-1\n11\n-2\n21\n-2\n0\nINSERT\n2\nB\n" +
                                "0\nLINE\n10\n-3\n20\n-3\n11\n-4\n21\n-4\n");
    };
    // Each line of the block spends one, and each text without characters one: it makes
    // nothing. Under sanitizers the texts spend most of the budget, quickly.
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += "0\nLINE\n10\n" + std::to_string(i) + "\n11\n1\n21\n1\n";
    const std::string empty = "0\nTEXT\n";
    std::string mostlyEmpty = lines;
    for (int i = 0; i < 1000; ++i) mostlyEmpty += empty;
    const struct {
        const char* name;
        std::string block;
        std::size_t padding;
    } c = {GetParam().name, GetParam().emptyTexts ? mostlyEmpty : lines, GetParam().padding};
    SCOPED_TRACE(c.name);
    const std::size_t before = Elements(kAll).size();
    const std::string bytes = file(c.block, c.padding, 30000, 30000);
    EXPECT_LT(PeakGrowth([&] { ImportBytes(bytes); }), kImportBytes);
    EXPECT_EQ(Beeps(), 0);
    // Whole cells while the budget lasts; the cell that does not fit makes what fits of it.
    const std::size_t perCell = 8 + (c.block.size() - lines.size()) / empty.size();
    const std::size_t cells = DxfReader::kReferenceWork / perCell;
    const std::size_t rest = DxfReader::kReferenceWork - cells * perCell;
    const std::size_t made = cells * 8 + std::min<std::size_t>(8, rest);
    EXPECT_EQ(Elements(kAll).size() - before, made + 2);
    // The two plain lines after the array are made; the reference between them is not.
    const std::vector<CKivLine> all = Lines();
    ASSERT_GE(all.size(), 2u);
    EXPECT_POINT_NEAR(all[all.size() - 2].p1, CKivPoint(-1, -1), 1e-9);
    EXPECT_POINT_NEAR(all.back().p1, CKivPoint(-3, -3), 1e-9);
    const std::string& told = Messages().back();
    EXPECT_NE(told.find(Formatted(kOverBudget, DxfReader::kReferenceWork) + "\n" +
                        Res(kLeftOut) + " INSERT 2"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find(Res(kSkipped) + " XPAD 1"), std::string::npos) << told;
    Undo();
    EXPECT_EQ(Elements(kAll).size(), before);
    // The padding and the cells the budget no longer covers cost little beside what is made.
    ExpectAtMostTimes(kPart, bytes, file(c.block, 0, cells, 1));
}

const BudgetCase kBudgetCases[] = {
    {"LinesAndEmptyTexts", true, 0},
    {"LinesAndEmptyTextsPadded", true, 1u << 20},
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    // A million lines, the most a file makes through references, also behind 16 MB of padding.
    {"Lines", false, 0},
    {"LinesPaddedTo16MB", false, 16u << 20},
#endif
};
INSTANTIATE_TEST_SUITE_P(
    Files, E_DxfReadBudgetTest, testing::ValuesIn(kBudgetCases),
    [](const testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

// A circle or an arc on a tilted plane is an ellipse, which costs as many lines as
// kEllipseWork: the file's own spend the budget as well, while its lines stay free.
TEST_F(E_DxfReadTest, EllipsesSpendTheBudgetToo) {
    // Cells of an empty block leave the work of five ellipses.
    std::string circles;
    for (int i = 0; i < 8; ++i)
        circles += "0\nCIRCLE\n10\n" + std::to_string(i) + "\n40\n1\n210\n0.6\n230\n0.8\n";
    ImportBytes("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nEMPTY\n0\nENDBLK\n0\nENDSEC\n" +
                Entities("0\nINSERT\n2\nEMPTY\n70\n" +
                         std::to_string(DxfReader::kReferenceWork - 5 * DxfReader::kEllipseWork) +
                         "\n" + circles + "0\nARC\n40\n1\n51\n90\n210\n0.6\n230\n0.8\n" +
                         "0\nLINE\n10\n7\n20\n7\n"));
    EXPECT_EQ(Elements(OB_ELLIPSE).size(), 5u);
    EXPECT_EQ(Elements(kAll).size(), 6u);
    EXPECT_POINT_NEAR(Lines().back().p1, CKivPoint(7, 7), 1e-9);
    EXPECT_NE(Messages().back().find(Res(kLeftOut) + " " + Counted({{"CIRCLE", 3}, {"ARC", 1}})),
              std::string::npos)
        << Messages().back();
}

// A few bytes that ask for a lot of work through references are bounded by the budget; many
// layers are looked up by name without a scan of the table per entity; a file of many kinds of
// unknown entities gets a report a screen high, quickly: the ten most frequent kinds and how
// many more. Either file costs no more per entity than one of a part of its entities.
TEST_F(E_DxfReadTest, AFewBytesCannotOutrunTheImportBudget) {
    // n layers and as many points on the last of them.
    const auto layered = [](int n) {
        std::string layers =
            "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n" + std::to_string(n) + "\n";
        std::string points;
        const std::string last = std::to_string(n - 1);
        for (int i = 0; i < n; ++i) {
            layers += "0\nLAYER\n2\nL" + std::to_string(i) + "\n62\n" +
                      std::to_string(i % 7 + 1) + "\n";
            points += "0\nPOINT\n8\nL" + last + "\n10\n" + std::to_string(i) + "\n20\n0\n";
        }
        return layers + "0\nENDTAB\n0\nENDSEC\n" + Entities(points);
    };
    // n entities of as many kinds, and a few of the kinds more than once.
    const auto unknown = [](int n) {
        std::string kinds;
        for (int i = 0; i < n; ++i) kinds += "0\nK" + std::to_string(i) + "\n";
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k <= i; ++k) kinds += "0\nK" + std::to_string(i) + "\n";
        return Entities(kinds);
    };

    const std::size_t before = Elements(kAll).size();
    const std::string points = layered(100000);
    EXPECT_LT(PeakGrowth([&] { ImportBytes(points); }), kImportBytes);
    const std::vector<const CKivObject*> made = Elements(kAll);
    EXPECT_EQ(made.size() - before, 100000u);
    EXPECT_EQ(made.back()->GetLayer(), 5);  // colour 5, of L99999

    const std::string kinds = unknown(100000);
    ImportBytes(kinds);
    const std::string told = Messages().back();
    EXPECT_LT(std::count(told.begin(), told.end(), '\n'), 40);
    EXPECT_LT(told.size(), 1000u);
    // K11 is there 13 times, K2 four, and K0 and K1 of the 100,000 kinds seen once come first.
    EXPECT_EQ(told, Res(kRead) + "\n" + Res(kNothingMade) + "\n" + Res(kSkipped) + " " +
                        Counted({{"K11", 13}, {"K10", 12}, {"K9", 11}, {"K8", 10}, {"K7", 9},
                                 {"K6", 8}, {"K5", 7}, {"K4", 6}, {"K3", 5}, {"K2", 4}}) +
                        Res(kSeparator) + Formatted(kMoreKinds, 99990));

    ExpectAtMostTimes(kLinear, points, layered(100000 / kPart));
    ExpectAtMostTimes(kLinear, kinds, unknown(100000 / kPart));
}

// Blocks keep what a real drawing's blocks hold, and no more memory than their bound: a block
// beyond it loses its entities, the report says how many, and the reading goes on. Filling the
// memory costs no more per entity than filling a part of it.
TEST_F(E_DxfReadTest, KeepsBlocksWithinTheirMemory) {
    // Bare lines, the fewest bytes a kept entity takes.
    const std::size_t fit = DxfReader::kMaxBlockBytes / (sizeof(DxfEntity) + 4);
    const auto file = [](std::size_t lines) {
        std::string big;
        big.reserve(lines * 7 + 64);
        for (std::size_t i = 0; i < lines; ++i) big += "0\nLINE\n";
        return "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nSMALL\n0\nLINE\n11\n1\n0\nENDBLK\n"
               "0\nBLOCK\n2\nBIG\n" + big +
               "0\nENDBLK\n0\nBLOCK\n2\nLATE\n0\nLINE\n11\n2\n0\nENDBLK\n0\nENDSEC\n" +
               Entities("0\nINSERT\n2\nSMALL\n0\nINSERT\n2\nLATE\n0\nLINE\n11\n3\n");
    };
    const std::string bytes = file(fit);
    const std::size_t before = Elements(kAll).size();
    EXPECT_LT(PeakGrowth([&] { ImportBytes(bytes); }), kImportBytes);
    // SMALL is drawn, LATE found no room, the plain line is made.
    const std::vector<CKivLine> lines = Lines();
    EXPECT_EQ(Elements(kAll).size() - before, 2u);
    EXPECT_POINT_NEAR(lines[lines.size() - 2].p2, CKivPoint(1, 0), 1e-9);
    EXPECT_POINT_NEAR(lines.back().p2, CKivPoint(3, 0), 1e-9);
    const std::string& told = Messages().back();
    const std::string notKept = Res(kNotKept);
    const std::string said = told.substr(told.rfind('\n') + 1);
    EXPECT_EQ(said.substr(0, notKept.find("%d")), notKept.substr(0, notKept.find("%d"))) << told;
    EXPECT_NE(told.find(Res(kSkipped) + " INSERT 1"), std::string::npos) << told;
    EXPECT_EQ(told.find(Res(kLeftOut)), std::string::npos) << told;
    ExpectAtMostTimes(kLinear, bytes, file(fit / kPart));
}

// A large block followed by many small ones: the large one is held once while the others are
// added, not copied each time the list of blocks grows.
TEST_F(E_DxfReadTest, HoldsALargeBlockOnceWhileMoreFollow) {
    const std::size_t lines = DxfReader::kMaxBlockBytes / 2 / (sizeof(DxfEntity) + 4);
    std::string bytes = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nBIG\n";
    bytes.reserve(lines * 7 + 20000 * 24);
    for (std::size_t i = 0; i < lines; ++i) bytes += "0\nLINE\n";
    bytes += "0\nENDBLK\n";
    for (int i = 0; i < 10000; ++i) bytes += "0\nBLOCK\n2\nS" + std::to_string(i) + "\n0\nENDBLK\n";
    bytes += "0\nENDSEC\n0\nEOF\n";
    const long grown = PeakGrowth([&] { ImportBytes(bytes); });
    // Each kept line is an allocation of its own, which the sanitizers pad to nearly twice its
    // size; a copy of the block per growth of the list takes twice as much as the block, and
    // under the sanitizers, which hold freed memory back, five times as much.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    constexpr long kPadded = 3;
#else
    constexpr long kPadded = 6;
#endif
    const long kept = static_cast<long>(lines * (sizeof(DxfEntity) + 4));
    EXPECT_LT(grown, kept * kPadded / 2)
        << grown / (1 << 20) << " MB for " << kept / (1 << 20) << " MB kept";
}

// Old Macintosh files end their lines with CR alone; a file put together from several sources
// mixes the ends.
TEST_F(E_DxfReadTest, ReadsEveryKindOfLineEnd) {
    const std::string lf =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n"
        "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n0\nENDSEC\n" +
        Entities("0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n0\nINSERT\n2\nB\n10\n5\n20\n5\n"
                 "0\nTEXT\n10\n0\n20\n0\n1\nAB\n");
    const struct {
        const char* name;
        std::vector<std::string> ends;  // taken in turn
    } cases[] = {{"CR", {"\r"}}, {"CR LF", {"\r\n"}}, {"mixed", {"\r", "\r\n", "\n", "\r"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        std::size_t n = 0;
        for (char ch : lf) bytes += ch == '\n' ? c.ends[n++ % c.ends.size()] : std::string(1, ch);
        const std::size_t before = Lines().size();
        const int beeps = Beeps();
        ImportBytes(bytes);
        EXPECT_EQ(Beeps(), beeps);
        EXPECT_EQ(Messages().back().substr(0, Res(kRead).size()), Res(kRead));
        const std::vector<CKivLine> lines = Lines();
        ASSERT_EQ(lines.size(), before + 2);
        EXPECT_POINT_NEAR(lines[before].p1, CKivPoint(1, 2), 1e-9);
        EXPECT_POINT_NEAR(lines[before].p2, CKivPoint(3, 4), 1e-9);
        EXPECT_POINT_NEAR(lines[before + 1].p1, CKivPoint(5, 5), 1e-9);
        EXPECT_POINT_NEAR(lines[before + 1].p2, CKivPoint(6, 5), 1e-9);
        const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(static_cast<const CKivObText*>(texts.back())->GetStr().Str(), "AB");
    }
}

// A dimension is drawn as its anonymous block: lines, solid arrowheads, the centred value.
TEST_F(E_DxfReadTest, DrawsADimensionAsItsBlock) {
    Import(Fixture("dimension.dxf"));
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Lines().size(), 3u + 2 * 3);
    const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    const auto* text = static_cast<const CKivObText*>(texts[0]);
    EXPECT_EQ(text->GetStr().Str(), "100");
    EXPECT_EQ(text->GetFont().basePos, 1);  // centred on its alignment point
    EXPECT_POINT_NEAR(Real(text->GetPos()), CKivPoint(50, 11), 1e-9);
    EXPECT_EQ(Elements(OB_MARK).size(), 1u);
    for (const CKivObject* e : Elements(OB_LINE)) EXPECT_EQ(e->GetLayer(), 2);
}

// Seen from below (extrusion 0, 0, -1) x runs the other way; a tilted plane turns a circle into
// an ellipse; a four-cornered solid is its outline; ARC_DIMENSION is no ARC.
TEST_F(E_DxfReadTest, PlacesEntitiesByTheirExtrusion) {
    Import(Fixture("extrusion.dxf"));
    EXPECT_EQ(Beeps(), 0);
    const std::vector<CKivArc> arcs = Arcs();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_POINT_NEAR(arcs[0].circle.centre, CKivPoint(-10, 5), 1e-9);
    EXPECT_NEAR(arcs[0].circle.radius, 2, 1e-12);
    EXPECT_NEAR(arcs[0].start.GetDeg(0), 90, 1e-9);
    EXPECT_NEAR(arcs[0].end.GetDeg(0), 180, 1e-9);
    ASSERT_EQ(Circles().size(), 1u);
    EXPECT_POINT_NEAR(Circles()[0].centre, CKivPoint(-10, 5), 1e-9);
    const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_POINT_NEAR(Real(static_cast<const CKivObText*>(texts[0])->GetPos()),
                      CKivPoint(-10, 5), 1e-9);
    EXPECT_NEAR(static_cast<const CKivObText*>(texts[0])->GetFont().angle.GetDeg(0), 180, 1e-9);
    // The normal (0, -0.6, 0.8) at elevation 5: the centre lies 3 below, y shrinks to 0.8.
    const std::vector<CKivEllipse> ellipses = Ellipses();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_POINT_NEAR(ellipses[0].oval.centre, CKivPoint(0, -3), 1e-9);
    EXPECT_POINT_NEAR(ellipses[0].oval.radii, CKivPoint(1, 0.8), 1e-9);

    const std::vector<CKivLine> lines = Lines();
    const CKivLine outline[] = {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 3}},
                                {{0, 3}, {0, 0}}};
    ASSERT_EQ(lines.size(), std::size(outline));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_POINT_NEAR(lines[i].p1, outline[i].p1, 1e-9);
        EXPECT_POINT_NEAR(lines[i].p2, outline[i].p2, 1e-9);
    }
    EXPECT_NE(Messages().back().find(Res(kSkipped) + " ARC_DIMENSION 1"), std::string::npos);
}

// Texts follow the file's code page: UTF-8 from AC1021 on, CP932 before, "\U+" escapes decoded
// in both; what CP932 cannot hold (an emoji, a lone surrogate) is a visible '?'.
TEST_F(E_DxfReadTest, TextsFollowTheFilesCodePage) {
    Import(Fixture("utf8.dxf"));
    Import(Fixture("escapes.dxf"));
    std::vector<std::string> got;
    for (const CKivObject* e : Elements(OB_TEXT))
        got.push_back(static_cast<const CKivObText*>(e)->GetStr().Str());
    EXPECT_EQ(got, (std::vector<std::string>{
                       "\x93\xfa\x96\x7b\x8c\xea 15\x81\x8b",         // 日本語 15°
                       "\x87\x40 \x83\xd3" "20 ?",                     // ① φ20 and an emoji
                       "\x95\x5c\x87\x40\x81\x7dx?\\U+12",             // 表①±x, then escapes
                   }));                                                 // that are none
    EXPECT_EQ(Beeps(), 0);
}

// Written by the program's DXF export and read back by this command into a drawing of the same
// scale (1:100) and grid origin, every element returns to its place.
TEST_F(E_DxfReadTest, ReadsBackWhatTheExportWrote) {
    const auto prepare = [](CKivDoc& d) {
        d.Paper.Scale = CKivScale(1, 100);
        d.Grid.Origin = CKivPoint(13.25, -7.5);
    };
    prepare(Doc());
    CKivDoc* source = &Doc();
    CKivLine line({1234.5, -678.25}, {-10, 1e-3});
    CKivCircle circle({500, 500}, 123.456);
    CKivArc arc(CKivCircle({-300, 200}, 75), CKivAngle(-30.0, 0), CKivAngle(120.0, 0));
    CKivPoint mark(42, 4.2);
    CKivFont font;
    font.height = 3.5;
    font.width = 1.75;
    font.spacing = 0;
    font.angle = CKivAngle(30.0, 0);
    font.basePos = 4;
    CKivPoint at(777.7, -333.3);
    CKivStream words("\x90\x7d\x96\xca\x95\x5c A");
    LX_dbset_line(source, &line, 0);
    LX_dbset_circle(source, &circle, 0);
    LX_dbset_arc(source, &arc, 0);
    LX_dbset_mark(source, &mark, 0);
    LX_set_text_font(source, &font);
    LX_dbset_text(source, &at, &words, 0);
    LX_dbset_count(source);
    const std::string path = (folder_ / "round.dxf").string();
    ASSERT_EQ(LX_save_DXF(path.c_str(), source), 0);

    OpenSecondDrawing();
    prepare(Doc(1));
    Use(1);
    Import(path);
    EXPECT_EQ(Beeps(), 0);
    ASSERT_EQ(Elements(kAll, 1).size(), Elements(kAll, 0).size());
    ASSERT_EQ(Lines(1).size(), 1u);
    EXPECT_POINT_NEAR(Lines(1)[0].p1, line.p1, 1e-6);
    EXPECT_POINT_NEAR(Lines(1)[0].p2, line.p2, 1e-6);
    ASSERT_EQ(Circles(1).size(), 1u);
    EXPECT_POINT_NEAR(Circles(1)[0].centre, circle.centre, 1e-6);
    EXPECT_NEAR(Circles(1)[0].radius, circle.radius, 1e-6);
    ASSERT_EQ(Arcs(1).size(), 1u);
    EXPECT_POINT_NEAR(Arcs(1)[0].circle.centre, arc.circle.centre, 1e-6);
    EXPECT_NEAR(Arcs(1)[0].circle.radius, arc.circle.radius, 1e-6);
    EXPECT_NEAR(Arcs(1)[0].start.GetDeg(0), -30, 1e-6);
    EXPECT_NEAR(Arcs(1)[0].end.GetDeg(0), 120, 1e-6);
    const std::vector<const CKivObject*> marks = Elements(OB_MARK, 1);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_POINT_NEAR(Doc(1).ChangePoint(KIV_PAPER_TO_REAL,
                                         static_cast<const CKivObMark*>(marks[0])->GetPosition()),
                      mark, 1e-6);
    const std::vector<const CKivObject*> texts = Elements(OB_TEXT, 1);
    ASSERT_EQ(texts.size(), 1u);
    const auto* text = static_cast<const CKivObText*>(texts[0]);
    const auto* original = static_cast<const CKivObText*>(Elements(OB_TEXT, 0)[0]);
    EXPECT_EQ(text->GetStr().Str(), words.Str());
    EXPECT_POINT_NEAR(text->GetPos(), original->GetPos(), 1e-6);
    EXPECT_NEAR(text->GetFont().height, original->GetFont().height, 1e-6);
    EXPECT_NEAR(text->GetFont().width, original->GetFont().width, 1e-6);
    EXPECT_NEAR(text->GetFont().angle.GetDeg(0), 30, 1e-6);
    EXPECT_EQ(text->GetFont().basePos, 4);
}

// A POLYLINE of the given flags and vertices ("x y bulge" each) and its SEQEND.
std::string Polyline(int flags, const std::vector<std::array<double, 3>>& vertices) {
    std::string bytes = "0\nPOLYLINE\n66\n1\n70\n" + std::to_string(flags) + "\n";
    for (const auto& [x, y, bulge] : vertices) {
        bytes += "0\nVERTEX\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n";
        char written[32];
        std::snprintf(written, sizeof written, "%.17g", bulge);
        if (bulge != 0) bytes += std::string("42\n") + written + "\n";
    }
    return bytes + "0\nSEQEND\n";
}

// The difference of two directions, in (-180, 180].
double Turn(double from, double to) { return -std::remainder(from - to, 360.0); }

// A bulge makes its segment an arc: counter-clockwise from the vertex that has it when positive,
// clockwise when negative, for the closing segment too, and in a block as in the drawing; the
// segments without one stay straight.
TEST_F(E_DxfReadTest, BulgesMakeArcs) {
    struct Arc {
        CKivPoint centre;
        double radius, start, end;
    };
    struct Case {
        const char* name;
        std::string entities;
        std::vector<Arc> want;
        std::size_t lines;
    };
    const double quarter = std::tan(std::numbers::pi / 8);
    const std::string circle = Polyline(1, {{0, 0, 1}, {4, 0, 1}});
    const Case cases[] = {
        {"half circle below", Polyline(0, {{0, 0, 1}, {4, 0, 0}}), {{{2, 0}, 2, 180, 0}}, 0},
        {"clockwise: above", Polyline(0, {{0, 0, -1}, {4, 0, 0}}), {{{2, 0}, 2, 0, 180}}, 0},
        {"quarter", Polyline(0, {{0, 0, quarter}, {1, 1, 0}}), {{{0, 1}, 1, -90, 0}}, 0},
        {"line then arc", Polyline(0, {{0, 0, 0}, {0, 2, -quarter}, {1, 3, 0}}),
         {{{1, 2}, 1, 90, 180}}, 1},
        {"circle of two, closed", circle, {{{2, 0}, 2, 180, 0}, {{2, 0}, 2, 0, 180}}, 0},
        {"in a block",
         "0\nINSERT\n2\nB\n10\n10\n20\n0\n",
         {{{12, 0}, 2, 180, 0}, {{12, 0}, 2, 0, 180}}, 0},
    };
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n" + circle +
                               "0\nENDBLK\n0\nENDSEC\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t lines = Lines().size(), arcs = Arcs().size();
        ImportBytes(blocks + Entities(c.entities));
        EXPECT_EQ(Lines().size() - lines, c.lines);
        const std::vector<CKivArc> made = Arcs();
        ASSERT_EQ(made.size() - arcs, c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            const CKivArc& arc = made[arcs + i];
            EXPECT_POINT_NEAR(arc.circle.centre, c.want[i].centre, 1e-9);
            EXPECT_NEAR(arc.circle.radius, c.want[i].radius, 1e-9);
            EXPECT_NEAR(Turn(arc.start.GetDeg(0), c.want[i].start), 0, 1e-7);
            EXPECT_NEAR(Turn(arc.end.GetDeg(0), c.want[i].end), 0, 1e-7);
        }
    }
    EXPECT_EQ(Beeps(), 0);
}

// A polyface mesh is its faces' visible edges, each once; a polygon mesh the grid of its M x N
// vertices, closed in either direction by its flags. No edge runs to a face record's origin.
TEST_F(E_DxfReadTest, MeshesAreTheirEdges) {
    const auto vertex = [](double x, double y, int flags) {
        return "0\nVERTEX\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
               "\n30\n0\n70\n" + std::to_string(flags) + "\n";
    };
    // The corners of a square, 10 to 14, then its faces (numbers of corners, from 1).
    const auto polyface = [&](std::vector<std::array<int, 4>> faces) {
        std::string bytes = "0\nPOLYLINE\n66\n1\n70\n64\n71\n4\n72\n" +
                            std::to_string(faces.size()) + "\n";
        for (const auto& [x, y] : {std::pair(10, 10), {14, 10}, {14, 14}, {10, 14}})
            bytes += vertex(x, y, 192);
        for (const auto& face : faces) {
            bytes += vertex(0, 0, 128);
            for (int i = 0; i < 4; ++i) {
                if (face[i] != 0)
                    bytes += std::to_string(71 + i) + "\n" + std::to_string(face[i]) + "\n";
            }
        }
        return bytes + "0\nSEQEND\n";
    };
    // M rows of N vertices, 10 + column, 10 + row.
    const auto grid = [&](int flags, int m, int n) {
        std::string bytes = "0\nPOLYLINE\n66\n1\n70\n" + std::to_string(flags) + "\n71\n" +
                            std::to_string(m) + "\n72\n" + std::to_string(n) + "\n";
        for (int i = 0; i < m * n; ++i) bytes += vertex(10 + i % n, 10 + i / n, 64);
        return bytes + "0\nSEQEND\n";
    };
    struct Case {
        const char* name;
        std::string entities;
        std::size_t lines;
    };
    const Case cases[] = {
        {"two triangles, the diagonal hidden", polyface({{1, 2, -3, 0}, {3, 4, -1, 0}}), 4},
        {"two triangles sharing the diagonal", polyface({{1, 2, 3, 0}, {1, 3, 4, 0}}), 5},
        {"a quadrilateral and a missing corner", polyface({{1, 2, 3, 4}, {1, 9, 2, 0}}), 4},
        {"open grid 2 x 3", grid(16, 2, 3), 7},
        {"closed along the rows", grid(16 | 32, 2, 3), 9},
        {"closed both ways", grid(16 | 32 | 1, 3, 3), 18},
        {"in a block, twice", "0\nINSERT\n2\nM\n0\nINSERT\n2\nM\n10\n5\n", 10},
    };
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nM\n" +
                               polyface({{1, 2, 3, 0}, {1, 3, 4, 0}}) + "0\nENDBLK\n0\nENDSEC\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Lines().size();
        ImportBytes(blocks + Entities(c.entities));
        const std::vector<CKivLine> lines = Lines();
        ASSERT_EQ(lines.size() - before, c.lines);
        for (std::size_t i = before; i < lines.size(); ++i) {
            EXPECT_GE(std::min(lines[i].p1.y, lines[i].p2.y), 10);
            EXPECT_GT(lines[i].Length(), 0);
        }
    }
    EXPECT_EQ(Beeps(), 0);
}

// The control codes of texts and attributes become their characters in CP932, and the switches
// of underlining and overlining leave the text; a percent sign that is the second byte of a
// double-byte character starts no code.
TEST_F(E_DxfReadTest, ControlCodesOfTextsBecomeCharacters) {
    const struct {
        const char* kind;
        std::string typed, want;
    } cases[] = {
        {"TEXT", "X 90%%D", "X 90\x81\x8b"},
        {"TEXT", "%%c20 %%p0.5", "\x83\xd3" "20 \x81\x7d" "0.5"},
        {"ATTRIB", "%%UElevation%%u 131%%d", "Elevation 131\x81\x8b"},
        {"TEXT", "%%oTop%%O 100%%%", "Top 100%"},
        {"TEXT", "%%176 %%065", "\x81\x8b A"},
        {"TEXT", "\x95\x5c%%c", "\x95\x5c\x83\xd3"},    // 表 before the code
        {"TEXT", "\x81%%d", "\x81%%d"},                 // a lead byte takes the first '%'
        {"TEXT", "50%% %%x %%12", "50%% %%x %%12"},     // no codes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ImportBytes(Entities(std::string("0\n") + c.kind + "\n1\n" + c.typed + "\n"));
        const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(static_cast<const CKivObText*>(texts.back())->GetStr().Str(), c.want);
    }
}

// An aligned text (72 = 3) and a fit text (72 = 5) run from their first point to their second
// and fill that length: the aligned one by its height, its characters keeping their proportions,
// the fit one by its characters' width at the height given. Without a second point a text stays
// as typed.
TEST_F(E_DxfReadTest, AlignedAndFitTextsFillTheirBaseline) {
    const struct {
        const char* name;
        std::string groups;
        double length, angle, height, width;  // drawing units; width of a single-byte cell
    } cases[] = {
        {"aligned", "1\nAB\n40\n1\n72\n3\n11\n3\n21\n4\n", 5, 53.13010235415598, 5, 2.5},
        {"aligned, narrow", "1\nAB\n40\n1\n41\n0.5\n72\n3\n11\n3\n21\n4\n", 5,
         53.13010235415598, 10, 2.5},
        {"fit", "1\nAB\n40\n2\n72\n5\n11\n-6\n21\n0\n", 6, 180, 2, 3},
        {"fit, double-byte", "1\n\x82\xa0" "A\n40\n2\n72\n5\n11\n0\n21\n6\n", 6, 90, 2, 2},
        {"aligned without a second point", "1\nAB\n40\n2\n50\n10\n72\n3\n", 2, 10, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportBytes(Entities("0\nTEXT\n10\n0\n20\n0\n" + c.groups));
        const std::vector<const CKivObject*> texts = Elements(OB_TEXT);
        ASSERT_FALSE(texts.empty());
        const auto* text = static_cast<const CKivObText*>(texts.back());
        const CKivFont& font = text->GetFont();
        EXPECT_POINT_NEAR(Real(text->GetPos()), CKivPoint(0, 0), 1e-9);
        EXPECT_NEAR(Real(font.CalcSize(text->GetStr()).x), c.length, 1e-9);
        EXPECT_NEAR(font.angle.GetDeg(0), c.angle, 1e-9);
        EXPECT_NEAR(Real(font.height), c.height, 1e-9);
        EXPECT_NEAR(Real(font.width), c.width, 1e-9);
        EXPECT_EQ(font.basePos, 0);
    }
}

// Entities of paper space (group 67 = 1) belong to a sheet, not to the model: none is made, of
// any kind, and the report names them by kind with their count. A file of model space only is a
// report of success.
TEST_F(E_DxfReadTest, LeavesPaperSpaceOutAndSaysSo) {
    const std::string paper = "67\n1\n";
    ImportBytes(Entities("0\nLINE\n" + paper + "10\n0\n20\n0\n11\n420\n21\n0\n" +
                         "0\nTEXT\n" + paper + "1\nTITLE\n0\nTEXT\n" + paper + "1\nSCALE\n" +
                         "0\nLWPOLYLINE\n" + paper + "90\n2\n10\n0\n20\n0\n10\n5\n20\n5\n" +
                         "0\nPOLYLINE\n" + paper + "66\n1\n70\n1\n0\nVERTEX\n" + paper +
                         "10\n0\n20\n0\n0\nVERTEX\n" + paper + "10\n5\n20\n5\n0\nSEQEND\n" +
                         paper + "0\nCIRCLE\n67\n0\n10\n5\n20\n5\n40\n1\n" +
                         "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n"));
    EXPECT_EQ(Elements(kAll).size(), 2u);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_POINT_NEAR(Lines()[0].p1, CKivPoint(1, 2), 1e-9);
    EXPECT_EQ(Messages().back(),
              Res(kRead) + "\n" + Res(kMade) + " " +
                  Counted({{Res(kLines), 1}, {Res(kCircles), 1}}) + "\n" + Res(kPaperSpace) +
                  " " + Counted({{"TEXT", 2}, {"LINE", 1}, {"LWPOLYLINE", 1}, {"POLYLINE", 1}}));
    EXPECT_EQ(Beeps(), 0);
}

// A circle or an arc of negative radius is drawn at its size; one of no radius makes nothing and
// is reported as passed over.
TEST_F(E_DxfReadTest, TakesTheSizeOfANegativeRadiusAndPassesOverNone) {
    ImportBytes(Entities("0\nCIRCLE\n10\n1\n20\n1\n40\n-3\n"
                         "0\nARC\n10\n2\n20\n2\n40\n-2\n50\n0\n51\n90\n"
                         "0\nCIRCLE\n10\n1\n20\n1\n40\n0\n0\nARC\n10\n1\n20\n1\n50\n0\n51\n90\n"));
    ASSERT_EQ(Circles().size(), 1u);
    EXPECT_NEAR(Circles()[0].radius, 3, 1e-12);
    ASSERT_EQ(Arcs().size(), 1u);
    EXPECT_NEAR(Arcs()[0].circle.radius, 2, 1e-12);
    EXPECT_NEAR(Arcs()[0].end.GetDeg(0), 90, 1e-12);
    EXPECT_EQ(Messages().back(),
              Res(kRead) + "\n" + Res(kMade) + " " +
                  Counted({{Res(kCircles), 1}, {Res(kArcs), 1}}) + "\n" + Res(kSkipped) + " " +
                  Counted({{"ARC", 1}, {"CIRCLE", 1}}));
}

}  // namespace
