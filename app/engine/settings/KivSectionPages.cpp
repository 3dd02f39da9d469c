/*
 * Moves the values of five settings pages between their controls and the settings sections the
 * pages hold by reference. OnInitDialog first copies what the page edits into a backup, then fills
 * the lists, then calls UpdateData with false so that the controls show the section.
 * DoDataExchange names each field once and serves both directions, with save choosing which. A
 * save writes straight into the section, so OnCancel undoes it by assigning the backup back. The
 * backup is therefore only meaningful once OnInitDialog has run.
 */
#include "app/engine/settings/KivSectionPages.h"

#include "model/settings/CKivCfNumber.h"
#include "model/settings/CKivCfText.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivMark.h"
#include "model/settings/CKivPattern.h"
#include "model/settings/CKivTerminal.h"

namespace {

// Information page.
constexpr std::int32_t kTitle = 1001;
constexpr std::int32_t kTitle2 = 1002;
constexpr std::int32_t kTitle3 = 1003;
constexpr std::int32_t kDate = 1005;
constexpr std::int32_t kRemarks = 1006;
constexpr std::int32_t kAuthor = 1007;

// Number page.
constexpr KivFontIds kNumberFont{1081, 1087, 1088, 1089, 1090, 0, 0};
constexpr std::int32_t kFigure = 1082;
constexpr std::int32_t kFigureSpin = 1083;
constexpr std::int32_t kPress = 1084;
constexpr std::int32_t kDivide = 4456;

// Dimension page.
constexpr std::int32_t kTextGap = 1070;
constexpr std::int32_t kPointGap = 1071;
constexpr std::int32_t kExtension = 1072;
constexpr std::int32_t kOvershoot = 1073;
constexpr std::int32_t kArrowKind = 1074;
constexpr std::int32_t kRadius = 1075;
constexpr std::int32_t kDiameter = 1076;
constexpr std::int32_t kAngle = 1077;
constexpr std::int32_t kNormal = 1078;
constexpr std::int32_t kCentre = 1079;

// Style page.
constexpr std::int32_t kLinePattern = 1010;
constexpr std::int32_t kMarkType = 1011;
constexpr std::int32_t kArrowStart = 1012;
constexpr std::int32_t kArrowEnd = 1013;
constexpr std::int32_t kArrowLength = 1014;
constexpr std::int32_t kArrowSpread = 1015;

// Text page.
constexpr std::int32_t kNamedStyle = 4436;
constexpr KivFontIds kTextFont{1021, 1022, 1023, 1024, 1026, 1025, 1027};

}  // namespace

CKivCfInfoPage::CKivCfInfoPage(CKivCfInfo& info) : CKivSettingsPage(kDialog), info_(info) {}

void CKivCfInfoPage::OnInitDialog(KivPageControls& c) {
    backup_ = info_;
    UpdateData(c, false);
}

// These are all plain texts with nothing to parse, so a save cannot be refused and the result is
// always true.
bool CKivCfInfoPage::DoDataExchange(KivPageControls& c, bool save) {
    KivDdx::Text(c, save, kTitle, info_.Title);
    KivDdx::Text(c, save, kTitle2, info_.Title2);
    KivDdx::Text(c, save, kTitle3, info_.Title3);
    KivDdx::Text(c, save, kDate, info_.Date);
    KivDdx::Text(c, save, kRemarks, info_.Remarks);
    KivDdx::Text(c, save, kAuthor, info_.Author);
    return true;
}

void CKivCfInfoPage::OnCancel() { info_ = backup_; }

CKivCfNumberPage::CKivCfNumberPage(CKivCfNumber& number, const CKivInst& inst)
    : CKivSettingsPage(kDialog), number_(number), inst_(inst) {}

void CKivCfNumberPage::OnInitDialog(KivPageControls& c) {
    // Only the four values this page edits are copied, so OnCancel leaves the rest of number_ as
    // it finds it.
    backupFont_ = number_.NumberFont;
    backup_[0] = number_.NumberFigure;
    backup_[1] = number_.NumberPress;
    backup_[2] = number_.NumberDivide;
    // SetItems selects nothing, so the faces must be in the list before UpdateData can select the
    // current one.
    c.SetItems(kNumberFont.face, CKivFaceCombo::Items(inst_));
    c.SetSpinRange(kFigureSpin, 0, 10);
    UpdateData(c, false);
}

bool CKivCfNumberPage::DoDataExchange(KivPageControls& c, bool save) {
    // The test stops at the first refused value. When the figure cannot be read, the font is
    // already stored while press and divide keep their old values; OnCancel still restores them
    // all.
    if (!KivExchangeFont(c, save, kNumberFont, number_.NumberFont) ||
        !KivDdx::Int(c, save, kFigure, number_.NumberFigure))
        return false;
    // Only a load moves the arrows' starting position, so that they step from the number just
    // shown.
    if (!save) c.SetSpinPosition(kFigureSpin, number_.NumberFigure);
    KivDdx::Check(c, save, kPress, number_.NumberPress);
    KivDdx::Check(c, save, kDivide, number_.NumberDivide);
    return true;
}

// The indices follow the order in which OnInitDialog filled backup_: figure, press, divide.
void CKivCfNumberPage::OnCancel() {
    number_.NumberFont = backupFont_;
    number_.NumberFigure = backup_[0];
    number_.NumberPress = backup_[1];
    number_.NumberDivide = backup_[2];
}

CKivCfSizePage::CKivCfSizePage(CKivCfSize& size, const CKivInst& inst)
    : CKivSettingsPage(kDialog), size_(size), inst_(inst) {}

void CKivCfSizePage::OnInitDialog(KivPageControls& c) {
    backup_ = size_;
    // The choice is stored as an index, so the items must stand in the order of inst_.Terminal.
    c.SetItems(kArrowKind, EntryNames(inst_.Terminal));
    UpdateData(c, false);
}

bool CKivCfSizePage::DoDataExchange(KivPageControls& c, bool save) {
    CKivSize& style = size_.SizeStyle;
    // Each distance is stored as soon as it is read: if the extension is refused, both gaps are
    // already in the style, and the overshoot and everything below are skipped.
    if (!KivDdx::Double(c, save, kTextGap, style.textGap) ||
        !KivDdx::Double(c, save, kPointGap, style.pointGap) ||
        !KivDdx::Double(c, save, kExtension, style.extension) ||
        !KivDdx::Double(c, save, kOvershoot, style.overshoot))
        return false;
    KivDdx::Index(c, save, kArrowKind, style.arrowKind);
    KivDdx::Text(c, save, kRadius, size_.SizeRadius);
    KivDdx::Text(c, save, kDiameter, size_.SizeDiameter);
    KivDdx::Text(c, save, kAngle, size_.SizeAngle);
    KivDdx::Text(c, save, kNormal, size_.SizeNormal);
    KivDdx::Check(c, save, kCentre, size_.SizePosition);
    return true;
}

void CKivCfSizePage::OnCancel() { size_ = backup_; }

CKivCfStylePage::CKivCfStylePage(CKivCfStyle& style, const CKivInst& inst)
    : CKivSettingsPage(kDialog), style_(style), inst_(inst) {}

void CKivCfStylePage::OnInitDialog(KivPageControls& c) {
    backup_ = style_;
    c.SetItems(kLinePattern, EntryNames(inst_.Pattern));
    c.SetItems(kMarkType, EntryNames(inst_.Mark));
    // Both line ends choose from the same names, so one list serves the two combo boxes.
    const std::vector<CKivStream> ends = EntryNames(inst_.Terminal);
    c.SetItems(kArrowStart, ends);
    c.SetItems(kArrowEnd, ends);
    UpdateData(c, false);
}

bool CKivCfStylePage::DoDataExchange(KivPageControls& c, bool save) {
    KivDdx::Index(c, save, kLinePattern, style_.LinePattern);
    KivDdx::Index(c, save, kMarkType, style_.MarkType);
    // Index works on these ints, not on the section, so without the assignments below a saved
    // choice would be lost.
    int start = style_.ArrowType.start;
    int end = style_.ArrowType.end;
    KivDdx::Index(c, save, kArrowStart, start);
    KivDdx::Index(c, save, kArrowEnd, end);
    style_.ArrowType.start = start;
    style_.ArrowType.end = end;
    // The sizes come last, so a refused length leaves the indices above stored and the spread
    // unread.
    return KivDdx::Double(c, save, kArrowLength, style_.ArrowSize.x) &&
           KivDdx::Double(c, save, kArrowSpread, style_.ArrowSize.y);
}

void CKivCfStylePage::OnCancel() { style_ = backup_; }

CKivCfTextPage::CKivCfTextPage(CKivCfText& text, const CKivInst& inst)
    : CKivSettingsPage(kDialog), text_(text), inst_(inst) {}

void CKivCfTextPage::OnInitDialog(KivPageControls& c) {
    backup_ = text_.TextFont;
    CKivList<CKivStream*> names;
    inst_.Font.GetStyleList(names);
    c.SetItems(kNamedStyle, KivDdx::Names(names));
    // GetStyleList hands over texts that the page must delete, which has to wait until the combo
    // box has been filled from them. GetNext moves position on before the text is deleted, and
    // RemoveAll then drops the nodes.
    for (CKivNode* position = names.GetHeadPosition(); position;) delete names.GetNext(position);
    names.RemoveAll();
    c.SetItems(kTextFont.face, CKivFaceCombo::Items(inst_));
    UpdateData(c, false);
}

// The named style box is not exchanged here: it is no field of the section, only a source that
// OnNotify copies from.
bool CKivCfTextPage::DoDataExchange(KivPageControls& c, bool save) {
    return KivExchangeFont(c, save, kTextFont, text_.TextFont);
}

// Copies the chosen style into the section at once and reloads every font control, so values typed
// but not yet stored are replaced. The position in the name list is used as the position in the
// font list, so GetStyleList and GetFontList must give the same order.
void CKivCfTextPage::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    if (id != kNamedStyle || code != KivPageNotify::SelChange) return;
    const int chosen = c.GetSelection(kNamedStyle);
    CKivList<CKivFont*> fonts;
    inst_.Font.GetFontList(fonts);
    // The font is copied by value, because the list's own fonts are deleted just below. With no
    // selection (-1) TextFont stays as it was.
    if (chosen >= 0 && chosen < fonts.GetCount()) text_.TextFont = *fonts.GetAt(fonts[chosen]);
    for (CKivNode* position = fonts.GetHeadPosition(); position;) delete fonts.GetNext(position);
    fonts.RemoveAll();
    UpdateData(c, false);
}

void CKivCfTextPage::OnCancel() { text_.TextFont = backup_; }
