#pragma once

#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivPoint.h"
#include "model/settings/CKivScale.h"

class CKivCfPaper;
class CKivCfPrint;
class CKivInst;

// The paper page: paper size and orientation, drawing scale and unit. Choosing a paper, an
// orientation or a scale, or leaving a size edit, changes the section at once and shows it
// again, so the name and orientation shown follow the size.
class KIV_CORE_API CKivCfPaperPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 503;

    CKivCfPaperPage(CKivCfPaper& paper, const CKivInst& inst);

    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    void OnCancel() override;

private:
    CKivCfPaper& paper_;
    const CKivInst& inst_;
    CKivScale backupScale_;
    int backupUnit_ = 0;
    CKivPoint backupSize_;
};

// The print page: what is printed and at which scale.
class KIV_CORE_API CKivCfPrintPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 599;

    CKivCfPrintPage(CKivCfPrint& print, const CKivInst& inst);

    // The drawing's paper size (paper mm), which names the papers the list offers to print on.
    void SetPaperSize(const CKivPoint* paperSize) { paperSize_ = paperSize; }

    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override;

private:
    CKivCfPrint& print_;
    const CKivInst& inst_;
    const CKivPoint* paperSize_ = nullptr;
    int backup_[5] = {};
    double backupRatio_ = 100.0;
};
