/*
 * Builds the settings sheet for one drawing and runs it through the document's host. DocPage
 * fetches each page from its slot in the document or makes it there, so pages outlive the sheet
 * that shows them. EditSettings gives the grid and print pages the paper values they need, runs
 * the sheet and then updates the document. The remembered page is one variable shared by the
 * sheets of all documents.
 */
#include "app/engine/settings/CKivDocSheet.h"

#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/KivDocumentHost.h"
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
    // An empty slot and a page of another type both fail the cast, and a new page is then put in
    // the slot. The arguments count only when a page is made; an existing one keeps the references
    // it was built with.
    if (auto* page = dynamic_cast<Page*>(document.GetPage(slot))) return *page;
    auto made = std::make_unique<Page>(std::forward<Args>(args)...);
    // Taken before the move, which empties the pointer but leaves the page where it is.
    Page& page = *made;
    document.SetPage(slot, std::move(made));
    return page;
}

}  // namespace

CKivDocSheet::CKivDocSheet(CKivDoc& document)
    : CKivPropertySheet(kCaptionString, &gRememberedPage), document_(document) {
    CKivDoc& d = document;
    const CKivInst& inst = d.GetInst();
    // The order of these calls must match the page enum in the header, because EditSettings casts
    // pages by position without a check.
    AddPage(DocPage<CKivCfLayerPage>(d, KivDocPageSlot::Layer, d.Layer, inst));
    AddPage(DocPage<CKivCfGridPage>(d, KivDocPageSlot::Grid, d.Grid, inst));
    AddPage(DocPage<CKivCfStylePage>(d, KivDocPageSlot::Style, d.Style, inst));
    AddPage(DocPage<CKivCfNumberPage>(d, KivDocPageSlot::Number, d.Number, inst));
    AddPage(DocPage<CKivCfSizePage>(d, KivDocPageSlot::Size, d.Size, inst));
    AddPage(GetTextPage(d));
    AddPage(DocPage<CKivCfPaperPage>(d, KivDocPageSlot::Paper, d.Paper, inst));
    AddPage(DocPage<CKivCfPrintPage>(d, KivDocPageSlot::Print, d.Print, inst));
    AddPage(DocPage<CKivCfInfoPage>(d, KivDocPageSlot::Info, d.Info));
}

CKivStream CKivDocSheet::GetDefaultButtonText() const {
    CKivStream text;
    text.LoadStringA(kDefaultButtonString);
    return text;
}

int CKivDocSheet::GetRememberedPage() { return gRememberedPage; }

void CKivDocSheet::SetRememberedPage(int index) {
    gRememberedPage = index >= 0 && index < kPageCount ? index : 0;
}

CKivCfTextPage& CKivDocSheet::GetTextPage(CKivDoc& document) {
    return DocPage<CKivCfTextPage>(document, KivDocPageSlot::Text, document.Text,
                                   document.GetInst());
}

bool CKivDocSheet::OnSetDefault() {
    document_.Save();
    return OnOK();
}

void CKivDocSheet::OnHelp() {
    if (CKivAppCore* app = KivGetApp()) app->OnCommand(ID_HELP_INDEX);
}

bool CKivDocSheet::ShowsButton(std::int32_t id) const {
    return id == kDefaultButton || id == kHelpButton;
}

CKivStream CKivDocSheet::GetButtonText(std::int32_t id) const {
    return id == kDefaultButton ? GetDefaultButtonText() : CKivStream();
}

int CKivDocSheet::OnButton(std::int32_t id) {
    // Gives kOk only if OnOK accepted the page shown; a refused value gives 0, as Help does.
    if (id == kDefaultButton) return OnSetDefault() ? kOk : 0;
    if (id == kHelpButton) OnHelp();
    return 0;
}

int CKivDoc::EditSettings() {
    CKivDocSheet sheet(*this);
    // The grid shows its pitch with the scale and unit of now, whatever the paper page changes.
    static_cast<CKivCfGridPage&>(sheet.GetPage(CKivDocSheet::kGridPage))
        .SetConversion(Paper.Scale, Paper.GetUnitText(), Paper.Unit != 0 ? 1000.0 : 1.0,
                       &Paper.PaperSize);
    // Must precede the run, since the page builds its list texts from this size when first shown.
    static_cast<CKivCfPrintPage&>(sheet.GetPage(CKivDocSheet::kPrintPage)).SetPaperSize(&Paper.PaperSize);
    // With no host to show the sheet, the result counts as Cancel and the document is not marked
    // as modified.
    const int result =
        GetHost() != nullptr ? GetHost()->RunSettingsSheet(sheet) : CKivDocSheet::kCancel;
    if (result != CKivDocSheet::kCancel) SetModifiedFlag();
    UpdateLayers();
    return result;
}
