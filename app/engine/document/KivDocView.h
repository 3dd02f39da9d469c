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
    // The element's area changed (draw mode 0 drawn, 1 selected, 2 erased): the view shows it
    // again as the drawing has it, so that its picture stays the one a full repaint draws.
    virtual void RedrawObject(const CKivObject* object, int mode) = 0;
    // The command engine's overlay, exclusive-or: a second call takes it away.
    virtual void DrawFeedback() = 0;
    // The reference (base) point mark and the guides moved with the document's state: the
    // view shows them where they are now. A view in preview display shows none.
    virtual void DrawReferenceMark() = 0;
    virtual void DrawGuides() = 0;
    // Rebuilds the layer flags from the document's layers and repaints.
    virtual void UpdateDisplayers() = 0;
    // The size factor 1 fits into the view (view units).
    virtual void SetExtent(const CKivPoint& size) = 0;
    // Schedules a full repaint.
    virtual void Invalidate() = 0;
    // The whole document changed (settings, paper): layer flags, extent and scroll ranges are
    // taken again, and a full repaint. A view without scroll bars needs no more than that.
    virtual void OnUpdate() {
        UpdateDisplayers();
        Invalidate();
    }
};
