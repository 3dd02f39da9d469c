// The settings sheet, the layer display dialog and the About box offscreen, opened by the
// view's commands as the user would: controls changed, OK or Cancel, and the drawing checked.
#include "app/shell/QtSettingsDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/settings/CKivDocSheet.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/CKivColorButton.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtDocumentTemplate.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// Answers every colour dialog with one colour.
class FixedChooser final : public KivColorChooser {
public:
    // Returning true counts as OK. Pure green reads the same whichever of red and blue holds the
    // low byte.
    bool Choose(std::uint32_t& rgb) override {
        rgb = 0x00ff00;
        return true;
    }
};

// Puts up a drawing and its view and swaps in the fixed chooser. The chooser and the sheet's
// remembered page are static, so they outlast a test: SetUp sets the page to 0 and TearDown
// restores the chooser.
class QtSettingsDialogsTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartCore());
        ASSERT_NO_FATAL_FAILURE(NewDocument(&docHost_));
        ASSERT_NO_FATAL_FAILURE(OpenView());
        previousChooser_ = CKivColor::SetChooser(&chooser_);
        CKivDocSheet::SetRememberedPage(0);
    }
    void TearDown() override {
        // chooser_ dies with the fixture; a pointer left behind would dangle for the next test.
        CKivColor::SetChooser(previousChooser_);
        KivShellDrawingTest::TearDown();
    }

    // Runs the view's command; user plays the user on the modal window once it is shown.
    void Command(std::uint32_t id, const std::function<void(QWidget*)>& user) {
        bool played = false;
        // Queued first because OnCommand returns only when the dialog has closed. If no event loop
        // runs inside the command, the timer does not fire and played stays false.
        QTimer::singleShot(0, [&] {
            played = true;
            user(QApplication::activeModalWidget());
        });
        EXPECT_TRUE(view_->OnCommand(id));
        EXPECT_TRUE(played);
    }
    template <class T>
    static T* Find(QtPageControls& page, std::int32_t id) {
        // dynamic_cast also tells apart classes without a Q_OBJECT of their own, and gives null
        // for a missing control.
        auto* control = dynamic_cast<T*>(page.Control(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Selected text is replaced by the first key, so the field ends up holding just the typed
        // text.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    FixedChooser chooser_;
    KivColorChooser* previousChooser_ = nullptr;
};

TEST_F(QtSettingsDialogsTest, PageSetupChangesTheDrawingOnOk) {
    // SetUp chose page 0; the sheet has to open on the grid page for the typing below.
    CKivDocSheet::SetRememberedPage(CKivDocSheet::kGridPage);
    // At 1:1 in unit 0 the typed 5 is expected back as a pitch of 5.0 and A3 as 420 by 297.
    document_->Paper.Scale = CKivScale(1, 1);
    document_->Paper.Unit = 0;
    Command(ID_FILE_PAGE_SETUP, [&](QWidget* modal) {
        auto* sheet = dynamic_cast<QtPropertySheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("ﾍﾟｰｼﾞ設定"));
        EXPECT_EQ(sheet->Button(CKivDocSheet::kDefaultButton)->text(),
                  QString::fromUtf8("既定値に設定(&D)"));
        ASSERT_EQ(sheet->Tabs()->currentIndex(), CKivDocSheet::kGridPage);
        Type(Find<QLineEdit>(sheet->Page(CKivDocSheet::kGridPage), 1062), "5");
        // Leaving the page stores the pitch; on the paper page, A3 is chosen.
        sheet->Tabs()->setCurrentIndex(CKivDocSheet::kPaperPage);
        QtPageControls& paper = sheet->Page(CKivDocSheet::kPaperPage);
        auto* papers = Find<QComboBox>(paper, 1040);
        const int a3 = papers->findText("A3");
        // findText gives -1 when nothing matches.
        ASSERT_GE(a3, 0);
        papers->setCurrentIndex(a3);
        // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so
        // the test emits it.
        emit papers->activated(a3);
        EXPECT_EQ(Find<QLineEdit>(paper, 1041)->text(), "420");

        const QString shot = QStringLiteral(KIV_TEST_SHEET_SCREENSHOT);
        // Saving the picture creates no folders, so the path has to exist first.
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_TRUE(sheet->grab().save(shot, "PNG"));
        // OK applies both pages, the grid page left earlier and the paper page now showing.
        QTest::mouseClick(sheet->Button(1), Qt::LeftButton);
    });
    EXPECT_EQ(document_->Grid.Pitch.x, 5.0);
    EXPECT_EQ(document_->Paper.PaperSize, CKivPoint(420, 297));
    EXPECT_EQ(view_->GetViewState().GetSheetSize(), CKivPoint(420, 297));
    // The next sheet opens on the page this one closed on.
    EXPECT_EQ(CKivDocSheet::GetRememberedPage(), CKivDocSheet::kPaperPage);
}

TEST_F(QtSettingsDialogsTest, LayerPageWorksOnTheTableAndCancelPutsItBack) {
    // Kept to compare after Cancel, as the page edits the document's own table while it is open.
    const int layers = document_->Layer.GetCount();
    const std::uint32_t colour = document_->Layer.GetAt(0)->GetColor().GetRGB();
    Command(ID_FILE_PAGE_SETUP, [&](QWidget* modal) {
        auto* sheet = dynamic_cast<QtPropertySheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        QtPageControls& page = sheet->Page(CKivDocSheet::kLayerPage);
        EXPECT_EQ(Find<QListWidget>(page, 1100)->count(), layers);
        // The swatch's colour dialog answers green: the selected first layer takes it.
        QTest::mouseClick(Find<CKivColorButton>(page, 1104), Qt::LeftButton);
        EXPECT_EQ(document_->Layer.GetAt(0)->GetColor().GetRGB(), 0x00ff00u);
        QTest::mouseClick(Find<QPushButton>(page, 4424), Qt::LeftButton);
        EXPECT_EQ(document_->Layer.GetCount(), layers + 1);
        // Rows count from 0: with n layers before, the added one is row n and becomes current.
        EXPECT_EQ(Find<QListWidget>(page, 1100)->currentRow(), layers);
        // Escape has to undo both changes, the colour and the added layer.
        QTest::keyClick(sheet, Qt::Key_Escape);
    });
    EXPECT_EQ(document_->Layer.GetCount(), layers);
    EXPECT_EQ(document_->Layer.GetAt(0)->GetColor().GetRGB(), colour);
}

TEST_F(QtSettingsDialogsTest, LayerDisplayHidesTheChosenLayersInTheView) {
    Command(ID_LAYER_DISPLAY, [&](QWidget* modal) {
        auto* dialog = dynamic_cast<QtFormDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("表示ﾚｲﾔ設定"));
        QtPageControls& c = dialog->Controls();
        auto* list = Find<QListWidget>(c, 1100);
        EXPECT_TRUE(list->item(0)->text().startsWith("[D][S]"));
        list->item(0)->setSelected(true);
        list->item(1)->setSelected(true);
        // One click acts on both selected rows; the D goes from the second layer's text too, while
        // its S stays.
        QTest::mouseClick(Find<QCheckBox>(c, 4400), Qt::LeftButton);
        EXPECT_TRUE(list->item(1)->text().startsWith("[ ][S]"));
        QTest::mouseClick(Find<QPushButton>(c, 1), Qt::LeftButton);
    });
    // After OK the choice shows in the view state and in the layer itself; layer 2 was not
    // selected and stays displayed.
    EXPECT_EQ(view_->GetViewState().IsLayerDisplayed(0), 0);
    EXPECT_EQ(view_->GetViewState().IsLayerDisplayed(1), 0);
    EXPECT_EQ(view_->GetViewState().IsLayerDisplayed(2), 1);
    EXPECT_EQ(document_->Layer.GetAt(1)->IsShow(), 0);
}

TEST_F(QtSettingsDialogsTest, AboutBoxShowsTheProgramsVersion) {
    bool played = false;
    // The box is opened by a direct call, not a view command, so the test queues its own user;
    // QtShowAboutBox blocks until the OK click.
    QTimer::singleShot(0, [&] {
        played = true;
        auto* dialog = dynamic_cast<QtFormDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報(tavKiv)"));
        EXPECT_EQ(Find<QLabel>(dialog->Controls(), 1000)->text(),
                  QString::fromUtf8("tavKiv 土木・建築図面の二次元CAD"));
        EXPECT_EQ(Find<QLabel>(dialog->Controls(), 1002)->text(), "1.0.0");
        QTest::mouseClick(Find<QPushButton>(dialog->Controls(), 1), Qt::LeftButton);
    });
    QtShowAboutBox(nullptr);
    EXPECT_TRUE(played);
}

}  // namespace
