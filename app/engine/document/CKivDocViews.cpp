// The document as its views see it.
#include "app/engine/document/CKivDoc.h"

#include <algorithm>
#include <cmath>

#include "app/engine/document/KivDocumentHost.h"
#include "model/settings/CKivInst.h"

namespace {

// The tighter of the two axes that fit the paper onto the sheet; 1 when either size is unknown
// or none (the print settings and the paper size come from the drawing's file).
double FitScale(const CKivPoint& sheet, const CKivPoint& paper) {
    const CKivPoint s = sheet.Abs(), p = paper.Abs();
    if (!(s.x > 0.0 && s.y > 0.0 && p.x > 0.0 && p.y > 0.0)) return 1.0;
    const double scale = std::min(s.x / p.x, s.y / p.y);
    return std::isfinite(scale) ? scale : 1.0;
}

}  // namespace

CKivPoint CKivDoc::GetPrinterSheetSize() const {
    return host_ != nullptr ? host_->GetPrinterSheetSize() : CKivPoint();
}

double CKivDoc::GetPrintScale() const {
    switch (Print.PrintMagFlag) {
        case 0: return FitScale(GetPrinterSheetSize(), Paper.PaperSize);
        case 1: return FitScale(inst_.Paper.GetSize(Print.PrintPaper), Paper.PaperSize);
        case 2: return Print.PrintRatio * 0.01;
        default: return 1.0;
    }
}
