// The status bar while a command runs, in the real program: the tip of a control the pointer
// passes over (a button, a list of the bars, a menu item) shows in place of the command's prompt
// only while the pointer is on the control; the prompt is back once it has left, also when a
// drop-down list or menu was opened and closed meanwhile.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivSelectorBars.h"
#include "app/shell/CKivStatusBar.h"
#include "app/shell/CKivView.h"
#include "app/shell/tests/KivProgramTest.h"

namespace {

constexpr std::uint32_t kRectangle = 49104;  // E_MidBox: asks for a width first

// What the status bar's message area shows now: a tip over the message while there is one.
QString Shown(const CKivStatusBar& bar) {
    if (!bar.currentMessage().isEmpty()) return bar.currentMessage();
    const QLabel* message = bar.GetPane(0);
    return message->isVisibleTo(&bar) ? message->text() : QString();
}

// The pointer comes onto the widget, or goes from it, as the toolkit reports a hover.
void Enter(QWidget& widget) {
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QEnterEvent enter(inside, widget.mapTo(widget.window(), inside), widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &enter);
}
void Leave(QWidget& widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

class KivStatusPromptTest : public KivProgramTest {
protected:
    CKivFrame& Frame() const { return *app_->GetFrame(); }
    // The pointer goes onto the drawing and moves there; a person reads the bar then.
    void OntoTheDrawing() {
        CKivView* view = ActiveView();
        QTest::mouseMove(view->viewport(), QPoint(200, 150));
        QTest::mouseMove(view->viewport(), QPoint(210, 160));
        QTest::qWait(2 * CKivFrame::kIdleInterval);
    }
    // The button of the command on the first bar that has it.
    QToolButton* Button(std::uint32_t id) const {
        for (CKivTextToolBar* bar : Frame().GetBars())
            if (QAction* action = bar->FindButton(id))
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        return nullptr;
    }
};

TEST_F(KivStatusPromptTest, TheCommandsPromptComesBackOnceATipsControlIsLeft) {
    RunProgram([&] {
        CKivStatusBar& bar = *Frame().GetStatusBar();
        ASSERT_NE(ActiveView(), nullptr);
        Frame().RunCommand(kRectangle);
        QTest::qWait(2 * CKivFrame::kIdleInterval);
        ASSERT_EQ(app_->GetRunningCommand(), kRectangle);
        const QString prompt = Shown(bar);
        ASSERT_FALSE(prompt.isEmpty());

        CKivBarCombo* writeLayer = Frame().GetLayerBar()->GetCombo(ID_WRITE_LAYER);
        QToolButton* zoomIn = Button(ID_ZOOM_IN);
        QMenu* drawMenu = MenuHolding(kRectangle);
        ASSERT_TRUE(writeLayer && zoomIn && drawMenu);
        const QString layerTip = QString::fromUtf8("書き込みレイヤを選びます");
        const struct {
            const char* what;
            QWidget* control;
            QString tip;
            bool pointerOnIt;  // the pointer is on the control while the tip shows
            std::function<void()> leave;  // how the pointer goes
        } cases[] = {
            {"list, passed over", writeLayer, layerTip, true, [&] { Leave(*writeLayer); }},
            // The window system may tell the list nothing of the pointer's going while its
            // drop-down is open: the list hears the pointer come, and nothing after.
            {"list, drop-down opened and closed by Esc", writeLayer, layerTip, false,
             [&] {
                 QTest::mouseClick(writeLayer, Qt::LeftButton);
                 ASSERT_TRUE(QTest::qWaitFor([&] { return writeLayer->view()->isVisible(); }));
                 QTest::qWait(100);
                 QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
                 ASSERT_TRUE(QTest::qWaitFor([&] { return !writeLayer->view()->isVisible(); }));
             }},
            {"button", zoomIn, zoomIn->statusTip(), true, [&] { Leave(*zoomIn); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_FALSE(c.tip.isEmpty());
            if (c.pointerOnIt) QTest::mouseMove(c.control);
            Enter(*c.control);
            EXPECT_EQ(Shown(bar).toStdString(), c.tip.toStdString());
            if (c.pointerOnIt) {
                // The tip stays as long as the pointer does.
                QTest::qWait(2 * CKivFrame::kIdleInterval);
                EXPECT_EQ(Shown(bar).toStdString(), c.tip.toStdString());
            }
            c.leave();
            OntoTheDrawing();
            EXPECT_EQ(Shown(bar).toStdString(), prompt.toStdString());
        }

        // A menu item's tip, while the menu is open, and the prompt once it has closed.
        QTest::mouseClick(Frame().menuBar(), Qt::LeftButton, {},
                          Frame().menuBar()->actionGeometry(drawMenu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawMenu->isVisible(); }));
        QAction* item = drawMenu->actions().value(0);
        ASSERT_NE(item, nullptr);
        QTest::mouseMove(drawMenu, drawMenu->actionGeometry(item).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(bar) == item->statusTip(); }));
        QTest::keyClick(drawMenu, Qt::Key_Escape);
        QTest::keyClick(Frame().menuBar(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !drawMenu->isVisible(); }));
        OntoTheDrawing();
        EXPECT_EQ(Shown(bar).toStdString(), prompt.toStdString());
        EXPECT_EQ(app_->GetRunningCommand(), kRectangle);

        ActiveView()->GetDocument().SetModifiedFlag(0);
        Frame().RunCommand(ID_APP_EXIT);
    });
}

}  // namespace
