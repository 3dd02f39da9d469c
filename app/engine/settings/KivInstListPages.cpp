/*
 * Edits lists of named entries through one shared page template, used for text styles and for
 * drawing scales. The page keeps a name and a value of its own: choosing a name copies an entry
 * into them, and the exchange moves them to and from the controls. Only Add and Delete change the
 * list, so fields typed without Add are not stored in it, even on OK. The list owns its entries,
 * and the combo box is kept in step with it. Opening the page copies the entries by value, and
 * Cancel rebuilds the list from those copies.
 */
#include "app/engine/settings/KivInstListPages.h"

#include "model/settings/CKivInst.h"

namespace {

// Font page.
constexpr std::int32_t kStyleName = 4436;
constexpr std::int32_t kAddStyle = 4437;
constexpr std::int32_t kDeleteStyle = 4457;
// The ids follow the member order of KivFontIds, not their numbers: 1026 is the line spacing and
// 1025 the angle. The last two are not 0, so this page exchanges the angle and the base position
// as well.
constexpr KivFontIds kStyleFont{1021, 1022, 1023, 1024, 1026, 1025, 1027};

// Scale page.
constexpr std::int32_t kScaleName = 4460;
constexpr std::int32_t kNumerator = 2206;
constexpr std::int32_t kDenominator = 2207;
constexpr std::int32_t kAddScale = 4458;
constexpr std::int32_t kDeleteScale = 4459;

// The first item of the combo box whose text is exactly name; -1 for none.
int FindExact(const KivPageControls& c, std::int32_t id, const CKivStream& name) {
    const int count = c.GetCount(id);
    for (int i = 0; i < count; ++i)
        if (c.GetItemText(id, i).Str() == name.Str()) return i;
    return -1;
}

template <class Entry>
std::vector<CKivStream> Names(const CKivList<Entry*>& list) {
    std::vector<CKivStream> names;
    // Null entries are skipped here as they are in the backup, so they get no item in the combo
    // box.
    for (CKivNode* position = list.GetHeadPosition(); position;)
        if (const Entry* entry = list.GetNext(position)) names.push_back(entry->name);
    return names;
}

// The entries named name, in list order.
template <class Entry>
std::vector<Entry*> Named(const CKivList<Entry*>& list, const CKivStream& name) {
    std::vector<Entry*> found;
    for (CKivNode* position = list.GetHeadPosition(); position;) {
        Entry* entry = list.GetNext(position);
        if (entry != nullptr && entry->name.Str() == name.Str()) found.push_back(entry);
    }
    return found;
}

}  // namespace

template <class Entry, auto Field>
CKivNamedListPage<Entry, Field>::CKivNamedListPage(std::int32_t dialogId,
                                                   CKivList<Entry*>& list, Ids ids,
                                                   bool newFirst)
    : CKivSettingsPage(dialogId), list_(list), ids_(ids), newFirst_(newFirst) {}

template <class Entry, auto Field>
CKivNamedListPage<Entry, Field>::~CKivNamedListPage() = default;

template <class Entry, auto Field>
void CKivNamedListPage<Entry, Field>::OnInitDialog(KivPageControls& c) {
    // The page can be opened again in a later run of the sheet, so copies left from the last run
    // must go first, or Cancel would add them to the list too.
    backup_.clear();
    for (CKivNode* position = list_.GetHeadPosition(); position;)
        if (const Entry* entry = list_.GetNext(position)) backup_.push_back(*entry);
    // The names must be in the combo box before UpdateData, which looks for name_ among its items.
    c.SetItems(ids_.name, Names(list_));
    UpdateData(c, false);
}

template <class Entry, auto Field>
bool CKivNamedListPage<Entry, Field>::DoDataExchange(KivPageControls& c, bool save) {
    // The selection is set first and the text after it, so the edit ends up showing name_ even
    // when no item has that name and the selection is -1.
    if (!save) c.SetSelection(ids_.name, FindExact(c, ids_.name, name_));
    KivDdx::Text(c, save, ids_.name, name_);
    // The value is read into the page's own copy, not into a list entry. A refused number still
    // makes the whole exchange fail, although name_ has already been read.
    return ExchangeValue(c, save, value_);
}

template <class Entry, auto Field>
void CKivNamedListPage<Entry, Field>::OnNotify(KivPageControls& c, std::int32_t id,
                                               KivPageNotify code) {
    if (id == ids_.name && code == KivPageNotify::SelChange) OnNameChosen(c);
    else if (id == ids_.add && code == KivPageNotify::Clicked) OnAdd(c);
    else if (id == ids_.remove && code == KivPageNotify::Clicked) OnDelete(c);
}

// The last entry of the name gives the fields.
template <class Entry, auto Field>
void CKivNamedListPage<Entry, Field>::OnNameChosen(KivPageControls& c) {
    const int chosen = c.GetSelection(ids_.name);
    if (chosen < 0) return;
    // The name comes from the chosen item, not from the edit's text. UpdateData then writes the
    // name and the found value back into the controls, replacing what was typed there.
    name_ = c.GetItemText(ids_.name, chosen);
    const std::vector<Entry*> named = Named(list_, name_);
    if (!named.empty()) value_ = named.back()->*Field;
    UpdateData(c, false);
}

template <class Entry, auto Field>
void CKivNamedListPage<Entry, Field>::OnAdd(KivPageControls& c) {
    // Reading the controls first brings name_ and value_ up to date. An unreadable field has
    // already been reported by then, while an empty name is passed over without a message.
    if (!UpdateData(c, true) || name_.IsEmpty()) return;
    if (FindExact(c, ids_.name, name_) >= 0) {
        // An existing name gets the new value in every entry that bears it, and no item is added.
        // With two entries of one name both change, so it does not matter which of them is read
        // later.
        for (Entry* entry : Named(list_, name_)) entry->*Field = value_;
        return;
    }
    // The list owns the new entry from AddTail or AddHead on; OnDelete or OnCancel frees it.
    auto* entry = new Entry;
    entry->name = name_;
    entry->*Field = value_;
    if (!newFirst_) {
        list_.AddTail(entry);
        c.AddItem(ids_.name, name_);
        return;
    }
    list_.AddHead(entry);
    // The combo box only appends: it is filled again with the new name first.
    c.SetItems(ids_.name, Names(list_));
    // Filling the combo box again replaces its items, so the name just added is selected and shown
    // once more.
    UpdateData(c, false);
}

template <class Entry, auto Field>
void CKivNamedListPage<Entry, Field>::OnDelete(KivPageControls& c) {
    if (!UpdateData(c, true) || name_.IsEmpty()) return;
    // This finds the first item of the name, and the loop below removes the first entry of the
    // name. With duplicates, item and entry therefore stay paired, and the later ones remain.
    const int item = FindExact(c, ids_.name, name_);
    if (item < 0) return;
    c.DeleteItem(ids_.name, item);
    for (CKivNode* position = list_.GetHeadPosition(); position;) {
        // GetNext moves position past the node, so the node is kept in at for RemoveAt, which
        // hands back the entry to be deleted.
        CKivNode* at = position;
        Entry* entry = list_.GetNext(position);
        if (entry != nullptr && entry->name.Str() == name_.Str()) {
            delete list_.RemoveAt(at);
            return;
        }
    }
}

// This must run only after OnInitDialog: with no backup taken, the list would end up empty. Every
// entry is deleted and made anew, so pointers to entries held from before are no longer valid.
template <class Entry, auto Field>
void CKivNamedListPage<Entry, Field>::OnCancel() {
    while (list_.GetCount() > 0) delete list_.RemoveTail();
    for (const Entry& entry : backup_) list_.AddTail(new Entry(entry));
}

// The template's members are defined in this source file, so each list needs its instantiation
// here, matched by an extern declaration in the header. A page for another list needs both.
template class CKivNamedListPage<CKivStyleEntry, &CKivStyleEntry::font>;
template class CKivNamedListPage<CKivScaleEntry, &CKivScaleEntry::scale>;

CKivInstFontPage::CKivInstFontPage(CKivInstFont& font, const CKivInst& inst)
    : CKivNamedListPage(kDialog, font.Styles, {kStyleName, kAddStyle, kDeleteStyle}, false),
      inst_(inst) {}

CKivInstFontPage::~CKivInstFontPage() = default;

void CKivInstFontPage::OnInitDialog(KivPageControls& c) {
    // The faces must be in their list before the base class shows the value, because a face is
    // shown by finding it among the items.
    c.SetItems(kStyleFont.face, CKivFaceCombo::Items(inst_));
    CKivNamedListPage::OnInitDialog(c);
}

bool CKivInstFontPage::ExchangeValue(KivPageControls& c, bool save, CKivFont& font) {
    return KivExchangeFont(c, save, kStyleFont, font);
}

CKivInstScalePage::CKivInstScalePage(CKivInstScale& scale)
    : CKivNamedListPage(kDialog, scale.Scales, {kScaleName, kAddScale, kDeleteScale}, true) {}

CKivInstScalePage::~CKivInstScalePage() = default;

bool CKivInstScalePage::ExchangeValue(KivPageControls& c, bool save, CKivScale& scale) {
    // Both terms are read into locals and the scale is built only once both are valid. If 1 is
    // typed over 0, the denominator is refused and the old scale stays whole. A term whose control
    // is missing keeps its current number.
    unsigned numerator = scale.GetNumerator();
    unsigned denominator = scale.GetDenominator();
    if (!KivDdx::Positive(c, save, kNumerator, numerator) ||
        !KivDdx::Positive(c, save, kDenominator, denominator))
        return false;
    if (save) scale = CKivScale(numerator, denominator);
    return true;
}
