#include "app/shell/QtPrinting.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/print/CKivPrintDlg.h"
#include "app/shell/QtPageControls.h"
#include "app/shell/QtPainterCanvas.h"
#include "ui_KivPrintDlg.h"

namespace {

QtAppPrinter* g_printer = nullptr;

// The toolkit's print dialog with the program's part as a tab of its own. The part is
// refreshed on a timer while the dialog is open, first after five seconds, then every half
// second; OK keeps what it shows, Cancel puts the print settings back.
class QtPrintDialog final : public QPrintDialog {
public:
    QtPrintDialog(QPrinter& printer, CKivPrintDlg& model, QWidget* parent)
        : QPrintDialog(&printer, parent), printer_(printer), model_(model) {
        // One page, the whole drawing: there is nothing to choose but the printer and copies.
        // Printing to a file stays: without a printer it is the only way to paper.
        setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                   QAbstractPrintDialog::PrintCollateCopies);
        setMinMax(1, 0xFFFF);
        auto* form = new QWidget;
        Ui::KivPrintDlg ui;
        ui.setupUi(form);
        setOptionTabs({form});
        controls_ = std::make_unique<QtPageControls>(form, [](std::int32_t, KivPageNotify) {});
        model_.OnInitDialog(*controls_);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            timer_.start(model_.OnTimer(*controls_, KivPaperOf(printer_)));
        });
        timer_.start(CKivPrintDlg::kFirstRefreshMs);
    }

    void accept() override {
        if (!model_.OnOK(*controls_)) return;
        timer_.stop();
        QPrintDialog::accept();
    }
    void reject() override {
        timer_.stop();
        model_.OnCancel();
        QPrintDialog::reject();
    }

private:
    QPrinter& printer_;
    CKivPrintDlg& model_;
    std::unique_ptr<QtPageControls> controls_;
    QTimer timer_;  // stops with the dialog
};

}  // namespace

QtAppPrinter* QtAppPrinter::Get() {
    if (g_printer == nullptr) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return nullptr;
        g_printer = new QtAppPrinter;
        // Before the toolkit's print support goes with the application.
        qAddPostRoutine([] {
            delete g_printer;
            g_printer = nullptr;
        });
    }
    return g_printer;
}

QtAppPrinter::QtAppPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    Refresh();
}

QtAppPrinter::~QtAppPrinter() = default;

void QtAppPrinter::Refresh() { KivPrinterSheet(KivPaperOf(*printer_), sheet_); }

KivPrinterPaper KivPaperOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QPageSize size = layout.pageSize();
    KivPrinterPaper paper;
    if (!size.isValid()) return paper;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    paper.known = 1;
    paper.size = CKivPoint(mm.width(), mm.height());
    paper.orientation = layout.orientation() == QPageLayout::Landscape ? KIV_ORIENT_LANDSCAPE
                                                                       : KIV_ORIENT_PORTRAIT;
    return paper;
}

void KivPrintOnPainter(QPainter& painter, const KivPrintPage& page,
                       const KivViewDocument& document, const CKivViewState& shown,
                       const CKivInst& inst, KivViewHooks* hooks) {
    const KivPixelBox clip{0, 0, static_cast<int>(page.dots.x), static_cast<int>(page.dots.y)};
    QtPainterCanvas canvas(painter, clip);
    KivPrintDocument(document, shown, inst, page, canvas, hooks);
}

bool KivPrintOnPrinter(QPrinter& printer, const KivViewDocument& document,
                       const CKivViewState& shown, const CKivInst& inst, KivViewHooks* hooks) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The painter's origin is the printable area's corner; only that area is mapped.
    const QPageLayout layout = printer.pageLayout();
    const QRect dots = layout.paintRectPixels(printer.resolution());
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    const KivPrintPage page{CKivPoint(dots.width(), dots.height()),
                            CKivPoint(mm.width(), mm.height())};
    KivPrintOnPainter(painter, page, document, shown, inst, hooks);
    return painter.end();
}

void KivPrintView(CKivDoc& document, const CKivViewState& shown, KivViewHooks* hooks,
                  QWidget* parent) {
    QtAppPrinter* app = QtAppPrinter::Get();
    if (app == nullptr) return;
    QPrinter& printer = app->Printer();
    CKivPrintDlg model(&document.Print, &document.Paper.PaperSize, document.GetInst(),
                       KivPaperOf(printer));
    const CKivCfPrint before = document.Print;
    bool accepted = false;
    {
        QtPrintDialog dialog(printer, model, parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // The print settings are kept in the drawing.
    const CKivCfPrint& after = document.Print;
    if (before.PrintAux != after.PrintAux || before.PrintMono != after.PrintMono ||
        before.PrintVector != after.PrintVector || before.PrintMagFlag != after.PrintMagFlag ||
        before.PrintPaper != after.PrintPaper || before.PrintRatio != after.PrintRatio)
        document.SetModifiedFlag();
    // The dialog may have changed the printer, its paper and the print scale.
    app->Refresh();
    KivPrinterChanged();
    if (accepted) KivPrintOnPrinter(printer, document, shown, document.GetInst(), hooks);
}

void KivPrintSetup(QWidget* parent) {
    QtAppPrinter* app = QtAppPrinter::Get();
    if (app == nullptr) return;
    QPageSetupDialog dialog(&app->Printer(), parent);
    if (dialog.exec() != QDialog::Accepted) return;
    app->Refresh();
    KivPrinterChanged();
}

void KivPrinterChanged() {
    const CKivAppCore* core = KivGetApp();
    if (core == nullptr) return;
    for (CKivDoc* document : core->GetDocuments()) {
        document->UpdateViewExtents();
        for (KivDocView* view : document->GetViews()) view->Invalidate();
    }
}
