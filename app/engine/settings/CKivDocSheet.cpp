#include "app/engine/settings/CKivDocSheet.h"

#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/CKivDoc.h"
#include "app/engine/KivCommandIds.h"
#include "app/engine/KivDocumentHost.h"
#include "app/engine/settings/CKivCfGridPage.h"
#include "app/engine/settings/CKivCfLayerPage.h"
#include "app/engine/settings/CKivCfPaperPage.h"
#include "app/engine/settings/KivSectionPages.h"

namespace {

constexpr unsigned kCaptionString = 135;
constexpr unsigned kDefaultButtonString = 40440;

int gRememberedPage = 0;

// The document's page of a slot, made on first use.
template <class Page, class... Args>
Page& DocPage(CKivDoc& document, KivDocPageSlot slot, Args&&... args) {
    if (auto* page = dynamic_cast<Page*>(document.GetPage(slot))) return *page;
    auto made = std::make_unique<Page>(std::forward<Args>(args)...);
    Page& page = *made;
    document.SetPage(slot, std::move(made));
    return page;
}

}  // namespace

CKivDocSheet::CKivDocSheet(CKivDoc& document) : document_(document) {
    CKivDoc& d = document;
    const CKivInst& inst = d.GetInst();
    pages_ = {
        &DocPage<CKivCfLayerPage>(d, KivDocPageSlot::Layer, d.Layer, inst),
        &DocPage<CKivCfGridPage>(d, KivDocPageSlot::Grid, d.Grid, inst),
        &DocPage<CKivCfStylePage>(d, KivDocPageSlot::Style, d.Style, inst),
        &DocPage<CKivCfNumberPage>(d, KivDocPageSlot::Number, d.Number, inst),
        &DocPage<CKivCfSizePage>(d, KivDocPageSlot::Size, d.Size, inst),
        &DocPage<CKivCfTextPage>(d, KivDocPageSlot::Text, d.Text, inst),
        &DocPage<CKivCfPaperPage>(d, KivDocPageSlot::Paper, d.Paper, inst),
        &DocPage<CKivCfPrintPage>(d, KivDocPageSlot::Print, d.Print, inst),
        &DocPage<CKivCfInfoPage>(d, KivDocPageSlot::Info, d.Info),
    };
}

CKivStream CKivDocSheet::GetCaption() const {
    CKivStream text;
    text.LoadStringA(kCaptionString);
    return text;
}

CKivStream CKivDocSheet::GetDefaultButtonText() const {
    CKivStream text;
    text.LoadStringA(kDefaultButtonString);
    return text;
}

int CKivDocSheet::GetStartPage() const { return gRememberedPage; }

int CKivDocSheet::GetRememberedPage() { return gRememberedPage; }

void CKivDocSheet::SetRememberedPage(int index) {
    gRememberedPage = index >= 0 && index < kPageCount ? index : 0;
}

void CKivDocSheet::SetControls(int index, KivPageControls* controls) {
    if (index >= 0 && index < kPageCount) controls_[index] = controls;
}

void CKivDocSheet::ShowPage(int index) {
    if (index < 0 || index >= kPageCount || controls_[index] == nullptr) return;
    active_ = index;
    if (shown_[index]) return;
    shown_[index] = true;
    pages_[index]->OnInitDialog(*controls_[index]);
}

bool CKivDocSheet::ChangePage(int index) {
    if (index == active_) return true;
    if (active_ >= 0 && !pages_[active_]->UpdateData(*controls_[active_], true)) return false;
    ShowPage(index);
    return true;
}

void CKivDocSheet::OnNotify(std::int32_t id, KivPageNotify code) {
    if (active_ < 0) return;
    pages_[active_]->OnNotify(*controls_[active_], id, code);
}

bool CKivDocSheet::OnOK() {
    if (active_ >= 0 && !pages_[active_]->UpdateData(*controls_[active_], true)) return false;
    for (int i = 0; i < kPageCount; ++i)
        if (shown_[i]) pages_[i]->OnOK();
    return true;
}

void CKivDocSheet::OnCancel() {
    for (int i = 0; i < kPageCount; ++i)
        if (shown_[i]) pages_[i]->OnCancel();
}

bool CKivDocSheet::OnSetDefault() {
    document_.Save();
    return OnOK();
}

void CKivDocSheet::OnHelp() {
    if (CKivAppCore* app = KivGetApp()) app->OnCommand(ID_HELP_INDEX);
}

void CKivDocSheet::Close() {
    if (active_ >= 0) gRememberedPage = active_;
}

int CKivDoc::EditSettings() {
    CKivDocSheet sheet(*this);
    // The grid shows its pitch with the scale and unit of now, whatever the paper page changes.
    static_cast<CKivCfGridPage&>(sheet.GetPage(CKivDocSheet::kGridPage))
        .SetConversion(Paper.Scale, Paper.GetUnitText(), Paper.Unit != 0 ? 1000.0 : 1.0,
                       &Paper.PaperSize);
    static_cast<CKivCfPrintPage&>(sheet.GetPage(CKivDocSheet::kPrintPage)).SetPaperSize(&Paper.PaperSize);
    const int result =
        GetHost() != nullptr ? GetHost()->RunSettingsSheet(sheet) : CKivDocSheet::kCancel;
    UpdateLayers();
    return result;
}
