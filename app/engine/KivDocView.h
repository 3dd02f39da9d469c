#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivPoint.h"

class CKivObject;
class CKivViewState;

// One window showing a document, as the document sees it: what it needs to bring a change to
// every view at once. The document keeps a list of these (not owned); a view joins it when it
// is made for the document and leaves it before it is destroyed.
class KIV_CORE_API KivDocView {
public:
    virtual ~KivDocView();

    // The view's mapping and its per-layer display and search flags.
    virtual CKivViewState& GetViewState() = 0;
    // A hidden window is not drawn into.
    virtual int IsWindowVisible() const = 0;
    // Draws one element at once in draw mode 0 (layer colour), 1 (Select colour) or 2 (Paper
    // colour), only when its layer is displayed in this view.
    virtual void RedrawObject(const CKivObject* object, int mode) = 0;
    // The command engine's overlay, exclusive-or: a second call takes it away.
    virtual void DrawFeedback() = 0;
    // The reference (base) point mark, exclusive-or.
    virtual void DrawReferenceMark() = 0;
    // The guides, exclusive-or; a view in preview display draws none.
    virtual void DrawGuides() = 0;
    // Rebuilds the layer flags from the document's layers and repaints.
    virtual void UpdateDisplayers() = 0;
    // The size factor 1 fits into the view (view units).
    virtual void SetExtent(const CKivPoint& size) = 0;
    // Schedules a full repaint.
    virtual void Invalidate() = 0;
};
