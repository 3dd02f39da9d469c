/*
 * Stands in for the controls of a dialog or settings page, so that page code can run without a
 * window. The constructor creates a record for each id of the form, and the overrides read and
 * write those records. Calls for an id outside the form do nothing or return a neutral value,
 * while the test's own operator[] throws for such an id. A test changes a record and then notifies
 * the page itself, because nothing here sends notifications. Captions, focus and messages are kept
 * in public members for the test to look at.
 */
#pragma once

// Controls without a window: each control is a record of its text, check state, items and
// selection. The test plays the user by changing a record and notifying the page.

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "app/engine/settings/KivPageControls.h"
#include "platform/Cp932.h"

class KivFakeControls final : public KivPageControls {
public:
    // Holds the state for every kind of control at once; which fields matter depends on the calls
    // made for the id. The selected rows are indices into items.
    struct Control {
        CKivStream text;
        int check = 0;
        std::vector<CKivStream> items;
        std::vector<int> selected;
        bool enabled = true;
        bool visible = true;
        int spinLower = 0, spinUpper = 0, spinPosition = 0;
    };

    // The form: the ids it holds; radio groups as lists of their buttons' ids.
    KivFakeControls(std::set<std::int32_t> ids, std::vector<std::vector<std::int32_t>> radios = {})
        : radios_(std::move(radios)) {
        // Indexing the map creates a default record: empty text, unchecked, enabled and visible.
        // Later lookups add no records, so the set of ids is fixed from here on.
        for (std::int32_t id : ids) controls_[id];
        for (const auto& group : radios_)
            for (std::int32_t id : group) controls_[id];
    }

    // Throws std::out_of_range for an id the form does not hold, so a wrong id in a test fails at
    // once instead of being ignored.
    Control& operator[](std::int32_t id) { return controls_.at(id); }
    // A combo box with an edit field: its text is what was typed, whatever is selected.
    KivFakeControls& Editable(std::int32_t id) {
        // From here on GetText returns the text field for this id even when it has items, and
        // SetSelection copies the picked item into that field.
        editables_.insert(id);
        return *this;
    }
    // Goes through GetText, so for a list or combo box this is the selected item and not the text
    // field.
    std::string Utf8(std::int32_t id) const {
        return kiv::platform::Cp932ToUtf8(GetText(id).Str());
    }

    bool HasControl(std::int32_t id) const override { return controls_.count(id) != 0; }
    // A control with items, or one that SetItems was called for, reads as its selected item; other
    // controls and editable ones read as their text field. A combo box whose list was set to
    // nothing therefore gives an empty text, even if its text field is filled.
    CKivStream GetText(std::int32_t id) const override {
        const Control* c = Find(id);
        if (c == nullptr) return {};
        if (editables_.count(id) == 0 && (!c->items.empty() || IsCombo(id))) {
            // With several rows selected the first entry counts. No selection, or an index past
            // the items, ends in an empty text.
            const int i = c->selected.empty() ? -1 : c->selected.front();
            return i >= 0 && i < static_cast<int>(c->items.size()) ? c->items[i] : CKivStream();
        }
        return c->text;
    }
    // Fills the text field without touching the selection, so on a combo box that is not editable
    // GetText does not show the change.
    void SetText(std::int32_t id, const CKivStream& text) override {
        if (Control* c = Find(id)) c->text = text;
    }
    void SetCaption(const CKivStream& text) override { caption = text; }
    int GetCheck(std::int32_t id) const override { return Find(id) ? Find(id)->check : 0; }
    void SetCheck(std::int32_t id, int state) override {
        if (Control* c = Find(id)) c->check = state;
    }
    // Returns the position of the first checked button within its group, not its id: for the group
    // 10, 11, 12 with 11 checked the result is 1. An id that does not begin a group, or a group
    // with nothing checked, gives -1.
    int GetRadio(std::int32_t firstId) const override {
        const auto* group = Group(firstId);
        if (group == nullptr) return -1;
        for (std::size_t i = 0; i < group->size(); ++i)
            if (controls_.at((*group)[i]).check) return static_cast<int>(i);
        return -1;
    }
    // Rewrites every button of the group, so at most one stays checked. A position outside the
    // group, such as -1, clears them all.
    void SetRadio(std::int32_t firstId, int position) override {
        const auto* group = Group(firstId);
        if (group == nullptr) return;
        for (std::size_t i = 0; i < group->size(); ++i)
            controls_.at((*group)[i]).check = static_cast<int>(i) == position;
    }
    void SetItems(std::int32_t id, const std::vector<CKivStream>& items) override {
        if (Control* c = Find(id)) {
            c->items = items;
            // The old rows would point at unrelated items of the new list. Remembering the id as a
            // combo box makes GetText treat it as one even when the list is empty.
            c->selected.clear();
            combos_.insert(id);
        }
    }
    int GetCount(std::int32_t id) const override {
        return Find(id) ? static_cast<int>(Find(id)->items.size()) : 0;
    }
    CKivStream GetItemText(std::int32_t id, int index) const override {
        const Control* c = Find(id);
        return c && index >= 0 && index < static_cast<int>(c->items.size()) ? c->items[index]
                                                                             : CKivStream();
    }
    void AddItem(std::int32_t id, const CKivStream& text) override {
        if (Control* c = Find(id)) c->items.push_back(text);
    }
    void SetItemText(std::int32_t id, int index, const CKivStream& text) override {
        Control* c = Find(id);
        if (c && index >= 0 && index < static_cast<int>(c->items.size())) c->items[index] = text;
    }
    // Removes the item and keeps the selection on the same remaining items. With rows 0, 2 and 3
    // selected, deleting item 2 drops that row and moves 3 down, which leaves 0 and 2.
    void DeleteItem(std::int32_t id, int index) override {
        Control* c = Find(id);
        if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return;
        c->items.erase(c->items.begin() + index);
        std::vector<int> kept;
        for (int s : c->selected)
            if (s != index) kept.push_back(s > index ? s - 1 : s);
        c->selected = kept;
    }
    int GetSelection(std::int32_t id) const override {
        const Control* c = Find(id);
        return c && !c->selected.empty() ? c->selected.front() : -1;
    }
    // Replaces the whole selection with one row; an index outside the items, such as -1, leaves
    // nothing selected. An editable combo box keeps its typed text in that case.
    void SetSelection(std::int32_t id, int index) override {
        Control* c = Find(id);
        if (c == nullptr) return;
        c->selected.clear();
        if (index >= 0 && index < static_cast<int>(c->items.size())) {
            c->selected.push_back(index);
            if (editables_.count(id) != 0) c->text = c->items[index];
        }
    }
    // The user picks an item of a combo box or tab strip.
    void Choose(std::int32_t id, int index) { SetSelection(id, index); }
    std::vector<int> GetSelections(std::int32_t id) const override {
        return Find(id) ? Find(id)->selected : std::vector<int>{};
    }
    // Rows outside the items are dropped and the rest sorted: 2, 0 and 9 on a list of three items
    // become 0 and 2. Duplicates are kept.
    void SetSelections(std::int32_t id, const std::vector<int>& indices) override {
        Control* c = Find(id);
        if (c == nullptr) return;
        c->selected.clear();
        for (int i : indices)
            if (i >= 0 && i < static_cast<int>(c->items.size())) c->selected.push_back(i);
        std::sort(c->selected.begin(), c->selected.end());
    }
    void Enable(std::int32_t id, bool enable) override {
        if (Control* c = Find(id)) c->enabled = enable;
    }
    bool IsEnabled(std::int32_t id) const override { return Find(id) && Find(id)->enabled; }
    void Show(std::int32_t id, bool show) override {
        if (Control* c = Find(id)) c->visible = show;
    }
    void SetSpinRange(std::int32_t id, int lower, int upper) override {
        if (Control* c = Find(id)) {
            c->spinLower = lower;
            c->spinUpper = upper;
        }
    }
    // The position is stored as given and not held to the range, so a test sees exactly what the
    // page asked for.
    void SetSpinPosition(std::int32_t id, int position) override {
        if (Control* c = Find(id)) c->spinPosition = position;
    }
    // Kept without checking that the form holds the id.
    void SetFocus(std::int32_t id) override { focus = id; }
    void ShowMessage(const CKivStream& text) override {
        messages.push_back(kiv::platform::Cp932ToUtf8(text.Str()));
    }

    CKivStream caption;
    std::int32_t focus = 0;
    std::vector<std::string> messages;

private:
    // Gives nullptr for an unknown id, which the callers turn into a skipped write or a neutral
    // result. The pointer leads into the map's own record, so changes made through it last.
    Control* Find(std::int32_t id) {
        const auto it = controls_.find(id);
        return it == controls_.end() ? nullptr : &it->second;
    }
    const Control* Find(std::int32_t id) const {
        const auto it = controls_.find(id);
        return it == controls_.end() ? nullptr : &it->second;
    }
    bool IsCombo(std::int32_t id) const { return combos_.count(id) != 0; }
    // A group is known by the id of its first button; the id of a later button finds nothing.
    const std::vector<std::int32_t>* Group(std::int32_t firstId) const {
        for (const auto& group : radios_)
            if (!group.empty() && group.front() == firstId) return &group;
        return nullptr;
    }

    std::map<std::int32_t, Control> controls_;
    std::vector<std::vector<std::int32_t>> radios_;
    std::set<std::int32_t> combos_;
    std::set<std::int32_t> editables_;
};
