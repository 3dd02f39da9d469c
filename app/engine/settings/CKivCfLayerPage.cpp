/*
 * Edits the layer table in place and keeps a full copy for Cancel. List rows and layer numbers
 * match, so a row index leads straight to its layer. Selecting rows loads name_, color_, width_
 * and print_ from the layers; edits arrive through OnNotify and go to the selected layers at once,
 * not at OK. The write settings are exchanged directly with the table by DoDataExchange. Adding
 * and deleting change the table first, then the list, and end in OnSelChange so that the page
 * shows the new selection.
 */
#include "app/engine/settings/CKivCfLayerPage.h"

#include <algorithm>

#include "model/settings/CKivCfLayer.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/CKivPattern.h"

namespace {

constexpr std::int32_t kList = 1100;
constexpr std::int32_t kName = 1101;
constexpr std::int32_t kColor = 1104;
constexpr std::int32_t kWidth = 1105;
constexpr std::int32_t kWidthSpin = 1106;
constexpr std::int32_t kPrint = 1112;
constexpr std::int32_t kPrintSpin = 1113;
constexpr std::int32_t kAdd = 4424;
constexpr std::int32_t kDelete = 4457;
constexpr std::int32_t kWriteActive = 1107;
constexpr std::int32_t kSizeFlag = 1108;
constexpr std::int32_t kWriteSize = 1109;
constexpr std::int32_t kAuxFlag = 1110;
constexpr std::int32_t kWriteAux = 1111;
constexpr std::int32_t kPattern = 4454;

// These names exist only in this file, which is why ApplyToSelection takes the field as an int.
enum Field { kFieldWidth, kFieldPrint, kFieldColor };

// Stands for "the selected layers differ", as -1 does for the widths.
const CKivColor kNoColor(0xFFFFFFFFu);

std::vector<CKivStream> LayerNames(const CKivCfLayer& layers) {
    std::vector<CKivStream> names;
    const CKivList<CKivLayer*>* table = layers.GetLayerList();
    // GetNext returns the layer and also moves position on, which is what ends the loop.
    for (CKivNode* position = table->GetHeadPosition(); position;)
        names.push_back(table->GetNext(position)->GetName());
    return names;
}

}  // namespace

CKivCfLayerPage::CKivCfLayerPage(CKivCfLayer& layers, const CKivInst& inst)
    : CKivSettingsPage(kDialog), layers_(layers), inst_(inst) {}

// Defined here because the header only declares CKivCfLayer, and the unique_ptr needs the complete
// type to delete it.
CKivCfLayerPage::~CKivCfLayerPage() = default;

void CKivCfLayerPage::OnInitDialog(KivPageControls& c) {
    // Taken before anything else, since the OnSelChange below can already write to the table.
    backup_ = std::make_unique<CKivCfLayer>(layers_);
    const std::vector<CKivStream> names = LayerNames(layers_);
    c.SetItems(kList, names);
    // The write-layer lists keep the names of the opening: their positions are what is stored.
    c.SetItems(kWriteActive, names);
    c.SetItems(kWriteSize, names);
    c.SetItems(kWriteAux, names);
    c.SetItems(kPattern, EntryNames(inst_.Pattern));
    c.SetSpinRange(kWidthSpin, 0, 30);
    c.SetSpinRange(kPrintSpin, 0, 99);
    if (!names.empty()) c.SetSelections(kList, {0});
    OnSelChange(c);
}

bool CKivCfLayerPage::DoDataExchange(KivPageControls& c, bool save) {
    // On saving, these four values reach only the page's own fields, not the layers, which were
    // changed when the user edited. So a -1 shown for differing widths is not written to the
    // selected layers by a save.
    KivDdx::Text(c, save, kName, name_);
    KivDdx::Color(c, save, kColor, color_);
    // A width that is no number ends the save here, before any write setting below is touched.
    if (!KivDdx::Int(c, save, kWidth, width_) || !KivDdx::Int(c, save, kPrint, print_))
        return false;
    if (!save) {
        c.SetSpinPosition(kWidthSpin, width_);
        c.SetSpinPosition(kPrintSpin, print_);
    }
    KivDdx::Index(c, save, kWriteActive, layers_.WriteActive);
    KivDdx::Check(c, save, kSizeFlag, layers_.WriteSizeFlag);
    KivDdx::Index(c, save, kWriteSize, layers_.WriteSize);
    KivDdx::Check(c, save, kAuxFlag, layers_.WriteAuxFlag);
    KivDdx::Index(c, save, kWriteAux, layers_.WriteAux);
    KivDdx::Index(c, save, kPattern, layers_.WritePattern);
    if (!save) EnableWriteCombos(c);
    return true;
}

std::vector<CKivLayer*> CKivCfLayerPage::Selected(const KivPageControls& c) const {
    std::vector<CKivLayer*> selected;
    // A row without a layer is skipped, so callers need no null check.
    for (int index : c.GetSelections(kList))
        if (CKivLayer* layer = layers_.GetAt(index)) selected.push_back(layer);
    return selected;
}

void CKivCfLayerPage::OnSelChange(KivPageControls& c) {
    // A negative index means nothing is chosen and keeps the stored number. The choices are read
    // before the reload at the end, which sets the combos from the table and would otherwise undo
    // them.
    if (const int i = c.GetSelection(kWriteActive); i >= 0) layers_.WriteActive = i;
    if (const int i = c.GetSelection(kWriteAux); i >= 0) layers_.WriteAux = i;
    if (const int i = c.GetSelection(kWriteSize); i >= 0) layers_.WriteSize = i;

    const std::vector<CKivLayer*> selected = Selected(c);
    // With nothing selected the fields keep their last values, and the controls are disabled
    // below.
    if (!selected.empty()) {
        const CKivLayer& first = *selected.front();
        name_ = first.GetName();
        color_ = first.GetColor();
        width_ = first.GetWidth();
        print_ = first.GetPrint();
        // Comparing with the first layer is enough: widths 2, 2, 5 give -1, and 2, 2, 2 give 2.
        // The name is not compared and stays the first one's.
        for (std::size_t i = 1; i < selected.size(); ++i) {
            if (selected[i]->GetColor() != first.GetColor()) color_ = kNoColor;
            if (selected[i]->GetWidth() != first.GetWidth()) width_ = -1;
            if (selected[i]->GetPrint() != first.GetPrint()) print_ = -1;
        }
    }
    const bool any = !selected.empty();
    // A name belongs to a single layer, while widths and colours can be set for many at once.
    c.Enable(kName, selected.size() == 1);
    for (std::int32_t id : {kColor, kWidth, kWidthSpin, kPrint, kPrintSpin}) c.Enable(id, any);
    UpdateData(c, false);
}

void CKivCfLayerPage::ApplyToSelection(KivPageControls& c, int field) {
    // Only the edited value is read: a half-typed number elsewhere on the page must not raise a
    // message at every keystroke, and one in this edit waits until it is a number.
    switch (field) {
    case kFieldWidth:
        // On failure nothing is applied, and the layers keep their last good width.
        if (!KivDdx::ReadInt(c.GetText(kWidth), width_)) return;
        break;
    case kFieldPrint:
        if (!KivDdx::ReadInt(c.GetText(kPrint), print_)) return;
        break;
    default:
        KivDdx::Color(c, true, kColor, color_);
        break;
    }
    for (CKivLayer* layer : Selected(c)) {
        if (field == kFieldWidth) layer->SetWidth(width_);
        else if (field == kFieldPrint) layer->SetPrint(print_);
        else layer->SetColor(color_);
    }
}

void CKivCfLayerPage::OnNameChange(KivPageControls& c) {
    const std::vector<int> selection = c.GetSelections(kList);
    if (selection.size() != 1) return;
    CKivLayer* layer = layers_.GetAt(selection.front());
    if (layer == nullptr) return;
    name_ = c.GetText(kName);
    // An unchanged name leaves the list row and its selection alone.
    if (name_ == layer->GetName()) return;
    layer->SetName(name_);
    c.SetItemText(kList, selection.front(), name_);
    // Selects the row again after its text was replaced, so the next keystroke still finds its
    // layer.
    c.SetSelections(kList, selection);
}

void CKivCfLayerPage::OnAdd(KivPageControls& c) {
    if (layers_.Append() == 0) return;  // the table is full
    // A new layer goes to the end of the table, so its number matches the row added to the list.
    const int last = layers_.GetCount() - 1;
    c.AddItem(kList, layers_.GetAt(last)->GetName());
    c.SetSelections(kList, {last});
    OnSelChange(c);
}

void CKivCfLayerPage::OnDelete(KivPageControls& c) {
    const std::vector<int> selection = c.GetSelections(kList);
    // With 9 layers one can go; with 8 the button does nothing.
    if (selection.size() != 1 || layers_.GetCount() <= kMinLayers) return;
    const int index = selection.front();
    const CKivLayer* layer = layers_.GetAt(index);
    if (layer == nullptr) return;
    // A write layer stays, and so does a layer with elements or one before a layer with
    // elements: the elements store layer numbers, which a removal would shift.
    for (std::int32_t id : {kWriteActive, kWriteSize, kWriteAux})
        if (c.GetText(id) == layer->GetName()) return;
    // Starts at the layer itself, so its own elements count too. Removing layer 5 would turn layer
    // 7 into layer 6, and elements that store 7 would then point at the wrong layer.
    for (int i = index; i < layers_.GetCount(); ++i)
        if (layers_.GetAt(i)->GetObjectList()->GetCount() != 0) return;
    layers_.Remove(index);
    // The same index leaves both table and list, which keeps rows and layer numbers in step.
    c.DeleteItem(kList, index);
    // The layer that moved up is selected, or the new last one: deleting row 9 of 10 selects row
    // 8, deleting row 4 selects row 4 again.
    c.SetSelections(kList, {std::min(index, layers_.GetCount() - 1)});
    OnSelChange(c);
}

// Reads the check boxes, not the stored flags, because a click has not been saved yet when this
// runs.
void CKivCfLayerPage::EnableWriteCombos(KivPageControls& c) {
    c.Enable(kWriteSize, c.GetCheck(kSizeFlag) != 0);
    c.Enable(kWriteAux, c.GetCheck(kAuxFlag) != 0);
}

void CKivCfLayerPage::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    switch (code) {
    case KivPageNotify::SelChange:
        if (id == kList) OnSelChange(c);
        return;
    case KivPageNotify::EditChange:
        if (id == kWidth) ApplyToSelection(c, kFieldWidth);
        else if (id == kPrint) ApplyToSelection(c, kFieldPrint);
        else if (id == kName) OnNameChange(c);
        return;
    case KivPageNotify::Clicked:
        if (id == kColor) ApplyToSelection(c, kFieldColor);
        else if (id == kAdd) OnAdd(c);
        else if (id == kDelete) OnDelete(c);
        else if (id == kSizeFlag || id == kAuxFlag) EnableWriteCombos(c);
        return;
    case KivPageNotify::KillFocus:
        return;
    }
}

// The edits are already in the table, so accepting them only means dropping the copy.
void CKivCfLayerPage::OnOK() { backup_.reset(); }

void CKivCfLayerPage::OnCancel() {
    // Copies back into the same table object, so references to it stay valid. After OnOK there is
    // no copy, and a later cancel changes nothing.
    if (backup_) layers_ = *backup_;
    backup_.reset();
}
