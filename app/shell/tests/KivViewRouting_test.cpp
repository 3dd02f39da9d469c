// A drawing window on the screen with a real drawing command: the mouse reaches the command and
// the drawing shows what it made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "app/shell/CKivView.h"
#include "app/shell/KivCursors.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

constexpr std::uint32_t kLineCommand = 49001;

CKivPoint ToPoint(const QPoint& p) { return CKivPoint(p.x(), p.y()); }

// A new drawing in its window (800 x 600 pixels of drawing), with the test command in the
// program folder's definition file.
class KivViewRoutingTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        InstallCommand(KIV_TEST_VIEW_PLUGIN, "ViewLinePlugin.so",
                       "Line2 49001 ViewLinePlugin.so Line x");
        ASSERT_NO_FATAL_FAILURE(StartCore());
        ASSERT_NO_FATAL_FAILURE(NewDocument(nullptr));
        ASSERT_NO_FATAL_FAILURE(OpenView());
    }
    CKivCommandEngine& Engine() const { return *core_->GetCommandEngine(); }
};

TEST_F(KivViewRoutingTest, TwoClicksDrawALineThatTheViewShowsAndUndoTakesAway) {
    const QPoint a(200, 150), b(600, 450), middle(300, 225);  // off the axes
    const QRgb paper = view_->Snapshot().pixel(middle);
    ASSERT_TRUE(view_->OnCommand(kLineCommand));
    ASSERT_EQ(Engine().GetCurrentCommand(), 49001);
    QWidget* viewport = view_->viewport();
    QTest::mouseMove(viewport, a);
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);  // the cross-hair

    QTest::mouseClick(viewport, Qt::LeftButton, {}, a);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, b);
    ASSERT_EQ(document_->DisplayCount(), 1);
    // Normal display: view units are paper millimetres, and nothing to snap to.
    const CKivRect drawn = document_->DisplayObjectRect();
    const CKivRect clicked(view_->GetViewState().ScreenToDrawing(ToPoint(a)),
                           view_->GetViewState().ScreenToDrawing(ToPoint(b)));
    EXPECT_NEAR(drawn.p1.x, std::min(clicked.p1.x, clicked.p2.x), 1e-6);
    EXPECT_NEAR(drawn.p2.y, std::max(clicked.p1.y, clicked.p2.y), 1e-6);
    EXPECT_NE(view_->Snapshot().pixel(middle), paper);

    view_->OnCommand(ID_UNDO);
    EXPECT_EQ(document_->DisplayCount(), 0);
    EXPECT_EQ(Engine().GetCurrentCommand(), 49001);  // restarted
    EXPECT_EQ(view_->Snapshot().pixel(middle), paper);

    // Choosing it again ends it, and the window's own cursor comes back.
    view_->OnCommand(kLineCommand);
    EXPECT_EQ(Engine().GetCurrentCommand(), 0);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(KivViewRoutingTest, MiddleButtonPansTheClickedPointToTheMiddle) {
    const QPoint p(150, 100);
    const CKivPoint point = view_->GetViewState().ScreenToDrawing(ToPoint(p));
    QTest::mousePress(view_->viewport(), Qt::MiddleButton, {}, p);
    QTest::mouseRelease(view_->viewport(), Qt::MiddleButton, {}, p);
    // The pan is posted: it runs after the button's own handling.
    EXPECT_EQ(view_->GetViewState().GetHistoryCount(), 1);
    QApplication::processEvents();
    EXPECT_EQ(view_->GetViewState().GetHistoryCount(), 2);
    EXPECT_EQ(view_->GetViewState().GetScreen().centre, point);
}

TEST_F(KivViewRoutingTest, EachCursorIsDrawnWithItsHotSpot) {
    EXPECT_FALSE(KivQtCursor(KivCursor::Default).has_value());
    const struct {
        KivCursor cursor;
        QPoint hotSpot;
    } cases[] = {
        {KivCursor::CrossHair, {15, 15}},   {KivCursor::FrameCross, {15, 15}},
        {KivCursor::AngleSign, {15, 15}},   {KivCursor::HandElement, {1, 1}},
        {KivCursor::HandHatched, {1, 1}},   {KivCursor::HandLetter, {1, 1}},
        {KivCursor::PageHand, {1, 1}},      {KivCursor::HandBoard, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cursor));
        const std::optional<QCursor> cursor = KivQtCursor(c.cursor);
        ASSERT_TRUE(cursor.has_value());
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot);
        const QImage image = cursor->pixmap().toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        // Something is drawn in black on every picture.
        int ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ink += image.pixel(x, y) == 0xff000000u ? 1 : 0;
        EXPECT_GT(ink, 20);
    }
}

}  // namespace
