// The first drawing commands end to end: started by their menu ids in a drawing window of the
// program folder's definition file, given clicks of the mouse and typed values, they leave
// their elements in the drawing, one undo step per figure, and undo takes them away again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/lx/KivLx.h"
#include "app/engine/tests/KivEngineTestKit.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "app/shell/CKivView.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// One user action: a click at a pixel of the view, or a value typed into the key-input dialog.
struct Action {
    enum Kind { Click, Length, Angle } kind;
    double a;
    double b = 0.0;
};

// A new drawing in its window (800 x 600 pixels), the program folder's commands, and dialogs
// answered with the values the test types.
class KivCommandsTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        appHost_.engineHost = &dialogs;
        ASSERT_NO_FATAL_FAILURE(OpenProgramDrawing(KIV_TEST_PROGRAM_FOLDER));
    }
    CKivCommandEngine& Engine() const { return *core_->GetCommandEngine(); }

    void Do(const Action& action) {
        switch (action.kind) {
        case Action::Click: {
            const QPoint p(static_cast<int>(action.a), static_cast<int>(action.b));
            QTest::mouseMove(view_->viewport(), p);
            QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, p);
            break;
        }
        case Action::Length:
            dialogs.typedValue = action.a;
            view_->OnCommand(ID_KEY_INPUT);
            break;
        case Action::Angle:
            dialogs.typedAngle = CKivAngle(action.a, 0);
            view_->OnCommand(ID_KEY_INPUT);
            break;
        }
    }
    // The live elements of the kind in the drawing's history.
    std::vector<const CKivObject*> Elements(std::uint32_t kind) const {
        std::vector<const CKivObject*> out;
        for (CKivNode* p = document_->HistoryHead(); p != nullptr;) {
            const CKivObject* e = document_->HistoryNext(p);
            if (e->GetId() == kind && e->IsAlive()) out.push_back(e);
        }
        return out;
    }

    KivRecordingEngineHost dialogs;
};

TEST_F(KivCommandsTest, EachCommandDrawsFromItsMenuIdAndUndoTakesItsFiguresAway) {
    struct Case {
        std::uint32_t id;
        std::vector<Action> actions;
        std::uint32_t kind;
        std::size_t elements;
        int figures;
    } cases[] = {
        {49103,
         {{Action::Click, 300, 250}, {Action::Length, 30}, {Action::Length, 15},
          {Action::Angle, 20}, {Action::Angle, 20}, {Action::Angle, 200}},
         OB_ELLIPSE, 1, 1},
        {49104,
         {{Action::Length, 40}, {Action::Length, 20}, {Action::Click, 300, 250},
          {Action::Click, 500, 350}},
         OB_LINE, 8, 2},
        {49105,
         {{Action::Click, 300, 250}, {Action::Length, 10}, {Action::Angle, 0},
          {Action::Click, 500, 350}},
         OB_LINE, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QImage before = view_->Snapshot();
        ASSERT_TRUE(view_->OnCommand(c.id));
        ASSERT_EQ(Engine().GetCurrentCommand(), static_cast<std::int32_t>(c.id));
        for (const Action& action : c.actions) Do(action);
        EXPECT_EQ(Elements(c.kind).size(), c.elements);
        EXPECT_EQ(document_->DisplayCount(), static_cast<int>(c.elements));
        EXPECT_NE(view_->Snapshot(), before);
        EXPECT_EQ(dialogs.beeps, 0);

        for (int i = 0; i < c.figures; ++i) {
            EXPECT_NE(document_->DisplayCount(), 0);
            view_->OnCommand(ID_UNDO);
        }
        EXPECT_EQ(document_->DisplayCount(), 0);
        EXPECT_TRUE(Elements(c.kind).empty());
        EXPECT_EQ(Engine().GetCurrentCommand(), static_cast<std::int32_t>(c.id));  // restarted
        view_->OnCommand(c.id);  // chosen again: ends
        EXPECT_EQ(Engine().GetCurrentCommand(), 0);
    }
}

TEST_F(KivCommandsTest, TheRectangleLiesAroundTheClickedPixel) {
    const QPoint click(420, 260);
    view_->OnCommand(49104);
    Do({Action::Length, 40});
    Do({Action::Length, 20});
    Do({Action::Click, static_cast<double>(click.x()), static_cast<double>(click.y())});
    const std::vector<const CKivObject*> sides = Elements(OB_LINE);
    ASSERT_EQ(sides.size(), 4u);
    // Opposite corners: the first side's start and the third side's.
    const CKivLine& top = static_cast<const CKivObLine*>(sides[0])->GetLine();
    const CKivLine& bottom = static_cast<const CKivObLine*>(sides[2])->GetLine();
    const CKivPoint centre = (top.p1 + bottom.p1) / 2.0;
    const CKivPoint clicked =
        view_->GetViewState().ScreenToDrawing(CKivPoint(click.x(), click.y()));
    EXPECT_NEAR(centre.x, clicked.x, 1e-6);
    EXPECT_NEAR(centre.y, clicked.y, 1e-6);
    EXPECT_NEAR(top.p1.x - bottom.p1.x, document_->ChangeDouble(KIV_REAL_TO_PAPER, 40), 1e-9);
    EXPECT_NEAR(top.p1.y - bottom.p1.y, document_->ChangeDouble(KIV_REAL_TO_PAPER, 20), 1e-9);
}

// The JWC exchange commands from their menu ids, clicked in the drawing as a person does: a
// drawing at 1/100 with its grid origin moved is saved, then read back after its scale and origin
// changed, and every element comes back where it was; a damaged file says so.
TEST_F(KivCommandsTest, AJwcFileSavedAndReadBackPutsTheDrawingWhereItWas) {
    CKivDoc* doc = document_.get();
    LX_set_scale(doc, 1, 100);
    CKivPoint origin(12.5, -7.25);
    LX_set_original(doc, &origin);
    CKivArrow ends(ARROW_OPEN, ARROW_OPEN), none;
    LX_set_arrow(doc, &ends);
    CKivLine line({-8000, 2500}, {9000, 2500});
    LX_dbset_line(doc, &line, 0);
    LX_set_arrow(doc, &none);
    CKivCircle circle({3000, -4000}, 2500);
    LX_dbset_circle(doc, &circle, 0);
    CKivPoint base(-6000, -5000);
    CKivStream text("\x95\xbd\x96\xca\x90\x7d");  // "平面図"
    LX_dbset_text(doc, &base, &text, 0);
    LX_dbset_count(doc);
    const int layers = LX_get_layer_count(doc);
    const std::string path = (folder_ / "plan.jwc").string();

    dialogs.chosenFile = path;
    ASSERT_TRUE(view_->OnCommand(49401));
    Do({Action::Click, 400, 300});
    view_->OnCommand(49401);  // chosen again: ends
    EXPECT_EQ(ReadBytes(path).substr(0, 13), "jw_cad(c)data");

    LX_set_scale(doc, 1, 50);
    CKivPoint moved(-30, 40);
    LX_set_original(doc, &moved);
    const QImage before = view_->Snapshot();
    ASSERT_TRUE(view_->OnCommand(49400));
    Do({Action::Click, 400, 300});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.beeps, 0);
    EXPECT_NE(view_->Snapshot(), before);
    const QString screenshots = QFileInfo(QStringLiteral(KIV_TEST_VIEW_SCREENSHOT)).path();
    ASSERT_TRUE(QDir().mkpath(screenshots));
    EXPECT_TRUE(view_->Snapshot().save(screenshots + QStringLiteral("/jwc-read-back.png")));

    // What the file brought is on the layers it added: the line with its four head lines, the
    // circle and the text, each in drawing units where the drawing had it.
    std::vector<CKivLine> read;
    for (const CKivObject* e : Elements(OB_LINE)) {
        auto* element = const_cast<CKivObject*>(e);
        if (LX_dbget_layer(element) < layers) continue;
        CKivLine l;
        int pattern = 0;
        CKivArrow arrow;
        LX_dbget_line(element, &l, &pattern, &arrow);
        read.push_back(l);
    }
    ASSERT_EQ(read.size(), 5u);
    EXPECT_NEAR(read[0].p1.x, line.p1.x, 1e-6);
    EXPECT_NEAR(read[0].p1.y, line.p1.y, 1e-6);
    EXPECT_NEAR(read[0].p2.x, line.p2.x, 1e-6);
    EXPECT_NEAR(read[0].p2.y, line.p2.y, 1e-6);
    EXPECT_NEAR(read[1].p1.x, line.p1.x + 300, 1e-6);  // heads 3 mm on the sheet at 1/100
    const std::vector<const CKivObject*> circles = Elements(OB_CIRCLE);
    ASSERT_EQ(circles.size(), 2u);
    CKivCircle back;
    int pattern = 0;
    LX_dbget_circle(const_cast<CKivObject*>(circles[1]), &back, &pattern);
    EXPECT_NEAR(back.centre.x, circle.centre.x, 1e-6);
    EXPECT_NEAR(back.centre.y, circle.centre.y, 1e-6);
    EXPECT_NEAR(back.radius, circle.radius, 1e-6);

    // A file that is no JWC drawing: the command says so and adds nothing.
    const std::string damaged = (folder_ / "damaged.jwc").string();
    std::ofstream(damaged, std::ios::binary) << std::string(3000, 'x');
    dialogs.chosenFile = damaged;
    const int count = document_->HistoryCount();
    Do({Action::Click, 400, 300});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind(damaged + "\n", 0), 0u);
    EXPECT_EQ(LX_get_layer_count(doc), layers + 256);
    EXPECT_LE(document_->HistoryCount(), count + 1);  // at most the closed, empty step
}

}  // namespace
