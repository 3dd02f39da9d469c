// The balloon amend command run through the real engine: a balloon picked, its dialog answered,
// and the balloon written again in place of the old one as one undo step.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "plugins/civil/balloon/BalloonMessages.h"
#include "plugins/civil/balloon/tests/BalloonPluginTest.h"

namespace {

class R_CalloutAmendTest : public BalloonPluginTest {
protected:
    void SetUp() override {
        BalloonPluginTest::SetUp();
        // The last bar name chosen elsewhere; a picked balloon must still show its own.
        CKivStream key("KIGOU"), name("D25"), section("tavRC");
        LX_ini_set_text(&key, &name, &section);
        Inst().File.PartsFolder = CKivStream(folder_.string());
        ASSERT_TRUE(Start("R_CalloutAmend.so", 49501));
    }
    // The shape files "R<n>.xdf" installed, listed by a fresh start of the command.
    void InstallShapes(const std::vector<int>& numbers) {
        const std::filesystem::path remarks = folder_ / "Remarks";
        std::filesystem::remove_all(remarks);
        std::filesystem::create_directories(remarks);
        for (int n : numbers)
            std::ofstream(remarks / std::string("R").append(std::to_string(n)).append(".xdf"))
                << "LINE\n0 0 10 0\n";
        End();
        ASSERT_TRUE(Start("R_CalloutAmend.so", 49501));
    }
    // A press of a browse button of dialog 164, as the dialog reports it.
    void Press(std::int32_t control) {
        *Binding(control)->intVariable = 1;
        Request().callback(control);
        *Binding(control)->intVariable = 0;
    }
    std::string GroupTag() { return Groups().front()->GetTag().Str(); }
    void Type(std::int32_t control, const char* text) {
        CKivDialogItem* item = Binding(control);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(std::strlen(text), static_cast<std::size_t>(item->bufferLength));
        std::strcpy(item->textBuffer, text);
    }
};

TEST_F(R_CalloutAmendTest, UnchangedRebarBalloonIsWrittenAgainInPlaceAsOneStep) {
    PutBalloon({{0, 0}, {20, 20}, {40, 20}}, 1, 30);
    const std::vector<CKivLine> lines = Lines();
    const std::vector<CKivCircle> circles = Circles();
    const int steps = UndoSteps();

    ClickAt({10, 10});
    EXPECT_EQ(Request().dialogId, 166);
    EXPECT_EQ(Request().restriction, &Doc());
    ASSERT_NE(Binding(1039), nullptr);
    EXPECT_STREQ(Binding(1039)->textBuffer, "D13");
    AnswerDialog(1);

    EXPECT_EQ(Request().prompt, 210);
    const std::vector<CKivLine> after = Lines();
    ASSERT_EQ(after.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_POINT_NEAR(after[i].p1, lines[i].p1, 1e-7);
        EXPECT_POINT_NEAR(after[i].p2, lines[i].p2, 1e-7);
    }
    ASSERT_EQ(Circles().size(), 1u);
    EXPECT_POINT_NEAR(Circles()[0].centre, circles[0].centre, 1e-7);
    EXPECT_EQ(Groups().front()->GetTag().Str(), "CH_A_1_3_113");
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Selected(), 0);
    Undo();
    EXPECT_EQ(Groups().size(), 1u);
    EXPECT_EQ(Lines().size(), lines.size());
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(R_CalloutAmendTest, WritesTheEntriesCutToTheirFieldsAndRemembersTheOptions) {
    PutBalloon({{0, 0}, {20, 20}}, 1, 0);
    ClickAt({10, 10});
    Type(1071, "BC");
    Type(1036, "2345");
    *Binding(1037)->intVariable = 5;
    Type(1039, "\x83\xd3" "9");
    *Binding(1072)->intVariable = 1;
    AnswerDialog(1);
    EXPECT_EQ(Groups().front()->GetTag().Str(), "CH_B_234_5_9");
    ExpectPoints(Balloon(), {{0, 0}, {20, 20}});

    End();
    ASSERT_TRUE(Start("R_CalloutAmend.so", 49501));
    ClickAt({10, 10});
    EXPECT_EQ(*Binding(1072)->intVariable, 1);
    EXPECT_EQ(*Binding(1073)->intVariable, 0);
}

TEST_F(R_CalloutAmendTest, KeepsTheDialogForEntriesItCannotWrite) {
    PutBalloon({{0, 0}, {20, 20}}, 1, 0);
    ClickAt({10, 10});
    Type(1039, "S13");  // no bar
    AnswerDialog(1);
    EXPECT_EQ(Request().dialogId, 166);
    EXPECT_EQ(Request().prompt, 86);
    AnswerDialog(0);  // the dialog's cancel button
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Selected(), 0);

    for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
    PutBalloon({{10, 10}}, 0, 0, 4500);
    PickBalloon();
    EXPECT_EQ(Request().dialogId, 164);
    ASSERT_NE(Binding(1038), nullptr);
    EXPECT_EQ(*Binding(1038)->longVariable, 4500);
    *Binding(1038)->longVariable = -5;  // a mark no balloon command could read back
    AnswerDialog(1);
    EXPECT_EQ(Request().dialogId, 164);
    EXPECT_EQ(Beeps(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back(), balloon_message::kNegativeLength);
    *Binding(1038)->longVariable = 4500;
    Type(1049, "_");  // would split the tag
    AnswerDialog(1);
    EXPECT_EQ(Request().dialogId, 164);
    EXPECT_EQ(Beeps(), 2);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages().back(), balloon_message::kSeparatorInText);
    int kind = 0;
    EXPECT_EQ(Balloon(&kind).totalLength, 4500);
    EXPECT_EQ(kind, CRebarBalloon::kFabrication);
    EXPECT_EQ(GroupTag(), "CK_A_1_3_113_4500_7");
}

// OK without a change writes the balloon again exactly: its shape number stays, whether its
// shape file is there, missing, or no shape files are installed at all.
TEST_F(R_CalloutAmendTest, UnchangedBalloonKeepsItsTagByteForByte) {
    struct Case {
        const char* symbol;
        const char* subscript;
        int count, barKind;
        std::int32_t total;
        int shape;
        double direction;
    };
    const Case balloons[] = {
        {"A", "1", 3, 113, 4500, 7, 0},
        {"\x83\x5f", "\x83\x5f" "b", 1, 9, 120, 7, 150},  // a trail byte 0x5F in both texts
        {"", "", 0, 0, 1, 0, -90},
        {"A", "1", 3, 113, 0, 0, 30},  // a rebar balloon: no shape at all
    };
    const std::vector<int> shapeSets[] = {{}, {1, 3}, {3, 7, 12}};
    for (const std::vector<int>& shapes : shapeSets) {
        InstallShapes(shapes);
        for (const Case& c : balloons) {
            SCOPED_TRACE(std::to_string(shapes.size()) + " shapes, tag of " + c.symbol);
            for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
            CRebarBalloon b;
            std::strcpy(b.symbol, c.symbol);
            std::strcpy(b.subscript, c.subscript);
            b.count = c.count;
            b.barKind = c.barKind;
            b.totalLength = c.total;
            b.shapeNumber = c.shape;
            b.points = {{10, 10}};
            b.direction = CKivAngle(c.direction, 0);
            Put(b.Create(&Doc(), 0));
            const std::string tag = GroupTag();
            const CKivCircle mark = Circles().front();

            PickBalloon();
            ASSERT_EQ(Request().dialogId, c.total > 0 ? 164 : 166);
            AnswerDialog(1);
            EXPECT_EQ(Request().prompt, 210);
            EXPECT_EQ(GroupTag(), tag);
            EXPECT_POINT_NEAR(Circles().front().centre, mark.centre, 1e-9);
        }
    }
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(Messages().empty());
}

// A browse button pressed picks the shape the browser shows, also at an end of the list.
TEST_F(R_CalloutAmendTest, ABrowsedShapeReplacesTheBalloonsOwn) {
    const struct {
        std::vector<int> files;
        std::int32_t button;
        const char* tag;
    } cases[] = {
        {{3, 7, 12}, 1128, "CK_A_1_3_113_4500_12"},  // next from its own 7
        {{3, 7, 12}, 1127, "CK_A_1_3_113_4500_3"},
        {{1, 3}, 1127, "CK_A_1_3_113_4500_1"},  // its own is missing: the first is shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        InstallShapes(c.files);
        for (CKivObject* g : Groups()) LX_dbset_delete(&Doc(), g);
        PutBalloon({{10, 10}}, 0, 0, 4500);
        PickBalloon();
        Press(c.button);
        AnswerDialog(1);
        EXPECT_EQ(GroupTag(), c.tag);
    }
}

TEST_F(R_CalloutAmendTest, TotalLengthZeroTurnsAFabricationBalloonIntoAnUnderline) {
    PutBalloon({{10, 10}}, 0, 0, 4500);
    PickBalloon();
    *Binding(1038)->longVariable = 0;
    AnswerDialog(1);
    int kind = 0;
    const CRebarBalloon b = Balloon(&kind);
    EXPECT_EQ(kind, CRebarBalloon::kRebar);
    ExpectPoints(b, {{10, 10}});
    EXPECT_EQ(Lines().size(), 1u);  // the underline
}

TEST_F(R_CalloutAmendTest, RefusesAGroupThatIsNoBalloon) {
    CKivLine a({0, 0}, {20, 0}), b({20, 0}, {20, 20});
    CKivList<CKivObject*> members;
    members.AddTail(LX_dbset_line(&Doc(), &a, 0));
    members.AddTail(LX_dbset_line(&Doc(), &b, 0));
    ASSERT_NE(LX_dbset_compose(&Doc(), &members), nullptr);
    LX_dbset_count(&Doc());
    ClickAt({10, 0});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 210);
    EXPECT_EQ(Selected(), 0);
}

}  // namespace
