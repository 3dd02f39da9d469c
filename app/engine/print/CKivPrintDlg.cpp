#include "app/engine/print/CKivPrintDlg.h"

#include <cmath>
#include <vector>

#include "app/engine/settings/CKivSettingsPage.h"
#include "app/engine/settings/KivPageControls.h"
#include "model/settings/CKivInst.h"

namespace {

// The spin arrows step the whole percent; the ratio comes from the drawing file, so it is
// bounded before it becomes an int.
int SpinPosition(double ratio) {
    const double whole = std::trunc(ratio);
    if (!(whole >= 0.0)) return 0;
    return whole > 1e6 ? 1000000 : static_cast<int>(whole);
}

}  // namespace

CKivPrintDlg::CKivPrintDlg(CKivCfPrint* settings, const CKivPoint* paperSize,
                           const CKivInst& inst, const KivPrinterPaper& printer)
    : settings_(settings), paperSize_(paperSize), inst_(inst) {
    UpdatePaper(printer);
}

int CKivPrintDlg::UpdatePaper(const KivPrinterPaper& printer) {
    return KivPrinterSheet(printer, sheet_);
}

void CKivPrintDlg::OnInitDialog(KivPageControls& c) {
    saved_ = *settings_;
    c.SetSpinRange(kRatioSpin, 1, 500);
    // "A4 -> A3": the drawing's paper (either way round), printed on each paper of the list;
    // an entry's position is the paper number the settings keep.
    const int from = paperSize_ != nullptr ? inst_.Paper.GetType(*paperSize_) : -1;
    const CKivStream head = inst_.Paper.GetName(from) + " -> ";
    std::vector<CKivStream> items;
    for (int i = 0; i < inst_.Paper.GetCount(); ++i) items.push_back(head + inst_.Paper.GetName(i));
    c.SetItems(kPrintPaper, items);
    DoDataExchange(c, false);
}

bool CKivPrintDlg::DoDataExchange(KivPageControls& c, bool save) {
    CKivCfPrint& s = *settings_;
    KivDdx::Check(c, save, kPrintAux, s.PrintAux);
    KivDdx::Check(c, save, kPrintMono, s.PrintMono);
    KivDdx::Check(c, save, kPrintVector, s.PrintVector);
    KivDdx::Radio(c, save, kMagFlag, s.PrintMagFlag);
    KivDdx::Index(c, save, kPrintPaper, s.PrintPaper);
    if (!KivDdx::Double(c, save, kRatio, s.PrintRatio)) return false;
    if (!save) {
        c.SetSpinPosition(kRatioSpin, SpinPosition(s.PrintRatio));
        ShowSheet(c);
    }
    return true;
}

int CKivPrintDlg::OnTimer(KivPageControls& c, const KivPrinterPaper& printer) {
    // A message box every half second while the user types would make the edit unusable, and
    // writing the ratio back would eat a trailing "." as it is typed: the refresh reads
    // quietly and shows only what it can change, the sheet.
    CKivCfPrint& s = *settings_;
    KivDdx::Check(c, true, kPrintAux, s.PrintAux);
    KivDdx::Check(c, true, kPrintMono, s.PrintMono);
    KivDdx::Check(c, true, kPrintVector, s.PrintVector);
    KivDdx::Radio(c, true, kMagFlag, s.PrintMagFlag);
    KivDdx::Index(c, true, kPrintPaper, s.PrintPaper);
    double ratio = 0.0;
    if (KivDdx::ReadDouble(c.GetText(kRatio), ratio)) s.PrintRatio = ratio;
    UpdatePaper(printer);
    ShowSheet(c);
    return kRefreshMs;
}

bool CKivPrintDlg::OnOK(KivPageControls& c) { return DoDataExchange(c, true); }

void CKivPrintDlg::OnCancel() { *settings_ = saved_; }

void CKivPrintDlg::ShowSheet(KivPageControls& c) const {
    c.SetText(kSheetWidth, KivDdx::DoubleText(sheet_.x));
    c.SetText(kSheetHeight, KivDdx::DoubleText(sheet_.y));
}
