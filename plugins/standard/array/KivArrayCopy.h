#pragma once

// What the row and grid copies share: one copy of the elements of a selection placed so that
// its base point lands on a point of the same drawing or of another one, and the outline of the
// selection the feedback draws for each copy.
//
// Points are drawing units of the drawing they were given in.

#include "app/engine/lx/KivLx.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "plugins/frame/KivPluginFrame.h"

namespace kiv::plugin::array {

// The most copies one run makes. Each copy is written at once (and in the row and grid each is
// an undo step of its own), and the feedback draws an outline per copy at every cursor move: a
// mistyped count of millions would hold the program for good.
inline constexpr int kMaxCopies = 10000;

// A copy of elements (of source) with base landing on onto (a point of target). A copy into
// another drawing keeps its size in drawing units, so it is scaled by the ratio of the two
// scales; the two-drawing copy also allows for both grid origins. The copy of the last element,
// or null when nothing was copied.
inline CKivObject* PlaceCopy(CKivDoc* source, CKivDoc* target, CKivVoidList* elements,
                             const CKivPoint& base, const CKivPoint& onto) {
    CKivPoint offset = onto - base;
    CKivList<CKivObject*> copies;
    if (source == target) return LX_dbset_copy_list(target, elements, &offset, &copies);
    CKivPoint none;
    return LX_dbset_copy_list2(source, elements, &none, target, &copies, &offset);
}

// One copy as PlaceCopy makes it, closed as an undo step of its own. A copy that cannot be
// written beeps and the run goes on with the next one.
inline void CopyAsStep(CKivDoc* source, CKivDoc* target, CKivVoidList* elements,
                       const CKivPoint& base, const CKivPoint& onto) {
    if (PlaceCopy(source, target, elements, base, onto) == nullptr)
        Refuse();
    else
        CloseAction(target);
}

// The event of the selection step, Cancel doing onCancel: true when there is a selection to
// copy, its drawing then in source and elements emptied for the base step to fill.
inline bool TakeSelection(FirstStepCancel onCancel, const EventData* event, CKivDoc*& source,
                          CKivList<CKivObject*>& elements) {
    if (!SelectionTaken(onCancel, event)) return false;
    source = event->document;
    elements.RemoveAll();
    return true;
}

// The requests of the steps the row and the grid begin with: the selection, a base point on it
// (in the selection's drawing), and the dialog (dialogId) that takes the counts.
inline void AskSelection(CommandRequest* request) {
    Ask(request, 17, InputKind::Select, RQ_ENTER);
}
inline void AskBase(CommandRequest* request, CKivDoc* source) {
    Ask(request, 4, InputKind::Point, 0, source);
}
inline void AskCounts(CommandRequest* request, int dialogId) {
    Ask(request, 106, InputKind::Dialog, RQ_KEY_INPUT);
    request->dialogId = dialogId;
}

// The bounds of a drawing's selection (drawing units).
inline CKivRect SelectionBound(CKivDoc* doc) {
    CKivRect bound;
    LX_select_get_bound(doc, &bound);
    return bound;
}

inline void DrawOutline(RubberData* rubber, const CKivRect& outline, const CKivPoint& shift) {
    CKivRect moved = outline + shift;
    LX_rubber_rect(rubber, &moved);
}

}  // namespace kiv::plugin::array
