// The balloon record against a real drawing: what Create writes (members, tag, attributes left
// as they were, profile), what Load reads back from it, direction folding, and the tags and
// groups Load refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivSize.h"
#include "base/CKivVoidList.h"
#include "model/elements/CKivObject.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/civil/balloon/CRebarBarList.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

constexpr char kPhi[] = "\x83\xd3";
constexpr char kTimes[] = "\x81\x7e";

class CRebarBalloonTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        CKivSize style;
        style.textGap = 2;  // 4 drawing units at the harness's scale 1:2
        LX_set_size(doc(), &style);
    }
    CKivDoc* doc() { return &Doc(); }

    CRebarBalloon Record(const char* symbol, const char* subscript, int count, int kind,
                         std::int32_t total) {
        CRebarBalloon b;
        std::strcpy(b.symbol, symbol);
        std::strcpy(b.subscript, subscript);
        b.count = count;
        b.barKind = kind;
        b.totalLength = total;
        return b;
    }

    static std::vector<CKivObject*> Members(CKivObject* group) {
        CKivVoidList list;
        LX_dbget_compose(group, &list);
        std::vector<CKivObject*> out;
        for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
            out.push_back(static_cast<CKivObject*>(list.GetNext(p)));
        return out;
    }
    static std::string Tag(CKivObject* e) { return LX_dbget_tag(e)->Str(); }
    static CKivLine Line(CKivObject* e, CKivArrow* ends = nullptr) {
        CKivLine line;
        LX_dbget_line(e, &line, nullptr, ends);
        return line;
    }
    static CKivCircle Circle(CKivObject* e) {
        CKivCircle c;
        LX_dbget_circle(e, &c, nullptr);
        return c;
    }
    static CKivPoint TextAt(CKivObject* e, CKivFont* font = nullptr, CKivStream* text = nullptr) {
        CKivPoint at;
        CKivFont f;
        CKivStream t;
        LX_dbget_text(e, &at, &f, &t);
        if (font) *font = f;
        if (text) *text = t;
        return at;
    }
    // A group of the drawing with the tag and the members given.
    CKivObject* Group(const char* tag, std::vector<CKivObject*> members) {
        CKivList<CKivObject*> list;
        for (CKivObject* m : members) list.AddTail(m);
        CKivObject* g = LX_dbset_compose(doc(), &list);
        CKivStream t(tag);
        LX_dbset_tag(g, &t);
        return g;
    }
    CKivObject* NewCircle() {
        CKivCircle c(CKivPoint(0, 0), 5);
        return LX_dbset_circle(doc(), &c, 0);
    }
    CKivObject* NewText() {
        CKivPoint at(0, 0);
        CKivStream t("x");
        return LX_dbset_text(doc(), &at, &t, 0);
    }
    CKivObject* NewLine() {
        CKivLine l(CKivPoint(0, 0), CKivPoint(10, 0));
        return LX_dbset_line(doc(), &l, 0);
    }
};

TEST_F(CRebarBalloonTest, LabelNamesCountBarAndLength) {
    const struct {
        int count, kind;
        std::int32_t total;
        std::string want;
    } cases[] = {
        {3, 113, 4500, std::string("3-D13") + kTimes + "4500"},
        {1, 9, 0, std::string(kPhi) + "9"},
        {2, 100, 0, "2-D0"},
        {0, 25, -5, std::string(kPhi) + "25"},  // a negative length is no fabrication length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        CRebarBalloon b = Record("A", "", c.count, c.kind, c.total);
        char out[CRebarBalloon::kLabelSize];
        b.GetLabel(out);
        EXPECT_EQ(std::string(out), c.want);
    }
    // A short buffer is cut before a double-byte character, never through it.
    CRebarBalloon b = Record("A", "", 12, 9, 0);
    char out[5];
    b.GetLabel(out, 5);
    EXPECT_EQ(std::string(out), "12-");
}

TEST_F(CRebarBalloonTest, CutTextsKeepsWholeCharacters) {
    const struct {
        const char *symbol, *subscript, *wantSymbol, *wantSubscript;
    } cases[] = {
        {"AB", "abcd", "A", "abc"},
        {"\x82\x60X", "a\x82\xa0z", "\x82\x60", "a\x82\xa0"},  // a full-width first character
        {"", "ab\x82\xa0", "", "ab"},                          // the third byte would be a half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        CRebarBalloon b = Record(c.symbol, c.subscript, 1, 13, 0);
        b.CutTexts();
        EXPECT_STREQ(b.symbol, c.wantSymbol);
        EXPECT_STREQ(b.subscript, c.wantSubscript);
    }
}

TEST_F(CRebarBalloonTest, RebarBalloonWritesLeaderUnderlineAndReadsBack) {
    CRebarBalloon b = Record("A", "b", 2, 113, 0);
    b.points = {{0, 0}, {10, 10}, {20, 10}};
    b.arrowedCount = 1;
    CKivObject* group = b.Create(doc(), 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Tag(group), "CH_A_b_2_113");

    const std::vector<CKivObject*> m = Members(group);
    ASSERT_EQ(m.size(), 7u);
    const std::uint32_t kinds[] = {OB_CIRCLE, OB_TEXT, OB_TEXT, OB_TEXT, OB_LINE, OB_LINE, OB_LINE};
    for (std::size_t i = 0; i < m.size(); ++i) EXPECT_EQ(LX_dbget_id(m[i]), kinds[i]) << i;
    CKivArrow ends;
    const CKivLine first = Line(m[4], &ends);
    EXPECT_POINT_NEAR(first.p1, CKivPoint(0, 0), 1e-9);
    EXPECT_EQ(ends.start, ARROW_OPEN);
    Line(m[5], &ends);
    EXPECT_EQ(ends.start, ARROW_NONE);
    const CKivLine underline = Line(m[6], &ends);
    EXPECT_EQ(ends.start, ARROW_NONE);
    EXPECT_POINT_NEAR(underline.p1, CKivPoint(20, 10), 1e-9);
    EXPECT_NEAR(underline.p2.y, 10, 1e-9);

    // The mark sits on the underline, one text gap in from its start: scale 1:2 makes the
    // 7 mm circle 14 units across and the 2 mm gap 4 units.
    const CKivCircle circle = Circle(m[0]);
    EXPECT_NEAR(circle.radius, 7, 1e-9);
    EXPECT_POINT_NEAR(circle.centre, CKivPoint(20 + 4 + 7, 10 + 7 + 4), 1e-9);
    CKivFont font;
    CKivStream label;
    EXPECT_POINT_NEAR(TextAt(m[3], &font, &label), CKivPoint(20 + 14 + 4, 10 + 4), 1e-9);
    EXPECT_EQ(label.Str(), "2-D13");
    EXPECT_NEAR(font.height, 4, 1e-12);
    EXPECT_NEAR(font.width, 2, 1e-12);
    // The underline spans gap, circle and label.
    EXPECT_NEAR(underline.p2.x, 20 + 4 + 14 + 5 * font.width / 0.5, 1e-9);

    CRebarBalloon back;
    ASSERT_EQ(back.Load(group, doc()), CRebarBalloon::kRebar);
    ASSERT_EQ(back.PointCount(), 3);
    EXPECT_POINT_NEAR(back.points[1], CKivPoint(10, 10), 1e-9);
    EXPECT_POINT_NEAR(back.points[2], CKivPoint(20, 10), 1e-9);
    EXPECT_EQ(back.arrowedCount, 1);
    EXPECT_STREQ(back.symbol, "A");
    EXPECT_STREQ(back.subscript, "b");
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.barKind, 113);
    EXPECT_EQ(back.totalLength, 0);
    EXPECT_NEAR(back.size, 7, 1e-9);
    EXPECT_NEAR(back.textHeight, 4, 1e-9);
    EXPECT_NEAR(back.direction.GetDeg(0), 0, 1e-9);
}

TEST_F(CRebarBalloonTest, FoldsDirectionsPointingLeft) {
    const struct {
        double degrees;
        bool folded;
    } cases[] = {{90, false}, {-90, true}, {180, true}, {91, true}, {-89, false}, {0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CRebarBalloon::IsFolded(CKivAngle(c.degrees, 0)), c.folded) << c.degrees;

    // Direction 180: texts upright, the mark at the far end of the underline, which still
    // leaves the last point to the left; Load gives 180 back from the underline.
    CRebarBalloon b = Record("A", "", 1, 13, 0);
    b.SetSinglePoint({0, 0});
    b.direction = CKivAngle(180, 0);
    CKivObject* group = b.Create(doc(), 0);
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR(b.direction.GetDeg(0), 180, 1e-12);
    const std::vector<CKivObject*> m = Members(group);
    ASSERT_EQ(m.size(), 5u);
    const CKivLine underline = Line(m[4]);
    EXPECT_POINT_NEAR(underline.p1, CKivPoint(0, 0), 1e-9);
    EXPECT_LT(underline.p2.x, -20);
    CKivFont font;
    TextAt(m[3], &font);
    EXPECT_NEAR(font.angle.GetDeg(0), 0, 1e-9);
    const CKivCircle circle = Circle(m[0]);
    EXPECT_POINT_NEAR(circle.centre, CKivPoint(underline.p2.x + 7, 7 + 4), 1e-9);

    CRebarBalloon back;
    ASSERT_EQ(back.Load(group, doc()), CRebarBalloon::kRebar);
    EXPECT_NEAR(back.direction.GetDeg(0), 180, 1e-9);
}

// A fabrication balloon has no underline: pointing left, it turns its texts to read about its
// point instead of moving to the far end of an underline it does not draw. Load, which sees
// only its texts, so gives back the point it was written from.
TEST_F(CRebarBalloonTest, FabricationBalloonIsWrittenAgainInTheSamePlace) {
    const struct {
        double direction, read;
    } cases[] = {{30, 30}, {180, 0}, {135, -45}, {-90, 90}, {90, 90}, {-150, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        CRebarBalloon b = Record("B", "c", 3, 113, 4500);
        b.shapeNumber = 12;
        b.SetSinglePoint({50, -20});
        b.direction = CKivAngle(c.direction, 0);
        CKivObject* group = b.Create(doc(), 0);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Tag(group), "CK_B_c_3_113_4500_12");
        const std::vector<CKivObject*> first = Members(group);
        ASSERT_EQ(first.size(), 4u);  // no leader, no underline

        CRebarBalloon back;
        ASSERT_EQ(back.Load(group, doc()), CRebarBalloon::kFabrication);
        ASSERT_EQ(back.PointCount(), 1);
        EXPECT_POINT_NEAR(back.points[0], CKivPoint(50, -20), 1e-9);
        EXPECT_EQ(back.arrowedCount, 0);
        EXPECT_NEAR(back.direction.GetDeg(0), c.read, 1e-9);
        EXPECT_EQ(back.totalLength, 4500);
        EXPECT_EQ(back.shapeNumber, 12);

        CKivObject* again = back.Create(doc(), 0);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Tag(again), Tag(group));
        const std::vector<CKivObject*> second = Members(again);
        ASSERT_EQ(second.size(), 4u);
        EXPECT_POINT_NEAR(Circle(second[0]).centre, Circle(first[0]).centre, 1e-9);
        for (std::size_t i = 1; i < 4; ++i)
            EXPECT_POINT_NEAR(TextAt(second[i]), TextAt(first[i]), 1e-9);
    }
}

// Texts the tag must carry through its "_" separators: empty ones (as they start) leave "_"
// side by side, and a double-byte character may end in the byte of "_" (0x5F).
TEST_F(CRebarBalloonTest, TextsReadBackThroughTheTag) {
    const struct {
        const char *symbol, *subscript, *tag;
    } cases[] = {
        {"", "", "CH___2_113"},
        {"\x83\x5f", "\x83\x5f", "CH_\x83\x5f_\x83\x5f_2_113"},
        {"", "a\x83\x5f", "CH__a\x83\x5f_2_113"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        CRebarBalloon b = Record(c.symbol, c.subscript, 2, 113, 0);
        b.SetSinglePoint({0, 0});
        CKivObject* group = b.Create(doc(), 0);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Tag(group), c.tag);
        CRebarBalloon back;
        ASSERT_EQ(back.Load(group, doc()), CRebarBalloon::kRebar);
        EXPECT_STREQ(back.symbol, c.symbol);
        EXPECT_STREQ(back.subscript, c.subscript);
        EXPECT_EQ(back.count, 2);
        EXPECT_EQ(back.barKind, 113);
    }
}

// A "_" in what a balloon keeps of its texts would split the tag's fields.
TEST_F(CRebarBalloonTest, TextsFitTheTagWithoutASeparator) {
    const struct {
        const char *symbol, *subscript;
        bool fits;
    } cases[] = {
        {"A", "12", true},     {"_", "", false},       {"", "a_", false},
        {"A_", "abc_", true},  // cut to "A" and "abc"
        {"\x83\x5f", "\x83\x5f" "a_", true},  // a double-byte character; the "_" is cut
        {"\x83\x5f", "a_b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + "/" + c.subscript);
        EXPECT_EQ(Record(c.symbol, c.subscript, 1, 13, 0).TextsFitTag(), c.fits);
    }
}

TEST_F(CRebarBalloonTest, LoadRefusesWhatIsNoBalloon) {
    auto full = [this] { return std::vector<CKivObject*>{NewCircle(), NewText(), NewText(), NewText(), NewLine()}; };
    const struct {
        const char* tag;
        bool swapFirstMember;
        bool withLine;
    } cases[] = {
        {"CH_A_1", false, true},            // shorter than 7
        {"XH_A_b_1_13", false, true},       // not a C
        {"CK_A_b_1_13_400", false, true},   // a length without a shape number
        {"CH_A_b_1", false, true},          // a field missing
        {"CH_A_b_1_13", true, true},        // member 0 no circle
        {"CH_A_b_1_13", false, false},      // a rebar balloon without a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<CKivObject*> members = full();
        if (c.swapFirstMember) std::swap(members[0], members[1]);
        if (!c.withLine) members.pop_back();
        CKivObject* group = Group(c.tag, members);
        ASSERT_NE(group, nullptr);
        CRebarBalloon b;
        EXPECT_EQ(b.Load(group, doc()), CRebarBalloon::kNotBalloon);
    }
    CRebarBalloon b;
    EXPECT_EQ(b.Load(NewLine(), doc()), CRebarBalloon::kNotBalloon);
    EXPECT_EQ(b.Load(nullptr, doc()), CRebarBalloon::kNotBalloon);
}

TEST_F(CRebarBalloonTest, CreateLeavesAttributesAndRemembersTexts) {
    LX_set_layer(doc(), 3);
    LX_set_pattern(doc(), 2);
    CKivArrow ends(ARROW_DOT, ARROW_BOX);
    LX_set_arrow(doc(), &ends);
    CKivFont font;
    font.height = 9;
    LX_set_text_font(doc(), &font);
    const int dimensionLayer = LX_get_layer_size(doc());

    CRebarBalloon b = Record("Z", "yx", 1, 16, 0);
    b.points = {{0, 0}, {5, 5}};
    b.arrowedCount = 1;
    CKivObject* group = b.Create(doc(), 0);
    ASSERT_NE(group, nullptr);
    for (CKivObject* m : Members(group)) EXPECT_EQ(LX_dbget_layer(m), dimensionLayer);

    EXPECT_EQ(LX_get_layer(doc()), 3);
    EXPECT_EQ(LX_get_pattern(doc()), 2);
    EXPECT_EQ(LX_get_arrow(doc())->start, ARROW_DOT);
    EXPECT_EQ(LX_get_arrow(doc())->end, ARROW_BOX);
    EXPECT_NEAR(LX_get_text_font(doc())->height, 9, 1e-12);

    // The next record starts from what was written, sizes from the profile.
    CKivStream section(kRebarSection), sizeKey(kBalloonSizeKey), heightKey(kBalloonTextHeightKey);
    LX_ini_set_double(&sizeKey, 10, &section);
    LX_ini_set_double(&heightKey, -1, &section);  // no text has that height
    CRebarBalloon next;
    EXPECT_STREQ(next.symbol, "Z");
    EXPECT_STREQ(next.subscript, "yx");
    EXPECT_EQ(next.barKind, 16);
    EXPECT_NEAR(next.size, 10, 1e-12);
    EXPECT_NEAR(next.textHeight, 4, 1e-12);
}

TEST_F(CRebarBalloonTest, CreateRefusesAClosedDrawingOrNoLeader) {
    CRebarBalloon b = Record("A", "", 1, 13, 0);
    EXPECT_EQ(b.Create(doc(), 0), nullptr);  // no leader point
    b.SetSinglePoint({0, 0});
    EXPECT_EQ(b.Create(reinterpret_cast<CKivDoc*>(&b), 0), nullptr);
}

TEST(CRebarBarList, BarNamesGiveBarKinds) {
    const struct {
        const char* name;
        bool ok;
        int kind;
    } cases[] = {
        {"D13", true, 113}, {"\x83\xd3" "9", true, 9}, {"D", true, 100},
        {"S10", false, -7}, {"", false, -7}, {"d13", false, -7},
        // The diameter as atoi reads it, held to five digits however long it is.
        {"D 13", true, 113}, {"D13mm", true, 113}, {"\x83\xd3" "123456", true, 99999},
        {"D123456789012345678901234567890", true, 100 + 99999},
        {"\x83\xd3" "-123456789012345678901234567890", true, -99999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int kind = -7;
        EXPECT_EQ(BarKindFromName(c.name, kind), c.ok);
        EXPECT_EQ(kind, c.kind);
    }
}

class CRebarBarListTest : public KivPluginHarness {};

TEST_F(CRebarBarListTest, BuiltInRowsOrAListOfTheProfile) {
    {
        CRebarBarList bars;
        ASSERT_EQ(bars.GetCount(), 20);
        EXPECT_EQ(static_cast<CKivStream*>(bars.names.GetHead())->Str(), std::string(kPhi) + "6");
        EXPECT_EQ(static_cast<CKivStream*>(bars.names.GetAt(bars.names[10]))->Str(), "D10");
        EXPECT_EQ(*static_cast<double*>(bars.weights.GetTail()), 8.95);
    }
    CKivStream key("RC_KGM"), section(kRebarSection), own("SD1,1.5,SD2");
    LX_ini_set_text(&key, &own, &section);
    CRebarBarList bars;
    ASSERT_EQ(bars.GetCount(), 2);
    EXPECT_EQ(static_cast<CKivStream*>(bars.names.GetTail())->Str(), "SD2");
    EXPECT_EQ(*static_cast<double*>(bars.weights.GetHead()), 1.5);
    EXPECT_EQ(*static_cast<double*>(bars.weights.GetTail()), 0.0);
}

}  // namespace
