/*
 * Edits the grid's pitch and origin in place, converting the pitch between paper millimetres and
 * the units shown. SetConversion has to come before OnInitDialog, which takes the backups and
 * loads the controls. DoDataExchange carries values both ways, and the origin buttons save the
 * page, move the origin and reload. As every save reaches the live grid, OnCancel restores both
 * backups.
 */
#include "app/engine/settings/CKivCfGridPage.h"

#include "model/settings/CKivCfGrid.h"
#include "model/settings/CKivInst.h"

namespace {

constexpr std::int32_t kPitchX = 1062;
constexpr std::int32_t kPitchY = 1063;
constexpr std::int32_t kUnitX = 3228;
constexpr std::int32_t kUnitY = 3229;
constexpr std::int32_t kScaleName = 3230;
constexpr std::int32_t kOriginX = 1050;
constexpr std::int32_t kOriginY = 1051;
constexpr std::int32_t kReference = 1052;
// "&1" to "&9": the paper's corners, edge middles and centre, from the bottom-left by rows.
constexpr std::int32_t kPaperFirst = 1053;
constexpr std::int32_t kPaperLast = 1061;

}  // namespace

CKivCfGridPage::CKivCfGridPage(CKivCfGrid& grid, const CKivInst& inst)
    : CKivSettingsPage(kDialog), grid_(grid), inst_(inst) {}

void CKivCfGridPage::SetConversion(const CKivScale& scale, const CKivStream& unitText,
                                   double unitFactor, const CKivPoint* paperSize) {
    scale_ = scale;
    unitText_ = unitText;
    unitFactor_ = unitFactor;
    // Only the pointer is kept, so the size must outlive the page's use of it; a change made
    // meanwhile counts at the next button press.
    paperSize_ = paperSize;
}

void CKivCfGridPage::OnInitDialog(KivPageControls& c) {
    backupPitch_ = grid_.Pitch;
    backupOrigin_ = grid_.Origin;
    scaleName_ = inst_.Scale.GetName(scale_);
    UpdateData(c, false);
}

bool CKivCfGridPage::DoDataExchange(KivPageControls& c, bool save) {
    // The scale's ratio is never 0 (a scale with a zero term is 1/1), nor is the unit factor.
    const double factor = scale_.GetDouble() * unitFactor_;
    // With a factor of 0.01 a stored pitch of 10 shows as 1000, and saving multiplies it back to
    // 10.
    if (!save) pitch_ = CKivPoint(grid_.Pitch.x / factor, grid_.Pitch.y / factor);
    if (!KivDdx::Double(c, save, kPitchX, pitch_.x) || !KivDdx::Double(c, save, kPitchY, pitch_.y))
        return false;
    if (save) grid_.Pitch = CKivPoint(pitch_.x * factor, pitch_.y * factor);
    if (!save) {
        c.SetText(kUnitX, unitText_);
        c.SetText(kUnitY, unitText_);
        c.SetText(kScaleName, scaleName_);
    }
    return KivDdx::Double(c, save, kOriginX, grid_.Origin.x) &&
           KivDdx::Double(c, save, kOriginY, grid_.Origin.y);
}

void CKivCfGridPage::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    if (code != KivPageNotify::Clicked) return;
    if (id != kReference && (id < kPaperFirst || id > kPaperLast)) return;
    // What was typed on the page goes in first, so that the refresh does not wipe it.
    if (!UpdateData(c, true)) return;
    if (id == kReference) {
        grid_.Origin = grid_.Reference;
    } else {
        // Column and row run from -1 to 1 around the paper's centre; k / 3 is meant as integer
        // division. On 420 x 297 paper, 1053 gives k = 0 and (-210, -148.5), 1057 gives k = 4 and
        // the centre, and 1061 gives k = 8 and (210, 148.5).
        const int k = id - kPaperFirst;
        const double column = k % 3 - 1;
        const double row = k / 3 - 1;
        const CKivPoint size = paperSize_ ? *paperSize_ : CKivPoint();
        grid_.Origin = CKivPoint(size.x / 2 * column, size.y / 2 * row);
    }
    UpdateData(c, false);
}

void CKivCfGridPage::OnCancel() {
    grid_.Pitch = backupPitch_;
    grid_.Origin = backupOrigin_;
}
