/*
 * Plays both the window and its user for a plug-in dialog. Create remembers the dialog, RunModal
 * runs the script once, and the script's actions change a control record and notify that dialog,
 * which reads and writes the same records through the overrides. What the dialog does is collected
 * in public fields that stay until the test clears them or replaces the object.
 */
#pragma once

// A plug-in dialog's window without a toolkit: controls are records, and the test's script plays
// the user (typing, leaving an edit, clicking, choosing an item) while the dialog is modal.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/engine/dialog/CKivPlugInDialog.h"
#include "app/engine/dialog/KivDialogControls.h"

class KivScriptedControls final : public KivDialogControls {
public:
    enum class Type { Edit, Button, Check, Radio, List, Combo, Static };
    struct Control {
        Type type = Type::Edit;
        CKivStream text;
        int check = 0;
        std::vector<CKivStream> items;
        int selection = -1;
    };

    // The window's controls by id; a radio group is the run of radio buttons from its first id.
    std::map<std::int32_t, Control> controls;
    // Plays the user while the dialog runs.
    std::function<void(KivScriptedControls&)> script;
    // When false, Create still records the form but refuses it, as a window that cannot build the
    // template would.
    bool formBuilds = true;

    // What the dialog did to the window.
    std::string form;
    bool created = false;
    int endCode = -99;  // -99: never ended
    int ends = 0;
    std::vector<std::string> messages;  // CP932
    std::vector<std::int32_t> focus, repaints, previews;

    // The user's actions: each changes the control as the toolkit would, then notifies.
    void Write(std::int32_t id, const char* text) {
        // Indexing creates a missing control as an Edit. Writing to an edit notifies nobody; the
        // dialog hears of it through Leave.
        controls[id].text = text;
        if (controls[id].type == Type::Combo) Notify(id, KivDialogNotify::EditChange);
    }
    void Leave(std::int32_t id) { Notify(id, KivDialogNotify::KillFocus); }
    void Click(std::int32_t id) {
        Control& c = controls[id];
        if (c.type == Type::Check) c.check = c.check ? 0 : 1;
        // Walks down to the first id of the group: with radios 1010 to 1012, a click on 1012 gives
        // first 1010 and position 2. Groups with adjoining ids would count as one.
        if (c.type == Type::Radio) {
            std::int32_t first = id;
            while (IsRadio(first - 1)) --first;
            SetRadio(first, id - first);
        }
        Notify(id, KivDialogNotify::Clicked);
    }
    void Choose(std::int32_t id, int index) {
        // The text of a combo stays as it was, unlike in SetSelection, so a dialog has to fetch
        // the chosen item through GetItemText.
        controls[id].selection = index;
        Notify(id, KivDialogNotify::SelChange);
    }
    void Notify(std::int32_t id, KivDialogNotify code) {
        // Before Create and after RunModal there is no dialog, and an action changes just the
        // control.
        if (dialog_) dialog_->OnNotify(id, code);
    }

    bool Create(std::string_view text, CKivPlugInDialog& dialog) override {
        form = std::string(text);
        if (!formBuilds) return false;
        created = true;
        dialog_ = &dialog;
        return true;
    }
    int RunModal() override {
        if (script) script(*this);
        // The dialog may be destroyed once this returns, so the pointer must not outlive the run.
        dialog_ = nullptr;
        return endCode;
    }
    void EndDialog(int code) override {
        // Does not stop the script, which runs on to its end; the last code given wins.
        endCode = code;
        ++ends;
    }
    bool HasControl(std::int32_t id) const override { return controls.count(id) != 0; }
    // The at calls here and below throw for an unknown id instead of creating a control.
    CKivStream GetText(std::int32_t id) const override { return controls.at(id).text; }
    void SetText(std::int32_t id, const CKivStream& text) override { controls.at(id).text = text; }
    int GetCheck(std::int32_t id) const override { return controls.at(id).check; }
    void SetCheck(std::int32_t id, int state) override { controls.at(id).check = state; }
    int GetRadio(std::int32_t firstId) const override {
        for (std::int32_t id = firstId; IsRadio(id); ++id)
            if (controls.at(id).check) return id - firstId;
        return -1;
    }
    void SetRadio(std::int32_t firstId, int position) override {
        for (std::int32_t id = firstId; IsRadio(id); ++id)
            controls.at(id).check = id - firstId == position;
    }
    void SetItems(std::int32_t id, const std::vector<CKivStream>& items) override {
        controls.at(id).items = items;
        controls.at(id).selection = -1;
    }
    CKivStream GetItemText(std::int32_t id, int index) const override {
        const auto& items = controls.at(id).items;
        return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : CKivStream();
    }
    int GetSelection(std::int32_t id) const override { return controls.at(id).selection; }
    void SetSelection(std::int32_t id, int index) override {
        Control& c = controls.at(id);
        // An index outside the items becomes -1, no selection, and leaves a combo's text alone.
        c.selection = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
        if (c.type == Type::Combo && c.selection >= 0) c.text = c.items[c.selection];
    }
    void AttachPreview(std::int32_t id, CKivAtomWnd&) override { previews.push_back(id); }
    void Repaint(std::int32_t id) override { repaints.push_back(id); }
    void SetFocus(std::int32_t id) override { focus.push_back(id); }
    void ShowMessage(const CKivStream& text) override { messages.push_back(text.Str()); }

private:
    bool IsRadio(std::int32_t id) const {
        // Uses find, since indexing would add the missing neighbour ids that end a group.
        auto it = controls.find(id);
        return it != controls.end() && it->second.type == Type::Radio;
    }

    CKivPlugInDialog* dialog_ = nullptr;
};
