// The balloon amend command run through the real engine: a balloon picked, its dialog answered,
// and the balloon written again in place of the old one as one undo step.
#include <cstring>

#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "plugins/civil/balloon/tests/BalloonPluginTest.h"

namespace {

class R_CalloutAmendTest : public BalloonPluginTest {
protected:
    void SetUp() override {
        BalloonPluginTest::SetUp();
        // The last bar name chosen elsewhere; a picked balloon must still show its own.
        CKivStream key("KIGOU"), name("D25"), section("tavRC");
        LX_ini_set_text(&key, &name, &section);
        ASSERT_TRUE(Start("R_CalloutAmend.so", 49501));
    }
    void Type(std::int32_t control, const char* text) {
        CKivDialogItem* item = Binding(control);
        ASSERT_NE(item, nullptr);
        ASSERT_LT(std::strlen(text), static_cast<std::size_t>(item->bufferLength));
        std::strcpy(item->textBuffer, text);
    }
    void PickFabrication() {
        const CKivCircle mark = Circles().front();
        ClickAt(mark.centre + CKivPoint(mark.radius, 0));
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
    PickFabrication();
    EXPECT_EQ(Request().dialogId, 164);
    ASSERT_NE(Binding(1038), nullptr);
    EXPECT_EQ(*Binding(1038)->longVariable, 4500);
    *Binding(1038)->longVariable = -5;  // a mark no balloon command could read back
    AnswerDialog(1);
    EXPECT_EQ(Request().dialogId, 164);
    EXPECT_EQ(Beeps(), 0);
    int kind = 0;
    Balloon(&kind);
    EXPECT_EQ(kind, CRebarBalloon::kFabrication);
}

TEST_F(R_CalloutAmendTest, TotalLengthZeroTurnsAFabricationBalloonIntoAnUnderline) {
    PutBalloon({{10, 10}}, 0, 0, 4500);
    PickFabrication();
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
