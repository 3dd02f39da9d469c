// The face fields of the settings sheets in the real program, opened by their command ids: a
// new drawing's face, which this machine draws with a face of its kind, is shown and kept.
#include <gtest/gtest.h>

#include <QComboBox>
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

}  // namespace
