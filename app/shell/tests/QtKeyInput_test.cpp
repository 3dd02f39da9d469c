// The key input's dialogs as a user meets them: each opens with the focus on its first field and
// the default selected, so that the keys typed at once replace it and Enter applies them. The
// keys go to the dialog's window as the window system delivers them; the test gives no focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/input/CKivNumberDialog.h"
#include "app/shell/QtEngineHost.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"

namespace {

// Keys as typed on the keyboard: printable characters, or a key of their own.
struct Key {
    Key(const char* typed) : text(typed) {}  // NOLINT: a text reads as its keys
    Key(Qt::Key k) : key(k) {}               // NOLINT
    const char* text = nullptr;
    Qt::Key key = Qt::Key_unknown;
};

// Types into whatever window is modal once the call has opened it; true when one was.
bool TypeIntoModal(const std::function<void()>& call, const std::vector<Key>& keys) {
    bool typed = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        typed = true;
        QWindow* window = modal->windowHandle();
        for (const Key& k : keys) {
            if (k.text == nullptr) {
                QTest::keyClick(window, k.key);
                continue;
            }
            for (const char* c = k.text; *c != '\0'; ++c) QTest::keyClick(window, *c);
        }
        // A dialog that did not take the keys is closed, so that the test goes on.
        if (QApplication::activeModalWidget() == modal) QTest::keyClick(window, Qt::Key_Escape);
    });
    call();
    return typed;
}

class QtKeyInputTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        appHost_.engineHost = &engineHost_;
        ASSERT_NO_FATAL_FAILURE(OpenProgramDrawing(KIV_TEST_PROGRAM_FOLDER));
        CKivValueDialog::Remembered() = {};
        CKivAngleDialog::Remembered() = {};
        // The typed coordinates as they are: no base point, paper millimetres.
        CKivCoordinateDialog::Remembered() = {2, 0, 1};
    }

    QtEngineHost engineHost_;
};

TEST_F(QtKeyInputTest, KeysTypedAtOnceReplaceTheDefaultAndEnterAppliesThem) {
    double length = 7.0;
    ASSERT_TRUE(TypeIntoModal([&] { EXPECT_TRUE(engineHost_.AskLength(*document_, length)); },
                              {"100", Qt::Key_Return}));
    EXPECT_DOUBLE_EQ(length, 100.0);

    CKivAngle angle;
    ASSERT_TRUE(TypeIntoModal([&] { EXPECT_TRUE(engineHost_.AskAngle(*document_, angle)); },
                              {"30", Qt::Key_Enter}));
    EXPECT_DOUBLE_EQ(angle.GetDeg(0), 30.0);

    // Tab goes on to the second number.
    CKivPoint point(1, 1);
    ASSERT_TRUE(TypeIntoModal([&] { EXPECT_TRUE(engineHost_.AskPoint(*document_, point)); },
                              {"10", Qt::Key_Tab, "-20.5", Qt::Key_Return}));
    EXPECT_DOUBLE_EQ(point.x, 10.0);
    EXPECT_DOUBLE_EQ(point.y, -20.5);

    CKivStream text("old");
    ASSERT_TRUE(TypeIntoModal([&] { EXPECT_TRUE(engineHost_.AskText(*document_, text)); },
                              {"abc", Qt::Key_Return}));
    EXPECT_EQ(std::string(text.Str()), "abc");

    int answer = -1;
    ASSERT_TRUE(TypeIntoModal([&] { answer = engineHost_.AskYesNo(*document_); },
                              {Qt::Key_Return}));
    EXPECT_EQ(answer, 1);
}

TEST_F(QtKeyInputTest, EscapeKeepsWhatWasThere) {
    double length = 7.0;
    ASSERT_TRUE(TypeIntoModal([&] { EXPECT_FALSE(engineHost_.AskLength(*document_, length)); },
                              {"100", Qt::Key_Escape}));
    EXPECT_DOUBLE_EQ(length, 7.0);
}

TEST_F(QtKeyInputTest, TheRectangleTakesTheSidesTypedIntoItsDialogs) {
    ASSERT_TRUE(view_->OnCommand(49104));  // centred rectangle: width, height, centre
    for (const char* side : {"100", "60"})
        ASSERT_TRUE(TypeIntoModal([&] { view_->OnCommand(ID_KEY_INPUT); },
                                  {side, Qt::Key_Return}));
    const QPoint click(400, 300);
    QTest::mouseMove(view_->viewport(), click);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, click);

    std::vector<const CKivObLine*> sides;
    for (CKivNode* p = document_->HistoryHead(); p != nullptr;) {
        const CKivObject* e = document_->HistoryNext(p);
        if (e->GetId() == OB_LINE && e->IsAlive()) sides.push_back(static_cast<const CKivObLine*>(e));
    }
    ASSERT_EQ(sides.size(), 4u);
    // Opposite corners: the first side's start and the third side's.
    const CKivLine& top = sides[0]->GetLine();
    const CKivLine& bottom = sides[2]->GetLine();
    EXPECT_NEAR(std::abs(top.p1.x - bottom.p1.x), document_->ChangeDouble(KIV_REAL_TO_PAPER, 100),
                1e-9);
    EXPECT_NEAR(std::abs(top.p1.y - bottom.p1.y), document_->ChangeDouble(KIV_REAL_TO_PAPER, 60),
                1e-9);
}

}  // namespace
