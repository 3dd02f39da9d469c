#pragma once

#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/settings/CKivScale.h"

class CKivCfGrid;
class CKivInst;

// The grid page: the grid pitch in drawing units and the grid origin in paper millimetres.
//
// The pitch is shown converted with the scale and unit the sheet was opened with (SetConversion
// before each run), even when the paper page changes them meanwhile.
class KIV_CORE_API CKivCfGridPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 505;

    CKivCfGridPage(CKivCfGrid& grid, const CKivInst& inst);

    // paperSize (paper mm) is the drawing's own, read whenever an origin button is pressed.
    void SetConversion(const CKivScale& scale, const CKivStream& unitText, double unitFactor,
                       const CKivPoint* paperSize);

    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    void OnCancel() override;

    const CKivPoint& GetPitch() const { return pitch_; }  // drawing units

private:
    CKivCfGrid& grid_;
    const CKivInst& inst_;
    CKivScale scale_;
    CKivStream scaleName_;
    CKivStream unitText_{"mm"};
    double unitFactor_ = 1.0;
    const CKivPoint* paperSize_ = nullptr;
    CKivPoint pitch_;
    CKivPoint backupPitch_;
    CKivPoint backupOrigin_;
};
