/*
 * Prints a drawing by two routes, a whole job on a QPrinter that writes a PDF and one page painted
 * into an image whose pixels can be read, then follows the printer's sheet and the print dialog
 * through to the drawing. The fixture starts the core first, then the document with its paper and
 * print settings, then the view. The application's printer is shared state: Refresh follows a
 * change of its page, and KivPrinterChanged then brings an open preview up to date.
 */
#include "app/shell/QtPrinting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/QtDocumentTemplate.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObLine.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// An A4 landscape drawing printed at its full size, in a window of the application whose
// document host answers for the application's printer.
class QtPrintingTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartCore());
        inst = core_->GetInst();
        ASSERT_NO_FATAL_FAILURE(NewDocument(&docHost_));
        document_->Paper.PaperSize = CKivPoint(297.0, 210.0);
        // Flag 2 uses PrintRatio in percent, so 100 prints a millimetre as a millimetre; flag 0,
        // set in the sheet test, fits the sheet instead.
        document_->Print.PrintMagFlag = 2;
        document_->Print.PrintRatio = 100.0;
        ASSERT_NO_FATAL_FAILURE(OpenView());
    }

    // Needs inst and document_ from SetUp. The line goes into the history and then into the
    // display list, and the fixture keeps no pointer to it.
    void AddLine(const CKivPoint& from, const CKivPoint& to) {
        auto* line = new CKivObLine(inst, document_.get());
        line->Set(CKivLine(from, to), 0, CKivArrow(), 0, CKivStream());
        document_->HistoryAdd(line);
        CKivList<CKivObject*> changed;
        document_->DisplayAppend(line, changed);
    }

    CKivInst* inst = nullptr;
};

TEST_F(QtPrintingTest, PrintsTheDrawingAsAOnePagePdf) {
    AddLine(CKivPoint(-100.0, -50.0), CKivPoint(100.0, 50.0));
    const std::string file = (folder_ / "drawing.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(KivPrintOnPrinter(printer, *document_, view_->GetViewState(), *inst, nullptr));

    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    int pages = 0;
    // The page tree's entry /Type /Pages begins with the same eleven characters as a page's, so
    // comparing twelve leaves it out of the count.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(document_->IsModified(), 0);
}

TEST_F(QtPrintingTest, ALineLandsWhereThePageMappingPutsIt) {
    // Two dots a millimetre over the printable area of an A4 landscape sheet with 5 mm margins.
    AddLine(CKivPoint(0.0, 0.0), CKivPoint(100.0, 0.0));
    document_->Layer.Get(0)->SetPrint(3);
    document_->Layer.Get(0)->SetColor(CKivColor(0x0000ffu));
    document_->Print.PrintRatio = 50.0;
    // 297 - 10 by 210 - 10 mm at two dots each: 574 by 400.
    QImage page(574, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&page);
        KivPrintOnPainter(painter, {{574.0, 400.0}, {287.0, 200.0}}, *document_,
                          view_->GetViewState(), *inst, nullptr);
    }
    // 100 mm at half size from the centre (287, 200): 100 dots, three dots wide.
    const QRgb ink = QColor(Qt::white).rgb();
    EXPECT_NE(page.pixel(290, 200), ink);
    EXPECT_NE(page.pixel(380, 201), ink);
    EXPECT_EQ(page.pixel(395, 200), ink);
    EXPECT_EQ(page.pixel(330, 205), ink);
    EXPECT_EQ(page.pixel(280, 200), ink);
    // The screen keeps its own width.
    EXPECT_EQ(document_->Layer.Get(0)->GetWidth(), 0);
}

TEST_F(QtPrintingTest, TheSheetOfTheApplicationsPrinterReachesTheDrawing) {
    QtAppPrinter* printer = QtAppPrinter::Get();
    ASSERT_NE(printer, nullptr);
    printer->Printer().setPageSize(QPageSize(QPageSize::A4));
    printer->Printer().setPageOrientation(QPageLayout::Landscape);
    printer->Refresh();
    EXPECT_EQ(document_->GetPrinterSheetSize(), CKivPoint(297.0, 210.0));
    // Fit to the sheet; the preview shows the sheet.
    document_->Print.PrintMagFlag = 0;
    // Sheet and paper are both 297 by 210, so fitting gives 1.
    EXPECT_DOUBLE_EQ(document_->GetPrintScale(), 1.0);
    view_->OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(view_->GetViewState().GetExtent(), CKivPoint(297.0, 210.0));
    printer->Printer().setPageOrientation(QPageLayout::Portrait);
    printer->Refresh();
    KivPrinterChanged();
    EXPECT_EQ(view_->GetViewState().GetExtent(), CKivPoint(210.0, 297.0));
}

TEST_F(QtPrintingTest, CancellingThePrintDialogKeepsThePrintSettings) {
    bool sawTab = false;
    // The dialog is modal: the user is played from the event loop it runs.
    QTimer user;
    // Ticks until a modal dialog is up; earlier ticks find none and return.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        for (auto* edit : dialog->findChildren<QLineEdit*>())
            if (edit->property("id").toInt() == 4453) {
                sawTab = edit->text() == "100";
                // The 50 is entered only to be thrown away: reject has to leave PrintRatio at 100.
                edit->setText("50");
            }
        dialog->reject();
    });
    user.start(50);
    view_->OnCommand(ID_FILE_PRINT);
    user.stop();
    EXPECT_TRUE(sawTab);
    EXPECT_EQ(document_->Print.PrintRatio, 100.0);
}

}  // namespace
