// The DXF command in the real program, as a person runs it: the menu's command, a click into
// the new drawing, the file named in the dialog, the report read and answered. A drawing of
// bulged polylines, meshes, texts with control codes, aligned and fit texts, a sheet's frame in
// paper space and circles of negative and of no radius comes in as it was drawn; a picture of
// the window, fitted to the drawing, goes beside the tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivView.h"
#include "app/shell/tests/KivProgramTest.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObText.h"
#include "platform/Cp932.h"
#include "plugins/standard/E_DxfRead/tests/DxfTestStrings.h"

namespace {

constexpr std::uint32_t kDxfRead = 49403;  // ファイル変換 > DXFファイルの読み込み

using namespace dxf_test;

class E_DxfReadProgramTest : public KivProgramTest {
protected:
    CKivFrame& Frame() const { return *app_->GetFrame(); }

    // As a menu item, button or key of the frame sends it, once the idle update has run.
    void Command(std::uint32_t id) {
        Settle();
        Frame().RunCommand(id);
        Settle();
    }
    static void Settle() {
        QTest::qWait(2 * CKivFrame::kIdleInterval);
        QApplication::processEvents();
    }

    // The command, a click into the drawing, the file typed into its dialog; the report's text.
    QString Import(CKivView& view, const QString& file) {
        QString report;
        WhenDialogShows([&](QWidget* dialog) {
            ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
            TypeFileName(dialog, file);
            WhenDialogShows([&](QWidget* shown) { AnswerReport(shown, report); });
        });
        Command(kDxfRead);
        const QPoint at(300, 250);
        QTest::mouseMove(view.viewport(), at);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !report.isEmpty(); }));
        Command(kDxfRead);  // chosen again: the command ends
        return report;
    }
    // The report follows the file dialog: its text is kept, OK clicked.
    void AnswerReport(QWidget* shown, QString& report) {
        auto* box = qobject_cast<QMessageBox*>(shown);
        if (box == nullptr) {
            WhenDialogShows([&](QWidget* next) { AnswerReport(next, report); });
            return;
        }
        report = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
};

QString Utf8(const std::string& cp932) {
    return QString::fromStdString(kiv::platform::Cp932ToUtf8(cp932));
}

TEST_F(E_DxfReadProgramTest, ADrawingComesInAsItWasDrawn) {
    std::filesystem::copy_file(KIV_DXF_DATA "drawn.dxf", folder_ / "drawn.dxf");
    RunProgram([&] {
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        const QString report = Import(*view, QStringLiteral("drawn.dxf"));
        const CKivDoc& doc = view->GetDocument();

        // The plate's rounded corners, its hole, its slot and the bolts are arcs; the meshes are
        // their edges, none of them to the origin where the face records lie.
        std::vector<CKivLine> lines;
        std::vector<std::string> texts;
        int arcs = 0, circles = 0;
        for (CKivNode* p = doc.HistoryHead(); p != nullptr;) {
            const CKivObject* e = doc.HistoryNext(p);
            if (!e->IsAlive()) continue;
            if (e->GetId() == OB_ARC) ++arcs;
            if (e->GetId() == OB_CIRCLE) ++circles;
            if (e->GetId() == OB_LINE) {
                const CKivLine& line = static_cast<const CKivObLine*>(e)->GetLine();
                lines.emplace_back(doc.ChangePoint(KIV_PAPER_TO_REAL, line.p1),
                                   doc.ChangePoint(KIV_PAPER_TO_REAL, line.p2));
            }
            if (e->GetId() == OB_TEXT)
                texts.push_back(static_cast<const CKivObText*>(e)->GetStr().Str());
        }
        EXPECT_EQ(arcs, 12);
        EXPECT_EQ(circles, 1);
        EXPECT_EQ(lines.size(), 8u + 8 + 42);
        for (const CKivLine& line : lines) {
            EXPECT_FALSE(line.p1.IsNear(CKivPoint(0, 0)) || line.p2.IsNear(CKivPoint(0, 0)));
        }
        // φ30 穴 ±0.05; 勾配 90°, 100%; Elevation 131°; and the aligned and fit texts.
        EXPECT_EQ(texts, (std::vector<std::string>{
                             "\x83\xd3" "30 \x8c\x8a \x81\x7d" "0.05",
                             "\x8c\xf9\x94\x7a 90\x81\x8b, 100%",
                             "Elevation 131\x81\x8b", "ALIGNED",
                             "FIT \x95\x9d\x8d\x87\x82\xed\x82\xb9"}));

        // The sheet's frame and title are named in the report, and the circle of no radius.
        EXPECT_TRUE(report.contains(Utf8(Res(kPaperSpace) + " LINE 4" + Res(kSeparator) +
                                         "TEXT 1")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(Utf8(Res(kSkipped) + " CIRCLE 1"))) << report.toStdString();

        // The picture: the drawing window filling a large main window, fitted to the drawing.
        Frame().resize(1600, 900);
        view->parentWidget()->showMaximized();
        Command(ID_ZOOM_ALL);
        const QString shot = KIV_TEST_DXF_SCREENSHOT;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
        EXPECT_TRUE(Frame().grab().save(shot, "PNG"));
        WhenDialogShows([](QWidget* question) {  // the drawing is not kept
            if (auto* box = qobject_cast<QMessageBox*>(question))
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        Frame().RunCommand(ID_APP_EXIT);
    });
}

}  // namespace
