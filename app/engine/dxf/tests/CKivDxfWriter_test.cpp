// The DXF export, read back with a small reader of its own: groups of two CR LF lines, the code
// a whole number.
#include "app/engine/dxf/CKivDxfWriter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/engine/KivLx.h"
#include "app/engine/tests/KivLxFixture.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivFont.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObText.h"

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

// The dimension scale is drawing units per paper millimetre, whatever the locale says about
// decimal separators.
TEST_F(CKivDxfWriterTest, DimensionScaleIsDrawingUnitsPerPaperMillimetre) {
    const struct {
        unsigned numerator, denominator;
        int unit;
        const char* want;
    } cases[] = {
        {1, 100, 0, "100.000000"},
        {1, 100, 1, "100000.000000"},
        {2, 1, 0, "0.500000"},
        {1, 3, 0, "3.000000"},
    };
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        doc_->Paper.Scale = CKivScale(c.numerator, c.denominator);
        doc_->Paper.Unit = c.unit;
        const Groups header = Section(Written(), "HEADER");
        EXPECT_EQ(header, (Groups{{9, "$DIMSCALE"}, {40, c.want}}));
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
         {50, "30.2"}, {1, "\x82\xa0  b"}},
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

}  // namespace
