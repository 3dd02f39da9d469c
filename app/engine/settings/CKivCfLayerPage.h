#pragma once

#include <memory>
#include <vector>

#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivColor.h"
#include "base/CKivStream.h"

class CKivCfLayer;
class CKivInst;
class CKivLayer;

// The layer page: the layer table (names, colours, widths) and the write settings that place
// new elements on layers.
//
// Several layers can be selected at once; the page shows the first one's values, and -1 for a
// value on which the selected layers differ. A width, print width or colour the user sets goes
// to every selected layer at once. Cancel puts back the whole table as it was when the page
// opened, display lists included.
class KIV_CORE_API CKivCfLayerPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 501;
    // A table never shrinks below this many layers on this page.
    static constexpr int kMinLayers = 8;

    CKivCfLayerPage(CKivCfLayer& layers, const CKivInst& inst);
    ~CKivCfLayerPage() override;

    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    void OnOK() override;
    void OnCancel() override;

    // What the page shows: -1 (a colour of all bits) where the selected layers differ.
    const CKivStream& GetName() const { return name_; }
    int GetWidth() const { return width_; }
    int GetPrint() const { return print_; }
    const CKivColor& GetColor() const { return color_; }

private:
    // The write settings from the combos, then the page's values from the selected layers.
    void OnSelChange(KivPageControls& c);
    void OnAdd(KivPageControls& c);
    void OnDelete(KivPageControls& c);
    void OnNameChange(KivPageControls& c);
    // Each selected layer gets the page's width, print width or colour.
    void ApplyToSelection(KivPageControls& c, int field);
    void EnableWriteCombos(KivPageControls& c);
    std::vector<CKivLayer*> Selected(const KivPageControls& c) const;

    CKivCfLayer& layers_;
    const CKivInst& inst_;
    CKivStream name_{"*******"};
    int width_ = 0;
    int print_ = 0;
    CKivColor color_{0xFFFFFFFFu};
    // The table as the page opened it (write settings and copies of every layer); null while
    // the page has nothing to put back.
    std::unique_ptr<CKivCfLayer> backup_;
};
