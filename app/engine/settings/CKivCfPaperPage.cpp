/*
 * Edits a drawing's paper and print settings directly in the section objects the two pages hold by
 * reference. OnInitDialog copies the fields to backup members, fills the lists and then shows the
 * values with UpdateData; OnCancel writes the backups back. The paper page also answers single
 * controls in OnNotify, changing the section and refreshing the whole page, while the print page
 * stores its values only through DoDataExchange.
 */
#include "app/engine/settings/CKivCfPaperPage.h"

#include <cmath>

#include "model/settings/CKivCfPaper.h"
#include "model/settings/CKivCfPrint.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivPaper.h"

namespace {

constexpr std::int32_t kPaperName = 1040;
constexpr std::int32_t kPortrait = 1044;  // first of the group: 0 portrait, 1 landscape
constexpr std::int32_t kLandscape = 1043;
constexpr std::int32_t kWidth = 1041;
constexpr std::int32_t kHeight = 1042;
constexpr std::int32_t kScale = 4460;
constexpr std::int32_t kUnit = 3231;  // first of the group: 0 millimetres, 1 metres

constexpr std::int32_t kPrintAux = 4408;
constexpr std::int32_t kPrintMono = 4409;
constexpr std::int32_t kPrintVector = 4411;
constexpr std::int32_t kMagFlag = 4450;  // first of the group: 0 fit, 1 paper, 2 ratio
constexpr std::int32_t kPrintPaper = 4451;
constexpr std::int32_t kRatio = 4453;
constexpr std::int32_t kRatioSpin = 4442;

void Swap(CKivPoint& size) {
    const double x = size.x;
    size.x = size.y;
    size.y = x;
}

}  // namespace

CKivCfPaperPage::CKivCfPaperPage(CKivCfPaper& paper, const CKivInst& inst)
    : CKivSettingsPage(kDialog), paper_(paper), inst_(inst) {}

void CKivCfPaperPage::OnInitDialog(KivPageControls& c) {
    // The backups must be taken before a control can change the section. OnCancel depends on this
    // having run: until then backupUnit_ is 0 and would overwrite the real unit.
    backupScale_ = paper_.Scale;
    backupUnit_ = paper_.Unit;
    backupSize_ = paper_.PaperSize;
    std::vector<CKivStream> papers;
    for (int i = 0; i < inst_.Paper.GetCount(); ++i) papers.push_back(inst_.Paper.GetName(i));
    c.SetItems(kPaperName, papers);
    CKivList<CKivStream*> scales;
    inst_.Scale.GetStyleList(scales);
    c.SetItems(kScale, KivDdx::Names(scales));
    // The strings in the list are this method's to delete, but only after Names has read them for
    // the control. RemoveAll then drops the nodes that still point to them.
    for (CKivNode* position = scales.GetHeadPosition(); position;) delete scales.GetNext(position);
    scales.RemoveAll();
    UpdateData(c, false);
}

bool CKivCfPaperPage::DoDataExchange(KivPageControls& c, bool save) {
    // The paper list, orientation and scale only show the section: choosing one changes it at
    // once (OnNotify).
    if (!save) {
        // The section stores no list index, so the paper and scale to select are looked up from
        // the current size and scale at each refresh.
        c.SetSelection(kPaperName, inst_.Paper.GetType(paper_.PaperSize));
        c.SetRadio(kPortrait, paper_.GetOrient());
        c.SetSelection(kScale, inst_.Scale.GetType(paper_.Scale));
    }
    if (!KivDdx::Double(c, save, kWidth, paper_.PaperSize.x) ||
        !KivDdx::Double(c, save, kHeight, paper_.PaperSize.y))
        return false;
    KivDdx::Radio(c, save, kUnit, paper_.Unit);
    return true;
}

void CKivCfPaperPage::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    CKivPoint& size = paper_.PaperSize;
    if (id == kPaperName && code == KivPageNotify::SelChange) {
        const int chosen = c.GetSelection(kPaperName);
        if (chosen < 0) return;
        size = inst_.Paper.GetSize(chosen);
        // The radio still shows the orientation from before the choice, and the new paper is
        // turned to match it. With landscape (1) set, a 210 x 297 paper becomes 297 x 210; a
        // square one is left alone.
        const int orientation = c.GetRadio(kPortrait);
        if ((orientation == 0 && size.x > size.y) || (orientation == 1 && size.x < size.y))
            Swap(size);
    } else if (id == kPortrait && code == KivPageNotify::Clicked) {
        // Swaps only when the size lies the other way, so a second click on the same button does
        // not turn the paper back.
        if (size.x > size.y) Swap(size);
    } else if (id == kLandscape && code == KivPageNotify::Clicked) {
        if (size.x < size.y) Swap(size);
    } else if ((id == kWidth || id == kHeight) && code == KivPageNotify::KillFocus) {
        // A size the views could not divide by (nothing, 0, negative) keeps the old one.
        double value = 0.0;
        // A refused text still reaches the refresh at the end, which puts the stored number back
        // into the edit.
        if (KivDdx::ReadDouble(c.GetText(id), value) && value > 0.0)
            (id == kWidth ? size.x : size.y) = value;
    } else if (id == kScale && code == KivPageNotify::SelChange) {
        const int chosen = c.GetSelection(kScale);
        if (chosen < 0) return;
        paper_.Scale = inst_.Scale.GetScale(chosen);
    } else {
        // Other notifications leave without a refresh, which would replace text still being typed
        // with the stored values.
        return;
    }
    UpdateData(c, false);
}

void CKivCfPaperPage::OnCancel() {
    paper_.Scale = backupScale_;
    paper_.Unit = backupUnit_;
    paper_.PaperSize = backupSize_;
}

CKivCfPrintPage::CKivCfPrintPage(CKivCfPrint& print, const CKivInst& inst)
    : CKivSettingsPage(kDialog), print_(print), inst_(inst) {}

void CKivCfPrintPage::OnInitDialog(KivPageControls& c) {
    // The slot numbers are paired by hand with those in OnCancel; a new field needs the same slot
    // in both.
    backup_[0] = print_.PrintAux;
    backup_[1] = print_.PrintMono;
    backup_[2] = print_.PrintVector;
    backup_[3] = print_.PrintMagFlag;
    backup_[4] = print_.PrintPaper;
    backupRatio_ = print_.PrintRatio;
    // "A4 -> A3": the drawing's paper printed on each paper of the installation.
    const CKivStream from =
        inst_.Paper.GetName(paperSize_ ? inst_.Paper.GetType(*paperSize_) : -1) + " -> ";
    // Items keep the order of the installation's papers, so the index exchanged as PrintPaper is
    // also an index into that list. SetPaperSize has to come before this, since the source name is
    // read here.
    std::vector<CKivStream> items;
    for (int i = 0; i < inst_.Paper.GetCount(); ++i) items.push_back(from + inst_.Paper.GetName(i));
    c.SetItems(kPrintPaper, items);
    c.SetSpinRange(kRatioSpin, 1, 500);
    UpdateData(c, false);
}

bool CKivCfPrintPage::DoDataExchange(KivPageControls& c, bool save) {
    KivDdx::Check(c, save, kPrintAux, print_.PrintAux);
    KivDdx::Check(c, save, kPrintMono, print_.PrintMono);
    KivDdx::Check(c, save, kPrintVector, print_.PrintVector);
    KivDdx::Radio(c, save, kMagFlag, print_.PrintMagFlag);
    KivDdx::Index(c, save, kPrintPaper, print_.PrintPaper);
    // An unreadable ratio fails the save after the fields above were already stored; OnCancel can
    // still take them back.
    if (!KivDdx::Double(c, save, kRatio, print_.PrintRatio)) return false;
    // The ratio comes from the drawing file: bounded before it becomes an int.
    if (!save) {
        // The edit keeps the fraction, the spin gets whole numbers: 141.4 gives 141, -5 gives 0
        // and 2e7 gives 1000000. NaN fails both comparisons and also gives 0, so the cast never
        // sees a value an int cannot hold.
        const double whole = std::trunc(print_.PrintRatio);
        c.SetSpinPosition(kRatioSpin, whole >= 0.0 && whole <= 1e6 ? static_cast<int>(whole)
                                      : whole > 1e6               ? 1000000
                                                                  : 0);
    }
    return true;
}

void CKivCfPrintPage::OnCancel() {
    print_.PrintAux = backup_[0];
    print_.PrintMono = backup_[1];
    print_.PrintVector = backup_[2];
    print_.PrintMagFlag = backup_[3];
    print_.PrintPaper = backup_[4];
    print_.PrintRatio = backupRatio_;
}
