// The first drawing commands end to end: started by their menu ids in a drawing window of the
// program folder's definition file, given clicks of the mouse and typed values, they leave
// their elements in the drawing, one undo step per figure, and undo takes them away again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/CKivCommandEngine.h"
#include "app/engine/CKivDoc.h"
#include "app/engine/KivCommandIds.h"
#include "app/engine/tests/KivEngineTestKit.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "app/shell/CKivView.h"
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
        ASSERT_NO_FATAL_FAILURE(StartCore(KIV_TEST_PROGRAM_FOLDER));
        // Nothing may be written into the program folder: no automatic backup.
        core_->GetInst()->Tool.BackupFlag = 0;
        ASSERT_NO_FATAL_FAILURE(NewDocument(nullptr));
        ASSERT_NO_FATAL_FAILURE(OpenView());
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

}  // namespace
