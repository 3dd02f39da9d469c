#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/KivPageControls.h"
#include "base/CKivStream.h"
#include "model/settings/CKivDisplayer.h"

class CKivDoc;
class CKivViewState;

// The layer display dialog of one view: which layers the view shows and which it searches
// (picks and snaps on). It changes the records it is given while it runs, one per layer in
// layer order; the caller hands it copies and keeps them only on OK.
//
// Each list item reads "[D][S]" and the layer's name, with a blank in place of D for a hidden
// layer and of S for one that is not searched. The two check boxes show the state of the
// selected layers, undetermined where they differ; a click sets all of them, and never leaves a
// box undetermined (mixed goes to off, then on, then off). It opens with the first layer
// selected.
class KIV_CORE_API CKivLayerShowDialog {
public:
    static constexpr std::int32_t kDialog = 571;
    static constexpr std::int32_t kList = 1100;
    static constexpr std::int32_t kDisplay = 4400;
    static constexpr std::int32_t kSearch = 4402;
    static constexpr int kMixed = 2;

    explicit CKivLayerShowDialog(std::vector<CKivDisplayer>& records);

    void OnInitDialog(KivPageControls& c);
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code);

    // 0 off, 1 on, 2 mixed.
    int GetDisplayState() const { return display_; }
    int GetSearchState() const { return search_; }
    std::vector<CKivDisplayer>& GetRecords() const { return records_; }

    static CKivStream ItemText(const CKivDisplayer& record);

    // The view's layer display command: the dialog on copies of the view's records, through the
    // document's host. OK: the copies replace the view's records, and each record's flags become
    // the shown and searchable flags of the document's layer at its position, so that they
    // outlast the next update. 1 after OK, 0 after Cancel (nothing changed).
    static int EditLayerDisplay(CKivViewState& view, CKivDoc& document);

private:
    void OnSelChange(KivPageControls& c);
    // A click on one of the boxes: every selected record takes its new state.
    void OnCheck(KivPageControls& c, bool display);

    std::vector<CKivDisplayer>& records_;
    int display_ = kMixed;
    int search_ = kMixed;
};
