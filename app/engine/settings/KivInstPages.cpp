/*
 * Binds the installation's mode, tool, colour and file settings to their forms. Each page refers
 * to a settings object that must outlive it and keeps a copy as backup. Opening a page takes the
 * backup, prepares lists or spin ranges where the form has them, and then shows the values.
 * Reading back writes into the live settings at once, before the sheet ends, which is why Cancel
 * has to copy the backup over them. That copy is meaningful only after the page has been opened.
 */
#include "app/engine/settings/KivInstPages.h"

namespace {

// Mode page.
constexpr std::int32_t kSpeed = 1230;
constexpr std::int32_t kSelect = 1232;
// The position in this array is the bit number in the area mask, so the order of the ids must not
// change.
constexpr std::int32_t kAreaBoxes[] = {1234, 1235, 1236};  // bits 1, 2, 4
constexpr std::int32_t kSnapMode = 2230;
constexpr std::int32_t kResume = 40240;
constexpr std::int32_t kUnfind = 40430;
// The snap modes' names in the order of the modes, so that an item's index is its mode.
constexpr unsigned kSnapNames[] = {40233, 40234, 40235, 40232, 40236, 40237, 40238, 40239};

// Tool page.
constexpr std::int32_t kLimitStart = 1210;
constexpr std::int32_t kLimitStep = 1211;
constexpr std::int32_t kTargetPixel = 1215;
constexpr std::int32_t kCircleDivide = 1216;
constexpr std::int32_t kZoomRatio = 1217;
constexpr std::int32_t kBackupFlag = 1218;
constexpr std::int32_t kBackupCount = 1219;
constexpr std::int32_t kBackupUnit = 1220;  // the static after the count
constexpr std::int32_t kBackupSpin = 3227;
constexpr std::int32_t kTargetSpin = 3228;
constexpr std::int32_t kDivideSpin = 3229;

// Colour page.
constexpr std::int32_t kRubber = 1200;
constexpr std::int32_t kSelectColor = 1201;
constexpr std::int32_t kPaper = 1202;
constexpr std::int32_t kCenter = 1203;
constexpr std::int32_t kShadow = 1204;
constexpr std::int32_t kReference = 1205;
constexpr std::int32_t kOriginal = 1206;
constexpr std::int32_t kPreview = 1207;
constexpr std::int32_t kGrid = 1208;
constexpr std::int32_t kBoard = 1209;

// File page.
constexpr std::int32_t kPlanFolder = 4435;
constexpr std::int32_t kPartsFolder = 4436;
constexpr std::int32_t kVectorFile = 4438;

}  // namespace

CKivInstModePage::CKivInstModePage(CKivInstMode& mode) : CKivSettingsPage(kDialog), mode_(mode) {}

void CKivInstModePage::OnInitDialog(KivPageControls& c) {
    backup_ = mode_;
    // The items come before UpdateData, because the mode is shown by selecting an item by its
    // index.
    c.SetItems(kSnapMode, KivDdx::Strings(kSnapNames));
    UpdateData(c, false);
}

bool CKivInstModePage::DoDataExchange(KivPageControls& c, bool save) {
    KivDdx::Radio(c, save, kSpeed, mode_.Speed);
    KivDdx::Radio(c, save, kSelect, mode_.Select);
    int area = 0;
    for (int i = 0; i < 3; ++i) {
        // Each box starts from its stored bit, so a box the form lacks keeps that bit. A mask of 5
        // checks the first and third boxes; the second and third checked give 2 | 4 = 6.
        int checked = (mode_.Area >> i) & 1;
        KivDdx::Check(c, save, kAreaBoxes[i], checked);
        if (checked != 0) area |= 1 << i;
    }
    // The mask is stored after the loop, as the loop still reads the old bits from it. Only the
    // three lowest bits can be set in the new value.
    if (save) mode_.Area = area;
    KivDdx::Index(c, save, kSnapMode, mode_.Point);
    KivDdx::Check(c, save, kResume, mode_.Resume);
    KivDdx::Check(c, save, kUnfind, mode_.Unfind);
    return true;
}

CKivInstToolPage::CKivInstToolPage(CKivInstTool& tool) : CKivSettingsPage(kDialog), tool_(tool) {}

void CKivInstToolPage::OnInitDialog(KivPageControls& c) {
    backup_ = tool_;
    // The ranges are set before UpdateData, which puts the spins at their positions.
    c.SetSpinRange(kTargetSpin, 1, 50);
    c.SetSpinRange(kDivideSpin, 8, 360);
    c.SetSpinRange(kBackupSpin, 5, 30);
    UpdateData(c, false);
}

bool CKivInstToolPage::DoDataExchange(KivPageControls& c, bool save) {
    // The first number that cannot be read ends the exchange, and the numbers before it are
    // already stored in tool_. Cancel still takes them back through the backup.
    if (!KivDdx::Angle(c, save, kLimitStart, tool_.LimitStart) ||
        !KivDdx::Double(c, save, kLimitStep, tool_.LimitStep) ||
        !KivDdx::Double(c, save, kTargetPixel, tool_.TargetPixel) ||
        !KivDdx::Int(c, save, kCircleDivide, tool_.CircleDivide) ||
        !KivDdx::Double(c, save, kZoomRatio, tool_.ZoomRatio))
        return false;
    KivDdx::Check(c, save, kBackupFlag, tool_.BackupFlag);
    // The count is read whether or not the box is checked, so it keeps its number while automatic
    // backup is off.
    if (!KivDdx::Int(c, save, kBackupCount, tool_.BackupCount)) return false;
    if (!save) {
        // A spin position is a whole number, so the fraction is cut off: 7.5 puts the arrows at 7.
        // The setting itself is not changed by this.
        c.SetSpinPosition(kTargetSpin, static_cast<int>(tool_.TargetPixel));
        c.SetSpinPosition(kDivideSpin, tool_.CircleDivide);
        c.SetSpinPosition(kBackupSpin, tool_.BackupCount);
        // This comes after the check box has been written, because the enabling follows the box
        // and not the setting.
        EnableBackupCount(c);
    }
    return true;
}

void CKivInstToolPage::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    if (id == kBackupFlag && code == KivPageNotify::Clicked) EnableBackupCount(c);
}

void CKivInstToolPage::EnableBackupCount(KivPageControls& c) {
    // The state is taken from the control, as a click reaches tool_ only when the page is read
    // back. The edit, its arrows and the unit text change together.
    const bool on = c.GetCheck(kBackupFlag) != 0;
    for (std::int32_t id : {kBackupCount, kBackupSpin, kBackupUnit}) c.Enable(id, on);
}

void CKivInstToolPage::OnCancel() {
    // The counter is set aside because the assignment copies the whole structure. If it stood at 2
    // when the page opened and is 4 now, it stays 4 while the other values go back.
    const int counter = tool_.BackupNow;
    tool_ = backup_;
    tool_.BackupNow = counter;
}

CKivInstColorPage::CKivInstColorPage(CKivInstColor& color)
    : CKivSettingsPage(kDialog), color_(color) {}

void CKivInstColorPage::OnInitDialog(KivPageControls& c) {
    // The copy is taken before anything can be read back, so it holds the colours as they were
    // when the page opened.
    backup_ = color_;
    UpdateData(c, false);
}

bool CKivInstColorPage::DoDataExchange(KivPageControls& c, bool save) {
    // The order of these bindings has no effect on the result: each joins one button to one
    // colour, and none can refuse its text, so the exchange always succeeds.
    KivDdx::Color(c, save, kRubber, color_.Rubber);
    KivDdx::Color(c, save, kSelectColor, color_.Select);
    KivDdx::Color(c, save, kPreview, color_.Preview);
    KivDdx::Color(c, save, kReference, color_.Reference);
    KivDdx::Color(c, save, kOriginal, color_.Original);
    KivDdx::Color(c, save, kGrid, color_.Grid);
    KivDdx::Color(c, save, kBoard, color_.Board);
    KivDdx::Color(c, save, kCenter, color_.Center);
    KivDdx::Color(c, save, kShadow, color_.Shadow);
    KivDdx::Color(c, save, kPaper, color_.Paper);
    return true;
}

CKivInstFilePage::CKivInstFilePage(CKivInstFile& file) : CKivSettingsPage(kDialog), file_(file) {}

void CKivInstFilePage::OnInitDialog(KivPageControls& c) {
    backup_ = file_;
    UpdateData(c, false);
}

bool CKivInstFilePage::DoDataExchange(KivPageControls& c, bool save) {
    // The texts are stored just as typed. Neither the folders nor the font file are checked for
    // existence here, and an empty text is accepted.
    KivDdx::Text(c, save, kPlanFolder, file_.PlanFolder);
    KivDdx::Text(c, save, kPartsFolder, file_.PartsFolder);
    KivDdx::Text(c, save, kVectorFile, file_.VectorFile);
    return true;
}
