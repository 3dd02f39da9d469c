// The keyboard after the lists of the tool bars, in the real program: once a list has done its
// work (a choice by mouse or keys, or Esc in its open drop-down), the drawing's keys act at once.
// Keys go where a keyboard would send them; the test sets no focus.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivSelectorBars.h"
#include "app/shell/CKivSplashWnd.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtDocumentTemplate.h"
#include "app/shell/tests/KivProgramTest.h"

namespace {

// Where a key pressed now arrives: the open drop-down, else the widget with the focus.
QWidget* KeyboardTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr) << "no window takes keys";
    QTest::keyClick(target, key, modifiers);
}

enum class Way { Mouse, Keys, Escape };

class KivBarKeysTest : public KivProgramTest {
protected:
    // Starts the program (a new drawing opens), runs the steps, then ends it.
    void Run(const std::function<void()>& steps) { RunThenExit(steps); }

    // Presses Ctrl+O where the keyboard is: true when the Open dialog came (it is cancelled).
    bool CtrlOOpensTheOpenDialog() {
        bool opened = false;
        const QPointer<QTimer> watch = WhenDialogShows([&opened](QWidget* dialog) {
            opened = qobject_cast<QFileDialog*>(dialog) != nullptr;
            if (auto* shown = qobject_cast<QDialog*>(dialog)) shown->reject();
        });
        Press(Qt::Key_O, Qt::ControlModifier);
        QTest::qWait(100);
        // A key that did nothing leaves the watch waiting: it is stopped here.
        if (watch) {
            watch->stop();
            watch->deleteLater();
        }
        return opened;
    }

    // Opens the list's drop-down with the mouse and ends it the way given; the index the list
    // shows afterwards.
    int UseList(CKivBarCombo& list, Way way, int row) {
        QTest::mouseClick(&list, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.view()->isVisible(); }));
        QTest::qWait(100);  // the drop-down is seen before the next key or click
        switch (way) {
        case Way::Mouse: {
            QAbstractItemView& entries = *list.view();
            const QPoint entry = entries.visualRect(entries.model()->index(row, 0)).center();
            // A person reads the entries first: the drop-down takes no release that quickly.
            QTest::mouseMove(entries.viewport(), entry);
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            QTest::mouseClick(entries.viewport(), Qt::LeftButton, {}, entry);
            break;
        }
        case Way::Keys:
            for (int i = list.currentIndex(); i < row; ++i) Press(Qt::Key_Down);
            Press(Qt::Key_Return);
            break;
        case Way::Escape:
            Press(Qt::Key_Escape);
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list.view()->isVisible(); }));
        QTest::qWait(50);  // a person reads the bar before the next key
        return list.currentIndex();
    }
};

TEST_F(KivBarKeysTest, KeysOfTheDrawingActAtOnceAfterAListOfTheBars) {
    Run([&] {
        ASSERT_NE(ActiveView(), nullptr);
        CKivFrame& frame = *app_->GetFrame();
        const struct {
            const char* what;
            CKivSelectorBar* bar;
            std::uint32_t list;
            Way way;
        } cases[] = {
            {"layer by mouse", frame.GetLayerBar(), ID_WRITE_LAYER, Way::Mouse},
            {"scale by keys", frame.GetLayerBar(), ID_SCALE, Way::Keys},
            {"line type by mouse", frame.GetStyleBar(), ID_LINE_TYPE, Way::Mouse},
            {"snap mode by keys", frame.GetSnapBar(), ID_POINT_DETECT, Way::Keys},
            {"line type, Esc", frame.GetStyleBar(), ID_LINE_TYPE, Way::Escape},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            CKivBarCombo& list = *c.bar->GetCombo(c.list);
            ASSERT_GT(list.count(), 1);
            const int before = list.currentIndex();
            const int row = before + 1 < list.count() ? before + 1 : 0;
            const int shown = UseList(list, c.way, row);
            if (c.way == Way::Escape) {
                EXPECT_EQ(shown, before);
            } else {
                EXPECT_EQ(shown, row);
                EXPECT_EQ(c.bar->GetLastChosen(c.list), row);
            }
            EXPECT_TRUE(CtrlOOpensTheOpenDialog());
            // Back from the dialog, the keyboard is in the drawing.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return QApplication::activeModalWidget() == nullptr &&
                       QApplication::activeWindow() == &frame;
            }));
        }
        EXPECT_EQ(ActiveView()->GetDocument().Style.LinePattern, 1);
    });
}

}  // namespace
