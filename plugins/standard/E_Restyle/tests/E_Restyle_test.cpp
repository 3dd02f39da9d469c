// The restyle command run through the real engine: the choices the dialog opens with, what a
// confirmed dialog changes and what every replacement keeps of its element, dimensions and the
// dimension layer, unsupported elements, and undo.
#include <gtest/gtest.h>

#include <string>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivFont.h"
#include "base/CKivList.h"
#include "base/CKivSize.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

enum List { kLayer = 1022, kPattern = 1023, kStart = 1024, kEnd = 1026 };

class E_RestyleTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_Restyle.so", 49200));
        ASSERT_GE(LX_get_layer_count(&Doc()), 7);
    }
    CKivObject* Line(int layer, int pattern, CKivArrow ends = CKivArrow()) {
        LX_set_layer(&Doc(), layer);
        LX_set_pattern(&Doc(), pattern);
        LX_set_arrow(&Doc(), &ends);
        CKivLine line({0, 0}, {10, 0});
        return LX_dbset_line(&Doc(), &line, 0);
    }
    // The elements selected and the dialog opened.
    void Select(const std::vector<CKivObject*>& elements) {
        LX_dbset_count(&Doc());
        for (CKivObject* e : elements) LX_select_set(&Doc(), e);
        Enter();
        ASSERT_EQ(Request().prompt, 81);
    }
    int& Choice(int list) { return *Binding(list)->intVariable; }
    // The live elements of these kinds, in history order.
    std::vector<CKivObject*> Live(std::uint32_t kinds) {
        std::vector<CKivObject*> out;
        for (const CKivObject* e : Elements(kinds)) out.push_back(const_cast<CKivObject*>(e));
        return out;
    }
    static int PatternOf(CKivObject* e) {
        int pattern = -1;
        LX_dbget_line(e, nullptr, &pattern, nullptr);
        return pattern;
    }
};

TEST_F(E_RestyleTest, OpensWithSharedChoicesAndChangesOnlyWhatWasChosen) {
    const CKivArrow ends(1, 0);
    Select({Line(2, 1, ends), Line(2, 1, ends), Line(2, 3, ends)});
    EXPECT_EQ(static_cast<int>(Binding(kLayer)->items.size()), LX_get_layer_count(&Doc()));
    EXPECT_EQ(static_cast<int>(Binding(kPattern)->items.size()), LX_inst_get_pattern_count());
    EXPECT_EQ(static_cast<int>(Binding(kEnd)->items.size()), LX_inst_get_terminal_count());
    EXPECT_EQ(Choice(kLayer), 2);
    EXPECT_EQ(Choice(kPattern), -1);
    EXPECT_EQ(Choice(kStart), 1);
    EXPECT_EQ(Choice(kEnd), 0);
    Choice(kLayer) = 5;
    Choice(kStart) = -1;
    const int steps = UndoSteps();
    AnswerDialog(1);
    const std::vector<CKivObject*> lines = Live(OB_LINE);
    ASSERT_EQ(lines.size(), 3u);
    const int patterns[] = {1, 1, 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LX_dbget_layer(lines[i]), 5);
        CKivArrow got;
        LX_dbget_line(lines[i], nullptr, nullptr, &got);
        EXPECT_EQ(PatternOf(lines[i]), patterns[i]);
        EXPECT_EQ(got.start, 1);
        EXPECT_EQ(got.end, 0);
    }
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    EXPECT_EQ(Request().prompt, 17);
    // The current attributes are those from before the restyle.
    EXPECT_EQ(LX_get_layer(&Doc()), 2);
    EXPECT_EQ(LX_get_pattern(&Doc()), 3);

    Undo();
    for (CKivObject* line : Live(OB_LINE)) EXPECT_EQ(LX_dbget_layer(line), 2);
    EXPECT_EQ(Live(OB_LINE).size(), 3u);
}

TEST_F(E_RestyleTest, AnEndLeftUnchosenStaysEachElementsOwn) {
    CKivObject* line = Line(0, 0, CKivArrow(1, 0));
    CKivArrow arcEnds(1, 2);
    LX_set_arrow(&Doc(), &arcEnds);
    CKivArc arc(CKivCircle({0, 0}, 5), CKivAngle(0.0, 0), CKivAngle(90.0, 0));
    Select({line, LX_dbset_arc(&Doc(), &arc, 0)});
    EXPECT_EQ(Choice(kStart), 1);
    EXPECT_EQ(Choice(kEnd), -1);
    AnswerDialog(1);
    ASSERT_EQ(Live(OB_ARC).size(), 1u);
    CKivArrow got;
    LX_dbget_arc(Live(OB_ARC)[0], nullptr, nullptr, &got);
    EXPECT_EQ(got.end, 2);
    EXPECT_EQ(Beeps(), 0);
}

// Marks and texts have only a layer; what else they have stays as it was, also where the
// writers would take the drawing's current settings. Every replacement keeps its tag.
TEST_F(E_RestyleTest, ReplacementsKeepWhatTheDialogDoesNotChange) {
    LX_set_layer(&Doc(), 1);
    LX_set_mark(&Doc(), 3);
    CKivPoint at(5, 5);
    CKivObject* mark = LX_dbset_mark(&Doc(), &at, 0);
    CKivFont style = *LX_get_text_font(&Doc());
    style.height = 7.5;
    LX_set_text_font(&Doc(), &style);
    CKivStream text("abc"), tag("BLD");
    CKivObject* label = LX_dbset_text(&Doc(), &at, &text, 0);
    LX_dbset_tag(mark, &tag);
    LX_set_mark(&Doc(), 0);
    CKivFont other;
    LX_set_text_font(&Doc(), &other);
    Select({mark, label});
    EXPECT_EQ(Choice(kLayer), 1);
    EXPECT_EQ(Choice(kPattern), -1);
    EXPECT_EQ(Choice(kStart), -1);
    EXPECT_EQ(Choice(kEnd), -1);
    Choice(kPattern) = 2;
    Choice(kLayer) = 4;
    AnswerDialog(1);

    ASSERT_EQ(Live(OB_MARK).size(), 1u);
    CKivObject* newMark = Live(OB_MARK)[0];
    int kind = -1;
    LX_dbget_mark(newMark, nullptr, &kind);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(LX_dbget_layer(newMark), 4);
    EXPECT_EQ(LX_dbget_tag(newMark)->Str(), "BLD");
    ASSERT_EQ(Live(OB_TEXT).size(), 1u);
    CKivFont got;
    LX_dbget_text(Live(OB_TEXT)[0], nullptr, &got, nullptr);
    EXPECT_EQ(got.height, 7.5);
    EXPECT_EQ(LX_get_mark(&Doc()), 0);
}

// A dimension draws the arrow heads of its style: the chosen start kind, or its own. It goes
// to the chosen layer even when the drawing puts dimensions on a layer of their own, and keeps
// its number style.
TEST_F(E_RestyleTest, DimensionsTakeTheChosenArrowAndLayer) {
    struct Case {
        int start, wantArrow;
    };
    for (Case c : {Case{4, 4}, Case{-1, 2}}) {
        SCOPED_TRACE(c.start);
        CKivSize style = *LX_get_size(&Doc());
        style.arrowKind = 2;
        LX_set_size(&Doc(), &style);
        CKivFont numbers = *LX_get_number_font(&Doc());
        numbers.height = 4.25;
        LX_set_number_font(&Doc(), &numbers);
        LX_set_layer(&Doc(), 1);
        LX_set_layer_size_flag(&Doc(), 0);
        CKivLine measured({0, 0}, {20, 0});
        CKivPoint pass(0, 5), textPos(10, 6);
        CKivStream value("20");
        CKivObject* dim =
            LX_dbset_size_n(&Doc(), 0, &measured, &pass, &textPos, &value, 0, 0, 0);
        ASSERT_NE(dim, nullptr);
        CKivFont plain;
        LX_set_number_font(&Doc(), &plain);
        LX_set_layer_size(&Doc(), 6);
        LX_set_layer_size_flag(&Doc(), 1);
        Select({dim});
        EXPECT_EQ(Choice(kStart), 2);
        Choice(kStart) = c.start;
        Choice(kLayer) = 3;
        AnswerDialog(1);

        ASSERT_EQ(Live(OB_SIZE_N).size(), 1u);
        CKivObject* made = Live(OB_SIZE_N)[0];
        CKivSize got;
        CKivFont font;
        CKivStream text;
        LX_dbget_size_n(made, nullptr, nullptr, nullptr, nullptr, &font, nullptr, &text, &got);
        EXPECT_EQ(got.arrowKind, c.wantArrow);
        EXPECT_EQ(font.height, 4.25);
        EXPECT_EQ(text.Str(), "20");
        EXPECT_EQ(LX_dbget_layer(made), 3);
        EXPECT_EQ(LX_get_layer_size_flag(&Doc()), 1);
        EXPECT_EQ(LX_get_size(&Doc())->arrowKind, 2);
        LX_dbset_delete(&Doc(), made);
    }
}

// A selected member brings its group into the list, which the command cannot restyle: it says
// so when the dialog opens and again when it is confirmed, and restyles what came before.
TEST_F(E_RestyleTest, StopsAtAGroupAndSaysSo) {
    CKivObject* before = Line(0, 0);
    CKivObject* member = Line(0, 0);
    CKivList<CKivObject*> members;
    members.AddTail(member);
    ASSERT_NE(LX_dbset_compose(&Doc(), &members), nullptr);
    Select({before, member});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("ID = < 524288 >"), std::string::npos);
    EXPECT_EQ(Choice(kLayer), 0);
    Choice(kLayer) = 2;
    AnswerDialog(1);
    EXPECT_EQ(Messages().size(), 2u);
    const std::vector<CKivObject*> lines = Live(OB_LINE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(LX_dbget_layer(lines[0]), 0);  // the group's member, untouched
    EXPECT_EQ(LX_dbget_layer(lines[1]), 2);
    EXPECT_EQ(LX_get_layer(&Doc()), 0);
}

TEST_F(E_RestyleTest, EscapeInTheDialogKeepsTheSelection) {
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    Enter();
    EXPECT_EQ(Beeps(), 2);
    Select({Line(0, 0)});
    AnswerDialog(0);
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 1);
    Cancel();  // at the selection: clears it and beeps
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    EXPECT_EQ(Beeps(), 3);
}

}  // namespace
