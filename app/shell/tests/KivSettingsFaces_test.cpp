// The face fields of the settings sheets in the real program, opened by their command ids: a
// new drawing's face, which this machine draws with a face of its kind, is shown and kept. The
// layer display dialog opened by its key: its boxes show the highlighted layer's flags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/settings/CKivDocSheet.h"
#include "app/engine/settings/CKivInstSheet.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtPageControls.h"
#include "app/shell/QtSettingsDialogs.h"
#include "app/shell/tests/KivProgramTest.h"

namespace {

class KivSettingsFacesTest : public KivProgramTest {
protected:
    // Runs the sheet's command, turns to the page with the mouse and reads the face field;
    // Cancel ends the sheet.
    QString ShownFace(std::uint32_t command, int page, std::int32_t field) {
        QString face = "(no sheet)";
        WhenDialogShows([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<QtPropertySheet*>(dialog);
            if (sheet == nullptr) return;
            QTabBar* tabs = sheet->Tabs()->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
            if (auto* combo = qobject_cast<QComboBox*>(sheet->Page(page).Control(field)))
                face = combo->currentText();
            QTest::mouseClick(sheet->Button(CKivPropertySheet::kCancelButton), Qt::LeftButton);
        });
        app_->GetFrame()->RunCommand(command);
        return face;
    }
};

TEST_F(KivSettingsFacesTest, TheFaceOfANewDrawingIsShown) {
    RunProgram([&] {
        ASSERT_NE(ActiveView(), nullptr);
        const QString gothic = QString::fromUtf8("ＭＳ ゴシック");
        const CKivDoc& drawing = ActiveView()->GetDocument();
        ASSERT_EQ(ToQt(drawing.Text.TextFont.face), gothic);
        const struct {
            const char* what;
            std::uint32_t command;
            int page;
            std::int32_t field;
        } cases[] = {
            {"drawing, texts", ID_FILE_PAGE_SETUP, CKivDocSheet::kTextPage, 1021},
            {"drawing, numbers", ID_FILE_PAGE_SETUP, CKivDocSheet::kNumberPage, 1081},
            {"installation, text styles", ID_SYSTEM_SETTINGS, CKivInstSheet::kFontPage, 1021},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(ShownFace(c.command, c.page, c.field).toStdString(), gothic.toStdString());
        }
        EXPECT_EQ(ToQt(drawing.Text.TextFont.face), gothic);
        app_->GetFrame()->RunCommand(ID_APP_EXIT);
    });
}

// What the layer display dialog shows as it opens: the first item, the rows selected and the
// row highlighted, and its two boxes.
struct LayerDialogFace {
    QString first;
    QList<int> selected;
    int current = -1;
    Qt::CheckState display = Qt::PartiallyChecked;
    Qt::CheckState search = Qt::PartiallyChecked;
};

LayerDialogFace Face(QtFormDialog& dialog) {
    LayerDialogFace face;
    auto* list = qobject_cast<QListWidget*>(dialog.Controls().Control(1100));
    auto* display = qobject_cast<QCheckBox*>(dialog.Controls().Control(4400));
    auto* search = qobject_cast<QCheckBox*>(dialog.Controls().Control(4402));
    if (list == nullptr || display == nullptr || search == nullptr || list->count() == 0)
        return face;
    face.first = list->item(0)->text();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) face.selected << row;
    face.current = list->currentRow();
    face.display = display->checkState();
    face.search = search->checkState();
    return face;
}

TEST_F(KivSettingsFacesTest, TheLayerDialogOpensShowingTheHighlightedLayersFlags) {
    RunThenExit([&] {
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        // Ctrl+L in the drawing's window; the dialog played as a person does once it shows.
        const auto open = [&](const std::function<void(QtFormDialog&)>& play) {
            bool shown = false;
            WhenDialogShows([&](QWidget* modal) {
                auto* dialog = dynamic_cast<QtFormDialog*>(modal);
                if (dialog == nullptr) return;
                shown = true;
                play(*dialog);
            });
            QTest::keyClick(view, Qt::Key_L, Qt::ControlModifier);
            // A person looks up before the next key: the dialog has gone, the frame has the
            // keyboard back.
            EXPECT_TRUE(QTest::qWaitFor([this] {
                return QApplication::activeModalWidget() == nullptr &&
                       QApplication::activeWindow() == app_->GetFrame();
            }));
            EXPECT_TRUE(shown);
        };

        // A new drawing's first layer is shown and searched: both boxes checked. A click on
        // 検索 takes it from that layer, the one highlighted.
        LayerDialogFace opened, clicked, reopened;
        ASSERT_NO_FATAL_FAILURE(open([&](QtFormDialog& dialog) {
            opened = Face(dialog);
            QTest::mouseClick(dialog.Controls().Control(4402), Qt::LeftButton);
            clicked = Face(dialog);
            QTest::mouseClick(dialog.Controls().Control(1), Qt::LeftButton);
        }));
        EXPECT_EQ(opened.first, "[D][S]Type00");
        EXPECT_EQ(opened.selected, QList<int>{0});
        EXPECT_EQ(opened.current, 0);
        EXPECT_EQ(opened.display, Qt::Checked);
        EXPECT_EQ(opened.search, Qt::Checked);
        EXPECT_EQ(clicked.first, "[D][ ]Type00");
        EXPECT_EQ(clicked.search, Qt::Unchecked);
        EXPECT_EQ(view->GetViewState().IsLayerSearchable(0), 0);

        // Opened again, the boxes tell the two flags apart.
        ASSERT_NO_FATAL_FAILURE(open([&](QtFormDialog& dialog) {
            reopened = Face(dialog);
            QTest::mouseClick(dialog.Controls().Control(2), Qt::LeftButton);
        }));
        EXPECT_EQ(reopened.first, "[D][ ]Type00");
        EXPECT_EQ(reopened.selected, QList<int>{0});
        EXPECT_EQ(reopened.display, Qt::Checked);
        EXPECT_EQ(reopened.search, Qt::Unchecked);
    });
}

}  // namespace
