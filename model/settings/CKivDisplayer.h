#pragma once

#include "model/KivObjApi.h"

class CKivLayer;

// One view's own display and search flags for one layer. A view keeps one per layer, in table
// order, starting from the layer's own show and search flags. A plain value: copies share the
// layer, which the drawing's layer table owns.
class KIV_OBJ_API CKivDisplayer {
public:
    // No layer, neither displayed nor searched.
    CKivDisplayer() = default;
    explicit CKivDisplayer(CKivLayer* layer);

    CKivLayer* GetLayer() const { return layer_; }
    int IsDisplay() const { return display_; }
    int IsSearch() const { return search_; }
    void SetDisplay(int display) { display_ = display; }
    void SetSearch(int search) { search_ = search; }

private:
    CKivLayer* layer_ = nullptr;
    int display_ = 0;  // 1: the view draws the layer's elements
    int search_ = 0;   // 1: the view lets them be picked
};
