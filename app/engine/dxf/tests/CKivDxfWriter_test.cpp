// The DXF export, read back with a small reader of its own: groups of two CR LF lines, the code
// a whole number.
#include "app/engine/dxf/CKivDxfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "app/engine/tests/KivLxFixture.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivFont.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObText.h"
#include "platform/Cp932.h"

namespace {

struct DxfGroup {
    int code;
    std::string value;
    bool operator==(const DxfGroup&) const = default;
};
using Groups = std::vector<DxfGroup>;

void PrintTo(const DxfGroup& g, std::ostream* os) { *os << g.code << ":\"" << g.value << '"'; }

// The file as a reader takes it; a line without its CR LF or a code that is not a number fails
// the test.
Groups ReadGroups(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without CR LF at byte " << at;
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_EQ(lines.size() % 2, 0u);
    Groups groups;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        std::size_t used = 0;
        const int code = std::stoi(lines[i], &used);
        EXPECT_EQ(used, lines[i].size()) << lines[i];
        EXPECT_EQ(lines[i].size(), 3u) << "code not right-justified in three: " << lines[i];
        groups.push_back({code, lines[i + 1]});
    }
    return groups;
}

// The groups of a section, between its name and its ENDSEC.
Groups Section(const Groups& file, const std::string& name) {
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] != DxfGroup{0, "SECTION"} || file[i + 1] != DxfGroup{2, name}) continue;
        Groups body;
        for (std::size_t j = i + 2; j < file.size() && file[j] != DxfGroup{0, "ENDSEC"}; ++j)
            body.push_back(file[j]);
        return body;
    }
    ADD_FAILURE() << "no section " << name;
    return {};
}

// The section split at each 0 group: one list per entity or table entry.
std::vector<Groups> Records(const Groups& section) {
    std::vector<Groups> records;
    for (const DxfGroup& g : section) {
        if (g.code == 0) records.emplace_back();
        if (!records.empty()) records.back().push_back(g);
    }
    return records;
}

std::vector<std::string> Values(const Groups& groups, int code) {
    std::vector<std::string> values;
    for (const DxfGroup& g : groups)
        if (g.code == code) values.push_back(g.value);
    return values;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text style of paper millimetres, without spacing between characters.
CKivFont Font(double height, double width, int basePos, double degrees) {
    CKivFont font;
    font.height = height;
    font.width = width;
    font.spacing = 0;
    font.basePos = basePos;
    font.angle = CKivAngle(degrees, 0);
    return font;
}

class CKivDxfWriterTest : public KivLxFixture {
protected:
    Groups Written() const { return ReadGroups(CKivDxfWriter(*doc_).Write()); }
    std::vector<Groups> Entities() const { return Records(Section(Written(), "ENTITIES")); }
};

TEST_F(CKivDxfWriterTest, EmptyDrawingWritesTablesAndAnEmptyEntitySection) {
    while (doc_->Layer.GetCount() < 16) doc_->Layer.Append();
    doc_->Layer.GetAt(1)->SetName("\x95\xc7");  // a CP932 name, as stored

    const Groups file = Written();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), (DxfGroup{0, "EOF"}));
    std::vector<std::string> sections;
    for (std::size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == DxfGroup{0, "SECTION"}) sections.push_back(file[i + 1].value);
    EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    EXPECT_TRUE(Section(file, "BLOCKS").empty());
    EXPECT_TRUE(Section(file, "ENTITIES").empty());

    const std::vector<Groups> tables = Records(Section(file, "TABLES"));
    std::vector<std::string> lineTypes, layers, colours;
    std::string layerCount;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const Groups& r = tables[i];
        if (r[0].value == "LTYPE") lineTypes.push_back(Values(r, 2).at(0));
        if (r[0].value == "LAYER") {
            layers.push_back(Values(r, 2).at(0));
            colours.push_back(Values(r, 62).at(0));
            EXPECT_EQ(Values(r, 6), std::vector<std::string>{"CONTINUOUS"});
        }
        if (r[0].value == "TABLE" && Values(r, 2) == std::vector<std::string>{"LAYER"})
            layerCount = Values(r, 70).at(0);
    }
    EXPECT_EQ(lineTypes, (std::vector<std::string>{"CONTINUOUS", "DASHED1", "DASHED2", "DASHED3",
                                                   "CENTER1", "CENTER2", "PHANTOM1", "PHANTOM2",
                                                   "DOT"}));
    EXPECT_EQ(layerCount, " 16");
    ASSERT_EQ(layers.size(), 16u);
    EXPECT_EQ(layers[1], "\x95\xc7");
    std::vector<std::string> wantColours;
    for (int i = 0; i < 16; ++i) wantColours.push_back("  " + std::to_string(i % 8 + 1));
    EXPECT_EQ(colours, wantColours);

    // One line type in full: its dashes, gaps negative, numbers as the table spells them.
    for (const Groups& r : tables) {
        if (r[0].value != "LTYPE" || Values(r, 2).at(0) != "PHANTOM2") continue;
        EXPECT_EQ(Values(r, 73), std::vector<std::string>{"     6"});
        EXPECT_EQ(Values(r, 40), std::vector<std::string>{"20.0"});
        EXPECT_EQ(Values(r, 49),
                  (std::vector<std::string>{"10.0", "-2.5", "1.25", "-2.5", "1.25", "-2.5"}));
    }
    EXPECT_EQ(Values(tables.at(1), 3), std::vector<std::string>{"\x8e\xc0\x90\xfc"});
}

// The header tells other programs how to read the file: the version and code page (texts are
// CP932), the unit of the coordinates, and drawing units per paper millimetre for dimensions and
// line types, whatever the locale says about decimal separators.
TEST_F(CKivDxfWriterTest, HeaderSaysVersionCodePageUnitAndScale) {
    const struct {
        unsigned numerator, denominator;
        int unit;
        const char* units;
        const char* scale;
    } cases[] = {
        {1, 100, 0, "     4", "100.000000"},
        {1, 100, 1, "     6", "0.100000"},
        {2, 1, 0, "     4", "0.500000"},
        {1, 3, 0, "     4", "3.000000"},
    };
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        doc_->Paper.Scale = CKivScale(c.numerator, c.denominator);
        doc_->Paper.Unit = c.unit;
        const Groups header = Section(Written(), "HEADER");
        EXPECT_EQ(header, (Groups{{9, "$ACADVER"}, {1, "AC1009"}, {9, "$DWGCODEPAGE"},
                                  {3, "ANSI_932"}, {9, "$INSUNITS"}, {70, c.units},
                                  {9, "$DIMSCALE"}, {40, c.scale}, {9, "$LTSCALE"},
                                  {40, c.scale}}));
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma) GTEST_SKIP() << "no de_DE locale: checked in the C locale only";
}

TEST_F(CKivDxfWriterTest, EachDrawAtomBecomesItsEntity) {
    doc_->Layer.GetAt(1)->SetName("L1");
    auto* arc = new CKivObArc(inst_.get(), doc_.get());
    arc->Set(CKivArc(CKivCircle({5, 6}, 2.5), CKivAngle(-90.0, 0), CKivAngle(180.0, 0)), 3,
             CKivArrow(), 1, "arc");
    Show(arc);
    CKivFont font;
    font.height = 3.5;
    font.angle = CKivAngle(30.24, 0);
    auto* text = new CKivObText(inst_.get(), doc_.get());
    // A line break byte of a plug-in's text must not break the file's line structure.
    text->Set({1, 2}, "\x82\xa0\r\nb", font, 0, "text");
    Show(text);
    auto* mark = new CKivObMark(inst_.get(), doc_.get());
    mark->Set({7, 8}, 0, 0, "mark");
    Show(mark);
    auto* ole = new CKivObOle(inst_.get(), doc_.get());
    ole->Set(CKivRect({0, 0}, {10, 10}), 0, "ole");
    Show(ole);
    auto* line = new CKivObLine(inst_.get(), doc_.get());
    line->Set(CKivLine({1, 2}, {3.5, -4}), 0, CKivArrow(1, 1), 0, "line");  // heads: no entity
    Show(line);
    Circle({0, 0}, 1.25, "circle");

    const std::vector<Groups> entities = Entities();
    const std::vector<Groups> want = {
        {{0, "TEXT"}, {8, "Layer 0"}, {10, "1.000000"}, {20, "2.000000"}, {40, "3.500000"},
         {1, "\x82\xa0  b"}, {50, "30.240000"}, {41, "1.1428571428571428"}},
        {{0, "POINT"}, {8, "Layer 0"}, {10, "7.000000"}, {20, "8.000000"}},
        {{0, "LINE"}, {8, "Layer 0"}, {6, "CONTINUOUS"}, {10, "1.000000"}, {20, "2.000000"},
         {11, "3.500000"}, {21, "-4.000000"}},
        {{0, "CIRCLE"}, {8, "Layer 0"}, {6, "CONTINUOUS"}, {10, "0.000000"}, {20, "0.000000"},
         {40, "1.250000"}},
        {{0, "ARC"}, {8, "L1"}, {6, "CENTER1"}, {10, "5.000000"}, {20, "6.000000"},
         {40, "2.500000"}, {50, "-90.000000"}, {51, "180.000000"}},
    };
    EXPECT_EQ(entities, want);
}

TEST_F(CKivDxfWriterTest, LineTypeIsTheElementsModuloFive) {
    const struct {
        int pattern;
        const char* want;
    } cases[] = {{0, "CONTINUOUS"}, {1, "DASHED1"}, {2, "DOT"},     {3, "CENTER1"},
                 {4, "PHANTOM1"},   {6, "DASHED1"}, {-1, "PHANTOM1"}, {-5, "CONTINUOUS"}};
    for (const auto& c : cases) {
        auto* line = new CKivObLine(inst_.get(), doc_.get());
        line->Set(CKivLine({0, 0}, {1, 1}), c.pattern, CKivArrow(), 0, "l");
        Show(line);
    }
    const std::vector<Groups> entities = Entities();
    ASSERT_EQ(entities.size(), std::size(cases));
    for (std::size_t i = 0; i < entities.size(); ++i) {
        SCOPED_TRACE(cases[i].pattern);
        EXPECT_EQ(Values(entities[i], 6), std::vector<std::string>{cases[i].want});
    }
}

// Layer by layer, each displayed element once; a group is drawn by its members, an element off
// display not at all, and the drawing's selection and views are left alone.
TEST_F(CKivDxfWriterTest, WritesEveryDisplayedElementOnceWithoutTouchingTheSelection) {
    Line({0, 0}, {1, 0}, "on layer 1", 1);
    CKivList<CKivObject*> members;
    members.AddTail(Line({0, 1}, {1, 1}, "member a", 0, false));
    members.AddTail(Circle({2, 2}, 1, "member b", 0, false));
    Group(members, "group");
    Line({5, 5}, {6, 6}, "not displayed", 0, false);
    doc_->Select(members.GetHead());
    doc_->Select(members.GetHead());  // listed twice
    view_->draws.clear();

    std::vector<std::string> kinds, layers;
    for (const Groups& e : Entities()) {
        kinds.push_back(e[0].value);
        layers.push_back(Values(e, 8).at(0));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"LINE", "CIRCLE", "LINE"}));
    EXPECT_EQ(layers, (std::vector<std::string>{"Layer 0", "Layer 0", "Layer 1"}));
    EXPECT_EQ(TagsOf(doc_->GetSelectionList()),
              (std::vector<std::string>{"member a", "member a"}));
    EXPECT_TRUE(view_->draws.empty());
}

TEST_F(CKivDxfWriterTest, SaveReplacesTheFileOrFailsLeavingItAsItWas) {
    Line({0, 0}, {1, 0}, "line");
    const std::filesystem::path target = folder_ / "plan.dxf";
    {
        std::ofstream old(target, std::ios::binary);
        old << std::string(100000, 'x');  // longer than the new file: no tail may stay
    }
    EXPECT_EQ(LX_save_DXF(target.c_str(), doc_.get()), 0);
    EXPECT_EQ(ReadFile(target), CKivDxfWriter(*doc_).Write());

    // A CP932 name, folders divided by '\', as plug-ins hand paths over.
    const std::string cp932 = (folder_ / "sub").string() + "\\\x90\x7d.dxf";  // 図.dxf
    std::filesystem::create_directory(folder_ / "sub");
    EXPECT_EQ(LX_save_DXF(cp932.c_str(), doc_.get()), 0);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "sub" / "\xe5\x9b\xb3.dxf"));

    const std::string kept = ReadFile(target);
    const struct {
        const char* why;
        std::string path;
        CKivDoc* doc;
    } failures[] = {
        {"closed drawing", target.string(), ClosedDocument()},
        {"no folder", (folder_ / "missing" / "a.dxf").string(), doc_.get()},
        {"a folder", folder_.string(), doc_.get()},
        {"device full", "/dev/full", doc_.get()},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.why);
        if (f.path == "/dev/full" && !std::filesystem::exists(f.path)) continue;
        EXPECT_EQ(LX_save_DXF(f.path.c_str(), f.doc), -1);
    }
    EXPECT_EQ(LX_save_DXF(nullptr, doc_.get()), -1);
    EXPECT_EQ(ReadFile(target), kept);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
    EXPECT_TRUE(view_->draws.empty());
}

// Other programs and our reader take coordinates as drawing units: paper positions less the grid
// origin, divided by the scale (and by 1000 for metres).
TEST_F(CKivDxfWriterTest, CoordinatesAndLengthsAreDrawingUnits) {
    const struct {
        int unit;
        std::vector<std::string> line, circle;
    } cases[] = {
        {0, {"1000.000000", "1025.000000", "-1250.000000", "725.000000"}, {"250.000000"}},
        {1, {"1.000000", "1.025000", "-1.250000", "0.725000"}, {"0.250000"}},
    };
    doc_->Paper.Scale = CKivScale(1, 100);
    doc_->Grid.Origin = CKivPoint(12.5, -7.25);
    Line({22.5, 3}, {0, 0}, "line");
    Circle({12.5, -7.25}, 2.5, "circle");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        doc_->Paper.Unit = c.unit;
        const std::vector<Groups> entities = Entities();
        ASSERT_EQ(entities.size(), 2u);
        std::vector<std::string> line;
        for (int code : {10, 20, 11, 21}) line.push_back(Values(entities[0], code).at(0));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(Values(entities[1], 10), std::vector<std::string>{"0.000000"});
        EXPECT_EQ(Values(entities[1], 40), c.circle);
    }
}

// A number keeps every digit it needs to read back as the same double.
TEST_F(CKivDxfWriterTest, NumbersReadBackExactly) {
    doc_->Paper.Scale = CKivScale(1, 3);
    Line({1.0 / 7, -2.0 / 3}, {1e-9, 123456.789}, "line");
    const std::vector<Groups> entities = Entities();
    ASSERT_EQ(entities.size(), 1u);
    const CKivPoint want[] = {doc_->ChangePoint(KIV_PAPER_TO_REAL, {1.0 / 7, -2.0 / 3}),
                              doc_->ChangePoint(KIV_PAPER_TO_REAL, {1e-9, 123456.789})};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(std::stod(Values(entities[0], 10 + i).at(0)), want[i].x);
        EXPECT_EQ(std::stod(Values(entities[0], 20 + i).at(0)), want[i].y);
    }
}

// Each line of a text is a TEXT of its own, aligned as the text's base position says on its own
// extent: a centred line stays centred whatever the other program's character widths.
TEST_F(CKivDxfWriterTest, TextLinesKeepTheirAlignment) {
    struct Want {
        std::string text, x10, y10, h72, x11, y11, v73;  // empty: the group is not written
    };
    const struct {
        int basePos;
        double angle;
        std::string text;
        std::vector<Want> want;
    } cases[] = {
        {0, 0, "AB", {{"AB", "10.000000", "20.000000", "", "", "", ""}}},
        {1, 0, "AB", {{"AB", "8.000000", "20.000000", "  1", "10.000000", "20.000000", "  0"}}},
        {2, 0, "AB", {{"AB", "6.000000", "20.000000", "  2", "10.000000", "20.000000", "  0"}}},
        {4, 0, "AB", {{"AB", "8.000000", "18.000000", "  1", "10.000000", "20.000000", "  2"}}},
        {8, 0, "AB", {{"AB", "6.000000", "16.000000", "  2", "10.000000", "20.000000", "  3"}}},
        {1, 90, "AB", {{"AB", "10.000000", "18.000000", "  1", "10.000000", "20.000000", "  0"}}},
        // Lines left-aligned in the block, each centred on its own middle: 8 wide, 10 high.
        {1, 0, "AB\\nCDEF",
         {{"AB", "6.000000", "26.000000", "  1", "8.000000", "26.000000", "  0"},
          {"CDEF", "6.000000", "20.000000", "  1", "10.000000", "20.000000", "  0"}}},
        // An empty line writes nothing; "\x95\x5c" + "n" is one character and an 'n'.
        {0, 0, "A\\n\\n\x95\x5cn",
         {{"A", "10.000000", "32.000000", "", "", "", ""},
          {"\x95\x5cn", "10.000000", "20.000000", "", "", "", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.basePos));
        CKivFont font = Font(4, 2, c.basePos, c.angle);
        font.lineSpacing = 6;
        auto* text = new CKivObText(inst_.get(), doc_.get());
        text->Set({10, 20}, c.text.c_str(), font, 0, "text");
        Show(text);
        const std::vector<Groups> entities = Entities();
        ASSERT_EQ(entities.size(), c.want.size());
        for (std::size_t i = 0; i < entities.size(); ++i) {
            const Want& w = c.want[i];
            const auto value = [&](int code) {
                const std::vector<std::string> v = Values(entities[i], code);
                return v.empty() ? std::string() : v.at(0);
            };
            EXPECT_EQ(value(1), w.text);
            EXPECT_EQ(value(10), w.x10);
            EXPECT_EQ(value(20), w.y10);
            EXPECT_EQ(value(72), w.h72);
            EXPECT_EQ(value(11), w.x11);
            EXPECT_EQ(value(21), w.y11);
            EXPECT_EQ(value(73), w.v73);
            EXPECT_EQ(value(41), "1.000000");  // half-width cells: the font's own width
        }
        CKivList<CKivObject*> removed;
        doc_->DisplayRemove(text, removed);
    }
}

// An arc from a direction to the same direction is empty; other programs would draw a circle.
TEST_F(CKivDxfWriterTest, EmptyArcsAreLeftOut) {
    for (double end : {30.0, 90.0}) {
        auto* arc = new CKivObArc(inst_.get(), doc_.get());
        arc->Set(CKivArc(CKivCircle({0, 0}, 1), CKivAngle(30.0, 0), CKivAngle(end, 0)), 0,
                 CKivArrow(), 0, "arc");
        Show(arc);
    }
    const std::vector<Groups> entities = Entities();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(Values(entities[0], 51), std::vector<std::string>{"90.000000"});
}

// Other programs refuse empty names, names with characters they reserve, and names equal but for
// letter case. A trail byte 0x5C or 0x7C ("\x95\x5c", "\x83\x7c") is part of its character.
TEST_F(CKivDxfWriterTest, LayerNamesAreValidAndUnique) {
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"", "LAYER0"},
        {"a/b<c>d\\e\"f:g;h?i*j|k=l'm`n", "a_b_c_d_e_f_g_h_i_j_k_l_m_n"},
        {"Wall", "Wall"},
        {"WALL", "WALL_2"},
        {"wall", "wall_3"},
        {"\x95\x5c\x83\x7c", "\x95\x5c\x83\x7c"},
        {"a_b_c_d_e_f_g_h_i_j_k_l_m_n", "a_b_c_d_e_f_g_h_i_j_k_l_m_n_2"},
        {"tab\there", "tab_here"},
    };
    doc_->Layer.RemoveAll();
    for (const auto& c : cases) {
        doc_->Layer.Append();
        doc_->Layer.GetAt(doc_->Layer.GetCount() - 1)->SetName(c.name);
    }
    Line({0, 0}, {1, 1}, "on the empty name", 0);
    Line({0, 0}, {1, 1}, "on the second Wall", 3);

    std::vector<std::string> names;
    for (const Groups& r : Records(Section(Written(), "TABLES")))
        if (r[0].value == "LAYER") names.push_back(Values(r, 2).at(0));
    ASSERT_EQ(names.size(), std::size(cases));
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], cases[i].want) << i;
    const std::vector<Groups> entities = Entities();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(Values(entities[0], 8), std::vector<std::string>{"LAYER0"});
    EXPECT_EQ(Values(entities[1], 8), std::vector<std::string>{"WALL_2"});
}

// What a DXF library that shares no code with ours reads from the export: ezdxf, run by CTest
// through this test. A tab-separated line per fact (see ezdxf_listing.py).
std::vector<std::vector<std::string>> EzdxfListing(const std::string& path) {
    const std::string command = std::string(KIV_PYTHON3) + " " + KIV_EZDXF_LISTING + " '" +
                                path + "' 2>&1";
    std::string out;
    int status = -1;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        status = ::pclose(pipe);
    }
    EXPECT_EQ(status, 0) << out;
    std::vector<std::vector<std::string>> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        std::vector<std::string> fields(1);
        for (char c : out.substr(at, end - at)) {
            if (c == '\t') fields.emplace_back();
            else fields.back().push_back(c);
        }
        lines.push_back(std::move(fields));
        at = end + 1;
    }
    return lines;
}

TEST_F(CKivDxfWriterTest, OtherReadersReadTheExport) {
    // "平面図" (a layer) and "日本語 15°" (a text) in CP932.
    const std::string layer = "\x95\xbd\x96\xca\x90\x7d";
    const std::string japanese = "\x93\xfa\x96\x7b\x8c\xea 15\x81\x8b";
    doc_->Paper.Scale = CKivScale(1, 100);
    doc_->Grid.Origin = CKivPoint(10, 5);
    doc_->Layer.GetAt(1)->SetName(layer.c_str());
    Line({20, 5}, {10, 15}, "line", 1);
    auto* arc = new CKivObArc(inst_.get(), doc_.get());
    arc->Set(CKivArc(CKivCircle({10, 5}, 1), CKivAngle(0.0, 0), CKivAngle(90.0, 0)), 0,
             CKivArrow(), 1, "arc");
    Show(arc);
    auto* text = new CKivObText(inst_.get(), doc_.get());
    text->Set({30, 25}, japanese.c_str(), Font(5, 2.5, 4, 30), 1, "text");  // centre, middle
    Show(text);
    const std::filesystem::path path = folder_ / "export.dxf";
    ASSERT_EQ(LX_save_DXF(path.c_str(), doc_.get()), 0);

    std::map<std::string, std::vector<std::vector<std::string>>> facts;
    for (auto& fields : EzdxfListing(path.string())) facts[fields[0]].push_back(fields);
    ASSERT_EQ(facts["version"].size(), 1u);
    EXPECT_EQ(facts["version"][0].at(1), "AC1009");
    EXPECT_EQ(facts["encoding"][0].at(1), "cp932");
    EXPECT_EQ(facts["insunits"][0].at(1), "4");
    EXPECT_EQ(facts["audit"][0].at(1), "0");
    EXPECT_TRUE(facts["error"].empty()) << facts["error"][0].at(1);
    std::vector<std::string> layers;
    for (const auto& l : facts["layer"]) layers.push_back(l.at(1));
    EXPECT_NE(std::find(layers.begin(), layers.end(), kiv::platform::Cp932ToUtf8(layer)),
              layers.end());

    // Drawing units at 1:100 from the origin (10, 5) paper mm.
    const std::string utf8Layer = kiv::platform::Cp932ToUtf8(layer);
    EXPECT_EQ(facts["LINE"], (std::vector<std::vector<std::string>>{
                                 {"LINE", utf8Layer, "1000.0", "0.0", "0.0", "1000.0"}}));
    EXPECT_EQ(facts["ARC"], (std::vector<std::vector<std::string>>{
                                {"ARC", utf8Layer, "0.0", "0.0", "100.0", "0.0", "90.0"}}));
    ASSERT_EQ(facts["TEXT"].size(), 1u);
    const std::vector<std::string>& t = facts["TEXT"][0];
    EXPECT_EQ(t.at(1), utf8Layer);
    EXPECT_EQ(t.at(2), kiv::platform::Cp932ToUtf8(japanese));
    EXPECT_EQ(t.at(3), "1");  // centre
    EXPECT_EQ(t.at(4), "2");  // middle
    EXPECT_NEAR(std::stod(t.at(7)), 2000, 1e-9);  // the alignment point is the base point
    EXPECT_NEAR(std::stod(t.at(8)), 2000, 1e-9);
    EXPECT_NEAR(std::stod(t.at(9)), 500, 1e-9);  // height
    EXPECT_NEAR(std::stod(t.at(10)), 1, 1e-12);  // width factor
    EXPECT_NEAR(std::stod(t.at(11)), 30, 1e-12);
}

}  // namespace
