#include "app/engine/settings/CKivLayerShowDialog.h"

#include <algorithm>
#include <string>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/view/CKivViewState.h"
#include "model/settings/CKivLayer.h"

namespace {

constexpr int kOk = 1;
// Positions of the marks in an item's text "[D][S]".
constexpr std::size_t kDisplayMark = 1;
constexpr std::size_t kSearchMark = 4;

}  // namespace

CKivLayerShowDialog::CKivLayerShowDialog(std::vector<CKivDisplayer>& records)
    : records_(records) {}

CKivStream CKivLayerShowDialog::ItemText(const CKivDisplayer& record) {
    std::string text = "[ ][ ]";
    if (record.IsDisplay()) text[kDisplayMark] = 'D';
    if (record.IsSearch()) text[kSearchMark] = 'S';
    if (const CKivLayer* layer = record.GetLayer()) text += layer->GetName().Str();
    return CKivStream(std::string_view(text));
}

void CKivLayerShowDialog::OnInitDialog(KivPageControls& c) {
    std::vector<CKivStream> items;
    for (const CKivDisplayer& record : records_) items.push_back(ItemText(record));
    c.SetItems(kList, items);
    // The first layer opens selected, and the boxes show its flags: a list that looks chosen
    // while the boxes showed nothing of it would take a click on them for no layer at all.
    if (!records_.empty()) c.SetSelections(kList, {0});
    OnSelChange(c);
}

void CKivLayerShowDialog::OnSelChange(KivPageControls& c) {
    bool first = true;
    for (int index : c.GetSelections(kList)) {
        if (index < 0 || index >= static_cast<int>(records_.size())) continue;
        const CKivDisplayer& record = records_[static_cast<std::size_t>(index)];
        if (first) {
            display_ = record.IsDisplay() ? 1 : 0;
            search_ = record.IsSearch() ? 1 : 0;
            first = false;
            continue;
        }
        if ((record.IsDisplay() ? 1 : 0) != display_) display_ = kMixed;
        if ((record.IsSearch() ? 1 : 0) != search_) search_ = kMixed;
    }
    c.SetCheck(kDisplay, display_);
    c.SetCheck(kSearch, search_);
}

void CKivLayerShowDialog::OnCheck(KivPageControls& c, bool display) {
    const std::int32_t id = display ? kDisplay : kSearch;
    int& state = display ? display_ : search_;
    const std::vector<int> selection = c.GetSelections(kList);
    if (selection.empty()) {
        c.SetCheck(id, state);  // nothing to set: the box keeps showing what it showed
        return;
    }
    // The box's cycle is decided here, not by the toolkit's: off goes on, on and mixed go off.
    state = state == 0 ? 1 : 0;
    c.SetCheck(id, state);
    for (int index : selection) {
        if (index < 0 || index >= static_cast<int>(records_.size())) continue;
        CKivDisplayer& record = records_[static_cast<std::size_t>(index)];
        if (display)
            record.SetDisplay(state);
        else
            record.SetSearch(state);
        c.SetItemText(kList, index, ItemText(record));
    }
    c.SetSelections(kList, selection);
}

void CKivLayerShowDialog::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    if (id == kList && code == KivPageNotify::SelChange) OnSelChange(c);
    else if (id == kDisplay && code == KivPageNotify::Clicked) OnCheck(c, true);
    else if (id == kSearch && code == KivPageNotify::Clicked) OnCheck(c, false);
}

int CKivLayerShowDialog::EditLayerDisplay(CKivViewState& view, CKivDoc& document) {
    std::vector<CKivDisplayer> copies = view.GetDisplayers();
    CKivLayerShowDialog dialog(copies);
    KivDocumentHost* host = document.GetHost();
    if (host == nullptr || host->RunLayerShowDialog(dialog) != kOk) return 0;
    std::vector<CKivDisplayer>& records = view.GetDisplayers();
    // The view's records and the table agree in count unless the table changed behind the
    // view's back; only the positions both hold are taken.
    const std::size_t count = std::min(records.size(), copies.size());
    for (std::size_t i = 0; i < count; ++i) {
        records[i] = copies[i];
        if (CKivLayer* layer = document.Layer.GetAt(static_cast<int>(i))) {
            // The layers' flags are saved with the drawing.
            if ((layer->IsShow() != 0) != (records[i].IsDisplay() != 0) ||
                (layer->IsSearch() != 0) != (records[i].IsSearch() != 0))
                document.SetModifiedFlag();
            layer->SetShow(records[i].IsDisplay());
            layer->SetSearch(records[i].IsSearch());
        }
    }
    return 1;
}
