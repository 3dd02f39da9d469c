#pragma once

#include <cstdint>

#include "app/engine/KivCoreApi.h"
#include "app/engine/print/KivPrintPage.h"
#include "base/CKivPoint.h"
#include "model/settings/CKivCfPrint.h"

class CKivInst;
class KivPageControls;

// The program's part of the print dialog: what is printed and at which scale, bound straight to
// the drawing's print settings, and the size of the sheet the printer will use. The toolkit's
// print dialog around it chooses the printer, its paper and orientation; while it is open the
// window refreshes this part on a timer (OnTimer), so the sheet shown follows the printer.
//
// Made without being shown, it is how the program learns the printer's sheet.
class KIV_CORE_API CKivPrintDlg {
public:
    static constexpr std::int32_t kDialog = 1538;
    static constexpr int kTimerId = 100;
    static constexpr int kFirstRefreshMs = 5000;
    static constexpr int kRefreshMs = 500;

    static constexpr std::int32_t kPrintAux = 4408;
    static constexpr std::int32_t kPrintMono = 4409;
    static constexpr std::int32_t kPrintVector = 4411;
    static constexpr std::int32_t kMagFlag = 4450;  // group: 0 fit the sheet, 1 paper, 2 ratio
    static constexpr std::int32_t kPrintPaper = 4451;
    static constexpr std::int32_t kRatio = 4453;
    static constexpr std::int32_t kRatioSpin = 4442;
    static constexpr std::int32_t kSheetWidth = 4519;
    static constexpr std::int32_t kSheetHeight = 4518;

    // settings: the drawing's, edited in place; paperSize: the drawing's paper (mm), which names
    // the papers the list offers. Both, and inst, must outlive the dialog. The printer's sheet
    // is read at once.
    CKivPrintDlg(CKivCfPrint* settings, const CKivPoint* paperSize, const CKivInst& inst,
                 const KivPrinterPaper& printer);

    // Re-reads the sheet: 1, or 0 when the printer reported no paper (the sheet keeps its last
    // value, (0, 0) before the first good read).
    int UpdatePaper(const KivPrinterPaper& printer);
    // mm, turned by the printer's orientation.
    const CKivPoint& GetPrinterSheetSize() const { return sheet_; }

    // The settings as they are now are kept for Cancel; the paper list and the spin range are
    // filled and everything is shown.
    void OnInitDialog(KivPageControls& c);
    // Every binding, out of the controls when save is true, else into them. An unreadable ratio
    // is reported, its edit takes the focus, and false is returned.
    bool DoDataExchange(KivPageControls& c, bool save);
    // The refresh while the dialog is open: the controls are read into the settings (quietly: a
    // ratio the user is still typing keeps the stored value and is left as typed), the sheet is
    // read again and shown. Returns the milliseconds until the next refresh.
    int OnTimer(KivPageControls& c, const KivPrinterPaper& printer);
    // false: a number could not be read and the dialog stays open.
    bool OnOK(KivPageControls& c);
    // The settings go back to what they were when the dialog opened, whatever the refreshes
    // wrote meanwhile.
    void OnCancel();

private:
    void ShowSheet(KivPageControls& c) const;

    CKivCfPrint* settings_;
    CKivCfPrint saved_;
    const CKivPoint* paperSize_;
    const CKivInst& inst_;
    CKivPoint sheet_;
};
