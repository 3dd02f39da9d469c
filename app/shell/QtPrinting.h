#pragma once

#include <memory>

#include "app/engine/print/KivPrintPage.h"
#include "base/CKivPoint.h"

class CKivDoc;
class CKivInst;
class CKivViewState;
class KivViewDocument;
class KivViewHooks;
class QPainter;
class QPrinter;
class QWidget;

// The application's printer: the device, paper and orientation every print starts from, kept
// from one print command to the next as the print set-up and the print dialog leave it. Its
// sheet is read when it is made and after each of those dialogs, and answered from memory in
// between: the print scale asks for it at every repaint of a preview.
class QtAppPrinter {
public:
    // The application's, made on first use and deleted with the application object; null
    // without a GUI application.
    static QtAppPrinter* Get();

    QPrinter& Printer() { return *printer_; }
    // mm, turned by the orientation; (0, 0) until the printer first reported a paper.
    const CKivPoint& GetSheetSize() const { return sheet_; }
    // Reads the sheet again: after a dialog changed the printer.
    void Refresh();

private:
    QtAppPrinter();
    ~QtAppPrinter();

    std::unique_ptr<QPrinter> printer_;
    CKivPoint sheet_;
};

// What the printer reports of its paper: the paper as it is defined (upright for the standard
// sizes) and the orientation; nothing known for a paper without a valid size.
KivPrinterPaper KivPaperOf(const QPrinter& printer);

// The drawing on the open painter's page: the page is the printable area, its top-left corner
// the painter's origin. Texts and embedded items go through hooks (may be null).
void KivPrintOnPainter(QPainter& painter, const KivPrintPage& page,
                       const KivViewDocument& document, const CKivViewState& shown,
                       const CKivInst& inst, KivViewHooks* hooks);
// One page on the printer, as KivPrintDocument decides it; false when the printer could not be
// opened (no output file chosen, the device refused).
bool KivPrintOnPrinter(QPrinter& printer, const KivViewDocument& document,
                       const CKivViewState& shown, const CKivInst& inst, KivViewHooks* hooks);

// The view's print command: the print dialog with the program's part, then one page with the
// layers the view shows. Cancel prints nothing and leaves the print settings as they were.
void KivPrintView(CKivDoc& document, const CKivViewState& shown, KivViewHooks* hooks,
                  QWidget* parent);
// The frame's print set-up: the printer's paper and orientation; the previews follow.
void KivPrintSetup(QWidget* parent);
// After the printer or the print settings changed: every open drawing's views take the sheet
// again and are redrawn.
void KivPrinterChanged();
