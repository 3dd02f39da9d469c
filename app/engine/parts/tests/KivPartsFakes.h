/*
 * Gives a parts dialog the two things it needs to run without a toolkit: a window that stores what
 * it is told and a set of controls that matches the dialog's mode. A test attaches both with
 * SetWindow, drives the dialog, then reads the public members. A tree handle is the item's index
 * in the record, so entries must not be removed or reordered while a dialog still holds handles.
 */
#pragma once

// The parts library without windows: a window that records the tree, the page bar and the
// previews, and scripted controls of both forms.

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/engine/parts/CKivPartsDialog.h"
#include "app/engine/parts/KivPartsWindow.h"
#include "app/engine/parts/tests/KivPartFiles.h"
#include "app/engine/settings/tests/KivFakeControls.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"

class KivFakePartsWindow final : public KivPartsWindow {
public:
    struct Item {
        int parent;
        std::string text;
        int param;
    };

    int AddFolderItem(int parent, const CKivStream& text, int param) override {
        items.push_back({parent, text.Str(), param});
        return static_cast<int>(items.size()) - 1;
    }
    void SelectFolderItem(int item) override { selected = item; }
    void SetPageRange(int l, int u) override {
        lower = l;
        upper = u;
    }
    // Clamps into the current range: with 0 to 3, a request for 7 gives 3. The inner max keeps
    // std::clamp defined when upper lies below lower; the position is then lower.
    void SetPagePosition(int p) override {
        position = std::clamp(p, lower, std::max(lower, upper));
    }
    int GetPagePosition() const override { return position; }
    // A new preview also drops the slot's cross, so SetCross has to follow SetPreview for the
    // cross to stay.
    void SetPreview(int slot, const CKivVoidList* atoms) override {
        atomCounts[static_cast<std::size_t>(slot)] = atoms ? atoms->GetCount() : -1;
        cross[static_cast<std::size_t>(slot)].reset();
    }
    void SetCross(int slot, const CKivPoint& p) override {
        cross[static_cast<std::size_t>(slot)] = p;
    }
    void HideCross(int slot) override { cross[static_cast<std::size_t>(slot)].reset(); }
    void SetWaitCursor(bool wait) override { waiting = wait; }

    // The tree as "parent>text" lines, in the order of insertion; the top level has parent "".
    std::vector<std::string> Tree() const {
        std::vector<std::string> lines;
        for (const Item& item : items)
            lines.push_back((item.parent < 0 ? std::string() : items[item.parent].text) + ">" +
                            item.text);
        return lines;
    }

    std::vector<Item> items;
    int selected = -1;
    int lower = 0, upper = 0, position = 0;
    // A slot that was never given a preview reads 0, not -1.
    std::array<int, CKivPartsDialog::kSlots> atomCounts{};  // -1: no picture
    std::array<std::optional<CKivPoint>, CKivPartsDialog::kSlots> cross;
    bool waiting = false;
};

// The controls of both forms; the labels are radio buttons when loading.
inline KivFakeControls KivPartsControls(int mode) {
    std::set<std::int32_t> ids{1, 2, CKivPartsDialog::kTree, CKivPartsDialog::kPageBar,
                               CKivPartsDialog::kFileCount};
    std::vector<std::vector<std::int32_t>> radios;
    std::vector<std::int32_t> labels;
    for (int k = 0; k < CKivPartsDialog::kSlots; ++k) {
        ids.insert(CKivPartsDialog::kFirstPreview + k);
        labels.push_back(CKivPartsDialog::kFirstLabel + k);
    }
    // When loading, the labels go in as one radio group and not as plain ids; otherwise they are
    // plain ids and no group is made.
    if (mode == CKivPartsDialog::kLoad) {
        ids.insert({CKivPartsDialog::kSpin, CKivPartsDialog::kFactorX, CKivPartsDialog::kFactorY,
                    CKivPartsDialog::kAngle});
        radios.push_back(labels);
    } else {
        ids.insert({CKivPartsDialog::kName, CKivPartsDialog::kFolder});
        ids.insert(labels.begin(), labels.end());
    }
    return KivFakeControls(ids, radios);
}
