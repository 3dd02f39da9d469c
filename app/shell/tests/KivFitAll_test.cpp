// A drawing larger than the desk around its sheet, in the real program: a frame of 4,000 x 2,500
// read from a DXF file at 1/1 onto the new drawing's sheet. Fit all from the View menu shows it
// whole, a zoom window on its far corner shows that corner, and the arrow keys scroll on to its
// far edges, where the next key beeps. Commands are chosen from the menus, keys pressed where the
// keyboard sends them; the test sets no state of the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivView.h"
#include "app/shell/tests/KivProgramTest.h"
#include "base/CKivRect.h"
#include "platform/Beep.h"

namespace {

constexpr std::uint32_t kDxfRead = 49403;  // E_DxfRead: a DXF file read into a clicked drawing

// The frame as four lines, millimetres.
constexpr char kFrameDxf[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n4000\n21\n0\n"
    "0\nLINE\n8\n0\n10\n4000\n20\n0\n11\n4000\n21\n2500\n"
    "0\nLINE\n8\n0\n10\n4000\n20\n2500\n11\n0\n21\n2500\n"
    "0\nLINE\n8\n0\n10\n0\n20\n2500\n11\n0\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";

QPoint Pixel(const CKivViewState& state, const CKivPoint& point) {
    const CKivPoint p = state.DrawingToScreen(point);
    return QPoint(static_cast<int>(p.x + 0.5), static_cast<int>(p.y + 0.5));
}

// Something is drawn within a pixel of the point, in a picture whose background there is white.
bool DrawnNear(const QImage& picture, const QPoint& at) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (picture.rect().contains(p) && picture.pixel(p) != qRgb(255, 255, 255)) return true;
        }
    return false;
}

class KivFitAllTest : public KivProgramTest {
protected:
    CKivFrame& Frame() const { return *app_->GetFrame(); }

    // Runs the steps on the imported frame, then quits without saving it.
    void RunOnFrame(const std::function<void(CKivView&, const CKivRect&)>& steps) {
        std::ofstream(folder_ / "frame.dxf", std::ios::binary) << kFrameDxf;
        RunProgram([&] {
            CKivView* view = ActiveView();
            ASSERT_NE(view, nullptr);
            ASSERT_NO_FATAL_FAILURE(ImportFrame(*view));
            const CKivRect frame = view->GetDocument().DisplayObjectRect();
            ASSERT_NEAR(frame.Width(), 4000, 1e-6);  // 1/1 onto paper millimetres
            ASSERT_NEAR(frame.Height(), 2500, 1e-6);
            const CKivRect desk = CKivScreen::Desk(view->GetViewState().GetExtent());
            ASSERT_GT(frame.p2.x, desk.p2.x);  // the frame reaches beyond the desk
            ASSERT_GT(frame.p2.y, desk.p2.y);
            const auto previous = kiv::platform::SetBeepHook([this](unsigned) { ++beeps_; });
            steps(*view, frame);
            kiv::platform::SetBeepHook(previous);
            WhenDialogShows([](QWidget* question) {  // the frame is not kept
                if (auto* box = qobject_cast<QMessageBox*>(question))
                    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            });
            Frame().RunCommand(ID_APP_EXIT);
        });
    }

    // Chooses the command from the menu bar, as a person does once the menu shows it enabled.
    void Choose(std::uint32_t id) {
        Settle();
        QMenu* menu = MenuHolding(id);
        ASSERT_NE(menu, nullptr) << id;
        for (QAction* item : menu->actions())
            if (item->data().toUInt() == id) {
                ASSERT_TRUE(item->isEnabled()) << id;
                item->trigger();
            }
        Settle();
    }
    // Presses the key where the keyboard sends it.
    static void Press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
    // Presses the key until it beeps; how many presses were taken.
    int PressUntilRefused(Qt::Key key) {
        const int before = beeps_;
        int taken = 0;
        while (beeps_ == before && taken < 100) {
            Press(key);
            if (beeps_ == before) ++taken;
        }
        return taken;
    }
    // The idle update has run, and what was posted.
    static void Settle() {
        QTest::qWait(2 * CKivFrame::kIdleInterval);
        QApplication::processEvents();
    }

    int beeps_ = 0;

private:
    // The DXF command, a click into the drawing, the file typed into its dialog, the report.
    void ImportFrame(CKivView& view) {
        WhenDialogShows([this](QWidget* dialog) {
            ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
            // The dialog starts in the drawing folder, where the file was written.
            TypeFileName(dialog, QStringLiteral("frame.dxf"));
            WhenDialogShows([this](QWidget* shown) { AnswerReport(shown); });
        });
        Choose(kDxfRead);
        const QPoint at(300, 250);
        QTest::mouseMove(view.viewport(), at);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        Settle();
        ASSERT_EQ(view.GetDocument().DisplayCount(), 4);
        Choose(kDxfRead);  // chosen again: the command ends
    }
    // The report of the import follows the file dialog: OK.
    void AnswerReport(QWidget* shown) {
        auto* box = qobject_cast<QMessageBox*>(shown);
        if (box == nullptr) {
            WhenDialogShows([this](QWidget* next) { AnswerReport(next); });
            return;
        }
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
};

TEST_F(KivFitAllTest, FitAllShowsTheWholeFrameAndAZoomWindowItsFarCorner) {
    RunOnFrame([&](CKivView& view, const CKivRect& frame) {
        const CKivViewState& state = view.GetViewState();
        ASSERT_NO_FATAL_FAILURE(Choose(ID_ZOOM_ALL));
        // Whole, and filling the window along its tighter side but for the 5 % margins.
        const CKivRect& seen = state.GetVisibleRect();
        EXPECT_TRUE(seen.IsInside(frame.p1) && seen.IsInside(frame.p2));
        EXPECT_GT(std::max(frame.Width() / seen.Width(), frame.Height() / seen.Height()), 0.9);
        const QImage whole = view.Snapshot();
        const QPoint far = Pixel(state, frame.p2);
        EXPECT_TRUE(whole.rect().contains(far));
        EXPECT_TRUE(DrawnNear(whole, far));
        EXPECT_TRUE(DrawnNear(whole, Pixel(state, CKivPoint(frame.Center().x, frame.p2.y))));
        const double fitFactor = state.GetScreen().factor;

        // A window dragged with the mouse around the far (top right) corner.
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Z));
        const QPoint press(far.x() - 60, far.y() + 40);
        const QPoint release(far.x() + 20, std::max(far.y() - 10, 1));
        QTest::mouseMove(view.viewport(), press);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(view.viewport(), release);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, release);
        Settle();
        EXPECT_GT(state.GetScreen().factor, 5 * fitFactor);
        EXPECT_TRUE(state.GetVisibleRect().IsInside(frame.p2));
        EXPECT_FALSE(state.GetVisibleRect().IsInside(frame.p1));
        const QImage corner = view.Snapshot();
        EXPECT_TRUE(DrawnNear(corner, Pixel(state, frame.p2)));
        EXPECT_EQ(beeps_, 0);
    });
}

TEST_F(KivFitAllTest, TheArrowKeysScrollToTheFarEdgesAndBeepThere) {
    RunOnFrame([&](CKivView& view, const CKivRect& frame) {
        const CKivViewState& state = view.GetViewState();
        QScrollBar* h = view.horizontalScrollBar();
        QScrollBar* v = view.verticalScrollBar();
        // The bars took in the frame when it was read.
        EXPECT_GE(h->maximum(), static_cast<int>(frame.p2.x));
        EXPECT_LE(v->minimum(), -static_cast<int>(frame.p2.y));
        ASSERT_NO_FATAL_FAILURE(Choose(ID_ZOOM_ALL));

        // Right: the frame's right edge comes to the middle of the window, then a beep.
        const int rights = PressUntilRefused(Qt::Key_Right);
        EXPECT_GT(rights, 1);
        EXPECT_LT(rights, 100);
        EXPECT_EQ(beeps_, 1);
        const CKivRect& seen = state.GetVisibleRect();
        EXPECT_GT(state.GetScreen().centre.x, frame.p2.x);
        EXPECT_TRUE(seen.p1.x < frame.p2.x && frame.p2.x < seen.p2.x);
        EXPECT_EQ(h->value(), h->maximum());
        EXPECT_TRUE(DrawnNear(view.Snapshot(), Pixel(state, CKivPoint(frame.p2.x, state.GetScreen().centre.y))));

        // Up likewise to the top edge.
        const int ups = PressUntilRefused(Qt::Key_Up);
        EXPECT_GT(ups, 1);
        EXPECT_EQ(beeps_, 2);
        EXPECT_GT(state.GetScreen().centre.y, frame.p2.y);
        EXPECT_TRUE(state.GetVisibleRect().IsInside(frame.p2));
        EXPECT_EQ(v->value(), v->minimum());
        EXPECT_TRUE(DrawnNear(view.Snapshot(), Pixel(state, frame.p2)));
    });
}

}  // namespace
