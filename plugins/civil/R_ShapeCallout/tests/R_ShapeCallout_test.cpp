// The fabrication balloon command run through the real engine: the selection's total length,
// the dialog and its shape browser, placing the balloon, and the way back with Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/engine/lx/KivLx.h"
#include "app/engine/dialog/CKivAtomWnd.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

constexpr int kSymbol = 1049, kSubscript = 1050, kCount = 1051, kBarName = 1052,
              kTotalLength = 1038, kShapePreview = 1130, kBack = 1127, kNext = 1128;

class R_ShapeCalloutTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        Inst().File.PartsFolder = CKivStream(folder_.string());
        std::filesystem::create_directories(folder_ / "Remarks");
    }
    void Shape(int number, const std::string& bytes) {
        std::ofstream(folder_ / "Remarks" / std::string("R").append(std::to_string(number)).append(".xdf"),
                      std::ios::binary)
            << bytes;
    }
    void StartCommand() { ASSERT_TRUE(Start("R_ShapeCallout.so", 49500)); }

    CKivObject* DrawLine(CKivPoint a, CKivPoint b) {
        CKivLine line(a, b);
        return LX_dbset_line(&Doc(), &line, 0);
    }
    CKivObject* DrawArc(CKivPoint centre, double r, double from, double to) {
        CKivArc arc(CKivCircle(centre, r), CKivAngle(from, 0), CKivAngle(to, 0));
        return LX_dbset_arc(&Doc(), &arc, 0);
    }
    // The bound variables, as the user's entries would leave them.
    void SetText(int id, const char* text) { std::strcpy(Binding(id)->textBuffer, text); }
    std::int32_t& Int(int id) { return *Binding(id)->intVariable; }
    std::int32_t& Long(int id) { return *Binding(id)->longVariable; }
    // A press of a browse button, as the dialog reports it.
    void Press(int id) {
        Int(id) = 1;
        Request().callback(id);
        Int(id) = 0;
    }
    int ShapeAtoms() { return Binding(kShapePreview)->controlWindow->GetAtoms().GetCount(); }
    std::string Tag(const CKivObject* e) {
        return LX_dbget_tag(const_cast<CKivObject*>(e))->Str();
    }
    InputKind Kind() { return static_cast<InputKind>(Request().kind); }
};

TEST_F(R_ShapeCalloutTest, AddsUpTheSelectedPiecesEachTruncated) {
    DrawLine({0, 0}, {100.7, 0});
    DrawArc({0, 50}, 10, 0, 90);          // 15.7
    DrawArc({0, -200}, 100, 170, -170);   // 20 degrees across the negative x axis: 34.9
    StartCommand();
    EXPECT_EQ(Request().prompt, 207);
    EXPECT_EQ(Request().filterMask, static_cast<std::int32_t>(OB_LINE | OB_ARC));
    ClickAt({50, 0});
    ClickAt({0, 60});
    ClickAt({-100, -200});
    Enter();
    ASSERT_EQ(Kind(), InputKind::Dialog);
    EXPECT_EQ(Request().dialogId, 164);
    EXPECT_EQ(Long(kTotalLength), 100 + 15 + 34);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(R_ShapeCalloutTest, PlacesAFabricationBalloonAsOneUndoStep) {
    Shape(4, "LINE\n0 0 10 0\n");
    Shape(9, "LINE\n0 0 10 0\nLINE\n0 0 0 10\n");
    DrawLine({0, 0}, {300, 0});
    StartCommand();
    ClickAt({150, 0});
    Enter();
    ASSERT_EQ(Kind(), InputKind::Dialog);
    EXPECT_STREQ(Binding(kBarName)->textBuffer, "\x83\xd3" "6");  // nothing chosen before
    EXPECT_EQ(Binding(kBarName)->items.size(), 20u);
    EXPECT_EQ(ShapeAtoms(), 1);
    Press(kBack);  // at the first shape already
    EXPECT_EQ(ShapeAtoms(), 1);
    Press(kNext);
    EXPECT_EQ(ShapeAtoms(), 2);
    Press(kNext);  // at the last shape already
    EXPECT_EQ(ShapeAtoms(), 2);

    SetText(kSymbol, "AB");
    SetText(kSubscript, "abcd");
    Int(kCount) = 4;
    SetText(kBarName, "D13");
    AnswerDialog(1);
    ASSERT_EQ(Kind(), InputKind::Point);
    EXPECT_EQ(Request().prompt, 37);
    EXPECT_EQ(Request().restriction, &Doc());
    MoveTo({100, 100});
    ClickAt({100, 100});

    const auto groups = Elements(OB_COMPOSE);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(Tag(groups[0]), "CK_A_abc_4_113_300_9");
    EXPECT_EQ(Elements(OB_LINE).size(), 1u);  // the bar only: no leader, no underline
    EXPECT_EQ(Kind(), InputKind::Select);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Beeps(), 0);

    // The bar name and count are offered at the next start.
    End();
    CKivStream key("KIGOU"), section(kRebarSection), empty, kept;
    LX_ini_get_text(&key, &kept, &empty, &section);
    EXPECT_EQ(kept.Str(), "D13");
    StartCommand();
    Enter();
    EXPECT_STREQ(Binding(kBarName)->textBuffer, "D13");
    EXPECT_EQ(Int(kCount), 4);
}

TEST_F(R_ShapeCalloutTest, ZeroLengthGivesARebarBalloonWithAnUnderline) {
    StartCommand();
    Enter();  // nothing selected: length 0
    ASSERT_EQ(Kind(), InputKind::Dialog);
    EXPECT_EQ(Long(kTotalLength), 0);
    EXPECT_EQ(ShapeAtoms(), 0);  // no shape files
    SetText(kBarName, "\x83\xd3" "9");
    AnswerDialog(1);
    ClickAt({0, 0});
    const auto groups = Elements(OB_COMPOSE);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(Tag(groups[0]).substr(0, 3), "CH_");
    EXPECT_EQ(Tag(groups[0]).substr(Tag(groups[0]).size() - 2), "_9");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_POINT_NEAR(Lines()[0].p1, CKivPoint(0, 0), 1e-9);
}

TEST_F(R_ShapeCalloutTest, ABarNameOfNoBarKeepsTheDialogSilently) {
    StartCommand();
    Enter();
    SetText(kBarName, "S10");
    AnswerDialog(1);
    EXPECT_EQ(Kind(), InputKind::Dialog);
    EXPECT_EQ(Beeps(), 0);
}

// Entries that would write a mark no balloon command could read back are refused where they are
// made, with the reason; what the balloon keeps of its texts decides.
TEST_F(R_ShapeCalloutTest, RefusesEntriesNoBalloonCouldBeReadBackWith) {
    const struct {
        const char* symbol;
        const char* subscript;
        std::int32_t length;
        const char* message;  // null: taken
        const char* tag;
    } cases[] = {
        {"A", "1", -5, balloon_message::kNegativeLength, nullptr},
        {"_", "1", 300, balloon_message::kSeparatorInText, nullptr},
        {"A", "a_", 300, balloon_message::kSeparatorInText, nullptr},
        {"A", "abc_", 300, nullptr, "CK_A_abc_1_113_300_0"},  // the "_" is cut off
        {"\x83\x5f", "\x83\x5f", 300, nullptr, "CK_\x83\x5f_\x83\x5f_1_113_300_0"},
    };
    StartCommand();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : c.message);
        for (const CKivObject* g : Elements(OB_COMPOSE))
            LX_dbset_delete(&Doc(), const_cast<CKivObject*>(g));
        Enter();
        ASSERT_EQ(Kind(), InputKind::Dialog);
        SetText(kSymbol, c.symbol);
        SetText(kSubscript, c.subscript);
        Int(kCount) = 1;
        SetText(kBarName, "D13");
        Long(kTotalLength) = c.length;
        const int beeps = Beeps();
        const std::size_t messages = Messages().size();
        AnswerDialog(1);
        if (c.message != nullptr) {
            EXPECT_EQ(Kind(), InputKind::Dialog);
            EXPECT_EQ(Beeps(), beeps + 1);
            ASSERT_EQ(Messages().size(), messages + 1);
            EXPECT_EQ(Messages().back(), c.message);
            AnswerDialog(0);
            continue;
        }
        ASSERT_EQ(Kind(), InputKind::Point);
        ClickAt({0, 0});
        const auto groups = Elements(OB_COMPOSE);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(Tag(groups[0]), c.tag);
        CRebarBalloon back;
        EXPECT_EQ(back.Load(const_cast<CKivObject*>(groups[0]), &Doc()),
                  CRebarBalloon::kFabrication);
        EXPECT_STREQ(back.symbol, c.symbol);
        EXPECT_EQ(Beeps(), beeps);
    }
    EXPECT_TRUE(Elements(OB_LINE).empty());  // never a mark without its balloon
}

TEST_F(R_ShapeCalloutTest, CancelStepsBackKeepingTheEntries) {
    DrawLine({0, 0}, {50, 0});
    StartCommand();
    Cancel();  // at the first step: nothing
    EXPECT_EQ(Kind(), InputKind::Select);
    EXPECT_EQ(Beeps(), 0);
    ClickAt({25, 0});
    Enter();
    SetText(kSymbol, "Q");
    SetText(kBarName, "D10");
    AnswerDialog(1);
    ASSERT_EQ(Kind(), InputKind::Point);
    Cancel();
    ASSERT_EQ(Kind(), InputKind::Dialog);
    EXPECT_STREQ(Binding(kSymbol)->textBuffer, "Q");
    EXPECT_EQ(Long(kTotalLength), 50);
    AnswerDialog(0);  // the dialog's own Cancel button
    EXPECT_EQ(Kind(), InputKind::Select);
    EXPECT_TRUE(Elements(OB_COMPOSE).empty());
}

// A balloon in the selection (grouped elements are picked as their group) is taken out of it
// and not counted.
TEST_F(R_ShapeCalloutTest, ASelectedBalloonIsDeselectedAndNotCounted) {
    CKivObject* bar = DrawLine({0, 0}, {40, 0});
    CRebarBalloon balloon;
    balloon.points = {{0, 100}, {50, 150}};
    balloon.arrowedCount = 1;
    CKivObject* group = balloon.Create(&Doc(), 0);
    ASSERT_NE(group, nullptr);
    StartCommand();
    LX_select_set(&Doc(), bar);
    LX_select_set(&Doc(), group);
    Enter();
    ASSERT_EQ(Kind(), InputKind::Dialog);
    EXPECT_EQ(Long(kTotalLength), 40);
    ASSERT_EQ(Doc().GetSelectionList().GetCount(), 1);  // the bar's line only
    EXPECT_EQ(Doc().GetSelectionList().GetHead(), bar);
}

}  // namespace
