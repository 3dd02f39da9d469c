// The rubber feedback of a running command in the real program, driven by the menu id, the mouse
// and the keyboard only: when a key ends one input, the feedback of the next one starts where
// the pointer is, not at the window's corner and not in the direction an earlier input left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/view/CKivViewState.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivView.h"
#include "app/shell/tests/KivProgramTest.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObLine.h"

namespace {

constexpr std::uint32_t kHatching = 49106;  // E_StripeFill: boundary, angle, spacing, point

QPoint Pixel(CKivView& view, const CKivPoint& paper) {
    const CKivPoint p = view.GetViewState().DrawingToScreen(paper);
    return QPoint(static_cast<int>(p.x + 0.5), static_cast<int>(p.y + 0.5));
}

// Whether the two pictures differ anywhere within two pixels of the point.
bool DiffersNear(const QImage& a, const QImage& b, QPoint at) {
    for (int y = at.y() - 2; y <= at.y() + 2; ++y)
        for (int x = at.x() - 2; x <= at.x() + 2; ++x)
            if (a.valid(x, y) && a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

using KivRubberFeedbackTest = KivProgramTest;

TEST_F(KivRubberFeedbackTest, AfterEnterEndsTheSelectionTheAngleLineRunsThroughThePointer) {
    RunThenExit([&] {
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        CKivDoc& document = view->GetDocument();
        QWidget& screen = *view->viewport();
        // The drawing holds one line below the middle of the sheet: the boundary to select.
        auto* line = new CKivObLine(&document.GetInst(), &document);
        line->Set(CKivLine({-60.0, -40.0}, {60.0, -40.0}), 0, CKivArrow(), 0, CKivStream());
        document.HistoryAdd(line);
        CKivList<CKivObject*> shown;
        document.DisplayAppend(line, shown);
        document.UpdateAllViews();

        app_->GetFrame()->RunCommand(kHatching);
        ASSERT_EQ(app_->GetRunningCommand(), kHatching);
        const QPoint onLine = Pixel(*view, {0.0, -40.0});
        QTest::mouseMove(&screen, onLine);
        QTest::mouseClick(&screen, Qt::LeftButton, {}, onLine);
        ASSERT_EQ(document.GetSelectionList().GetCount(), 1);

        // The pointer rests up and to the right of the reference point, then Enter is pressed
        // where the keyboard is.
        const QPoint reference = Pixel(*view, document.GetReferencePoint());
        const QPoint pointer = reference + QPoint(150, -110);
        ASSERT_TRUE(screen.rect().contains(reference));
        ASSERT_TRUE(screen.rect().contains(pointer + (pointer - reference) / 2));
        QTest::mouseMove(&screen, pointer);
        const QImage selecting = view->Snapshot();
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        QTest::keyClick(keys, Qt::Key_Return);
        ASSERT_EQ(app_->GetCommandEngine()->GetInputKind(),
                  static_cast<std::int32_t>(InputKind::Angle));

        // Only the angle's line is new: on the way to the pointer and beyond it. The cursor's
        // circle stayed at the pointer, so the window's corner shows nothing new.
        const QImage angle = view->Snapshot();
        EXPECT_TRUE(DiffersNear(angle, selecting, (reference + pointer) / 2));
        EXPECT_TRUE(DiffersNear(angle, selecting, pointer + (pointer - reference) / 2));
        EXPECT_FALSE(DiffersNear(angle, selecting, QPoint(2, 2)));
        EXPECT_FALSE(DiffersNear(angle, selecting, reference + QPoint(150, 0)));

        app_->GetFrame()->RunCommand(kHatching);  // chosen again: the command ends
    });
}

}  // namespace
