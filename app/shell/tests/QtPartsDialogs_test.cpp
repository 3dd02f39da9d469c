// The parts library tools offscreen, as the user works them: a part chosen in the dialog and
// placed by a click in the drawing's view, then undone; a group of the drawing registered as a
// part and read back.
#include "app/shell/QtPartsDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/parts/CKivPartsDialog.h"
#include "app/engine/parts/tests/KivPartFiles.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtAtomWidget.h"
#include "app/shell/QtDocumentTemplate.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObMark.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivParts.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

using namespace kiv_parts_test;
namespace fs = std::filesystem;

// Casting drops the fraction instead of rounding, so (12.9, 7.2) becomes pixel (12, 7). A pixel
// made this way can lie up to one pixel off the point it came from.
QPoint ToQt(const CKivPoint& p) { return QPoint(static_cast<int>(p.x), static_cast<int>(p.y)); }

class QtPartsDialogsTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        // A fatal assertion inside a helper returns from that helper only. The wrapper ends SetUp
        // here as well, so the lines below do not go on to use a core that failed to start.
        ASSERT_NO_FATAL_FAILURE(StartCore());
        root_ = folder_ / "Parts";
        fs::create_directories(root_);
        // The library starts as an empty folder inside the test's own folder; each test puts there
        // the part files it needs before it opens a dialog.
        core_->GetInst()->File.PartsFolder = CKivStream(std::string_view(root_.string()));
        ASSERT_NO_FATAL_FAILURE(NewDocument(&docHost_));
        ASSERT_NO_FATAL_FAILURE(OpenView());
    }

    // Plays the user on the next modal window, once it is shown, while act runs.
    void WithModal(const std::function<void(QWidget*)>& user, const std::function<void()>& act) {
        bool played = false;
        // The timer has to be queued before act, because act does not return while the dialog is
        // open. The dialog's own event loop fires it, and by then the dialog is the active modal
        // widget. The user function must therefore close the dialog, or act never comes back. If
        // act opens nothing, played is still false afterwards and the expectation reports it.
        QTimer::singleShot(0, [&] {
            played = true;
            user(QApplication::activeModalWidget());
        });
        act();
        EXPECT_TRUE(played);
    }
    template <class T>
    static T* Find(QtPageControls& c, std::int32_t id) {
        auto* control = dynamic_cast<T*>(c.Control(id));
        // ASSERT cannot be used in a function that returns a value, so a missing control, or one
        // of another type, is recorded with its id and comes back as null.
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // The view's pixel of a point of paper millimetres.
    QPoint PixelOf(const CKivPoint& paper) {
        CKivViewState& state = view_->GetViewState();
        // Not used by name again: the object is held for its lifetime, which spans the conversion
        // below.
        KivDrawingUnits units(state);
        return ToQt(state.DrawingToScreen(paper));
    }
    CKivCommandEngine& Engine() const { return *core_->GetCommandEngine(); }

    fs::path root_;
};

TEST_F(QtPartsDialogsTest, APartChosenInTheDialogIsPlacedByAClickAndUndone) {
    // Two lines and two marks, four elements in all, which is the count expected once the part is
    // placed. The marks sit on opposite corners, so each step of the spin moves the cross visibly.
    WritePart(root_ / "doors" / "box.xdf",
              Line(0, 0, 20, 0) + Line(0, 10, 20, 10) + Mark(0, 0) + Mark(20, 10));
    WithModal(
        [&](QWidget* modal) {
            auto* dialog = dynamic_cast<QtPartsDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("部品ﾗｲﾌﾞﾗﾘ読込"));
            QTreeWidget* tree = dialog->Tree();
            ASSERT_EQ(tree->topLevelItemCount(), 2);
            EXPECT_EQ(tree->topLevelItem(0)->text(0), "doors");
            EXPECT_EQ(tree->topLevelItem(1)->text(0), "Parts");
            EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
            // The root is selected at first, but the only part lies in "doors"; the file count and
            // the radio button checked below belong to that folder.
            tree->setCurrentItem(tree->topLevelItem(0));

            QtPageControls& c = dialog->Controls();
            EXPECT_EQ(Find<QLabel>(c, CKivPartsDialog::kFileCount)->text(), "1 Files");
            EXPECT_FALSE(Find<QPushButton>(c, 1)->isEnabled());
            EXPECT_FALSE(Find<QRadioButton>(c, 4471)->isVisible());
            auto* radio = Find<QRadioButton>(c, 4470);
            EXPECT_EQ(radio->text(), "box.xdf");
            radio->click();
            EXPECT_TRUE(Find<QPushButton>(c, 1)->isEnabled());
            EXPECT_EQ(dialog->Preview(0)->Preview().IsCrossShown(), 1);
            EXPECT_EQ(dialog->Preview(0)->Preview().GetCross(), CKivPoint(0, 0));
            // The spin's lower arrow steps to the next mark.
            auto* spin = Find<QtPartsSpin>(c, CKivPartsDialog::kSpin);
            spin->stepDown();
            EXPECT_EQ(dialog->Preview(0)->Preview().GetCross(), CKivPoint(20, 10));
            // With two marks the second step wraps round to the first. This leaves the cross on
            // (0, 0), the corner that the click is then expected to place.
            spin->stepDown();
            EXPECT_EQ(dialog->Preview(0)->Preview().GetCross(), CKivPoint(0, 0));
            QTest::mouseClick(Find<QPushButton>(c, 1), Qt::LeftButton);
        },
        [&] { EXPECT_TRUE(view_->OnCommand(ID_PARTS_LOAD)); });
    ASSERT_EQ(Engine().GetMode(), EM_PARTS_PLACE);

    const QPoint at = PixelOf({30, 20});
    // Placed by its corner at (30, 20), the 20 wide part has its lower edge from x = 30 to 50, so
    // x = 40 is the middle of it, away from both marks.
    const QPoint onEdge = PixelOf({40, 20});  // on the placed part's lower edge
    // Taken before anything is placed, so that the same pixel can show both that the part was
    // drawn and that undo removed it.
    const QRgb paper = view_->Snapshot().pixel(onEdge);
    QTest::mouseMove(view_->viewport(), at);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Engine().GetMode(), EM_COMMAND);
    ASSERT_EQ(document_->DisplayCount(), 4);
    const CKivRect placed = document_->DisplayObjectRect();
    // The expected x is the clicked pixel converted back, not 30, since PixelOf cut off the
    // fraction and the tolerance is far smaller than a pixel.
    EXPECT_NEAR(placed.p1.x, view_->GetViewState().ScreenToDrawing(CKivPoint(at.x(), at.y())).x,
                1e-6);
    EXPECT_NE(view_->Snapshot().pixel(onEdge), paper);

    view_->OnCommand(ID_UNDO);
    EXPECT_EQ(document_->DisplayCount(), 0);
    EXPECT_EQ(view_->Snapshot().pixel(onEdge), paper);
}

TEST_F(QtPartsDialogsTest, APickedGroupIsRegisteredAndAnExistingNameIsAskedFirst) {
    CKivInst* inst = core_->GetInst();
    auto* line = new CKivObLine(inst, document_.get());
    line->Set(CKivLine({0, 0}, {30, 0}), 0, CKivArrow(), 0, "l");
    auto* mark = new CKivObMark(inst, document_.get());
    mark->Set({0, 0}, 0, 0, "m");
    document_->HistoryAdd(line);
    document_->HistoryAdd(mark);
    CKivList<CKivObject*> members;
    members.AddTail(line);
    members.AddTail(mark);
    auto* group = new CKivObCompose(inst, document_.get());
    group->Set(members, "g");
    // The members enter the history before the group that refers to them, and only the group goes
    // into the display list, so a click on the line picks the whole group.
    document_->HistoryAdd(group);
    CKivList<CKivObject*> shown;
    document_->DisplayAppend(group, shown);

    const fs::path saved = root_ / "door.xdf";
    // Runs the save command once, from the pick to the end of the dialog. An empty overwrite means
    // that no question is expected; otherwise it plays the user on the question and must close it.
    const auto Register = [&](const std::function<void(QWidget*)>& overwrite) {
        ASSERT_TRUE(view_->OnCommand(ID_PARTS_SAVE));
        // Halfway along the line from (0, 0) to (30, 0), clear of the mark at its start.
        const QPoint on = PixelOf({15, 0});
        QTest::mouseMove(view_->viewport(), on);
        WithModal(
            [&](QWidget* modal) {
                auto* dialog = dynamic_cast<QtPartsDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("部品ﾗｲﾌﾞﾗﾘ登録"));
                QtPageControls& c = dialog->Controls();
                auto* name = Find<QLineEdit>(c, CKivPartsDialog::kName);
                EXPECT_EQ(name->text(), "NewParts.xdf");
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, "door.xdf");
                // The file the part goes to, as the dialog shows it: a path of this system.
                auto* separator = dialog->findChild<QLabel*>("slash");
                ASSERT_NE(separator, nullptr);
                EXPECT_EQ((Find<QLabel>(c, CKivPartsDialog::kFolder)->text() + separator->text() +
                           name->text())
                              .toStdString(),
                          saved.string());
                // The question, if any, comes once this dialog has ended.
                if (overwrite)
                    QTimer::singleShot(0, [&] { overwrite(QApplication::activeModalWidget()); });
                QTest::mouseClick(Find<QPushButton>(c, 1), Qt::LeftButton);
            },
            [&] { QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, on); });
        // Holds whether the part was written or the question was cancelled: the command is over
        // and the group is no longer selected.
        EXPECT_EQ(Engine().GetMode(), EM_COMMAND);
        EXPECT_EQ(document_->GetSelectionList().GetCount(), 0);
    };

    Register({});
    CKivList<CKivPoint*> marks;
    ASSERT_EQ(CKivParts(inst, CKivStream(std::string_view(saved.string()))).GetMarkList(marks), 1);
    ASSERT_EQ(marks.GetCount(), 1);
    // The list holds pointers that the test must delete. Taking the point out also empties the
    // list for the second reading.
    delete marks.RemoveHead();

    // Again under the same name: the question shows the file, and Cancel keeps it as it was.
    WritePart(saved, Mark(1, 1));
    bool asked = false;
    Register([&](QWidget* modal) {
        asked = modal != nullptr && modal->windowTitle() == QString::fromUtf8("部品保存");
        // Without a modal window path stays null, and the assertion leaves this function before
        // modal is used.
        auto* path = modal ? modal->findChild<QLabel*>("c4510") : nullptr;
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(path->text().endsWith("door.xdf"));
        auto* cancel = modal->findChild<QPushButton*>("c2");
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_TRUE(asked);
    ASSERT_EQ(CKivParts(inst, CKivStream(std::string_view(saved.string()))).GetMarkList(marks), 1);
    ASSERT_EQ(marks.GetCount(), 1);
    EXPECT_EQ(*marks.GetHead(), CKivPoint(1, 1));
    delete marks.RemoveHead();
}

}  // namespace
