// Undo and redo, the selection, picking and the redraw of changes in every view of a document.
#include <algorithm>
#include <cstdint>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/KivWork.h"
#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "base/KivArea.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"

KivDocView::~KivDocView() = default;

namespace {

// Brings what the history's hooks take off or put on display to the screen as they run, and
// tells the work how many of the step's records are through (those in done).
class DocStepView : public CKivStepView {
public:
    explicit DocStepView(CKivDoc& doc, KivWork* work = nullptr,
                         const CKivList<CKivObject*>* done = nullptr, std::uint64_t records = 0)
        : doc_(doc), work_(work), done_(done), records_(records) {}
    void Erase(const CKivList<CKivObject*>& objects) override {
        doc_.EraseList(objects);
        Tell();
    }
    void Draw(const CKivList<CKivObject*>& objects) override {
        doc_.DrawList(objects);
        Tell();
    }

private:
    void Tell() {
        if (work_ != nullptr) work_->Advance(static_cast<std::uint64_t>(done_->GetCount()), records_);
    }
    CKivDoc& doc_;
    KivWork* work_;
    const CKivList<CKivObject*>* done_;
    std::uint64_t records_;
};

// The records of the step at the tail of list back to a boundary: what an undo goes through in
// the history (whose tail is the step's own boundary when the step was closed) or a redo in the
// redo list.
std::uint64_t StepRecords(const CKivList<CKivObject*>& list, bool closedByTail) {
    std::uint64_t records = 0;
    CKivNode* p = list.GetTailPosition();
    if (closedByTail && p != nullptr && list.GetAt(p)->GetId() == OB_STEP) list.GetPrev(p);
    while (p != nullptr && list.GetPrev(p)->GetId() != OB_STEP) ++records;
    return records;
}

// Undo and redo of a large step (an import of millions) take seconds: shown as long work.
constexpr unsigned kUndoing = 266;
constexpr unsigned kRedoing = 267;
KivWorkHost* WorkHost(const CKivDoc& doc) {
    return doc.GetHost() != nullptr ? doc.GetHost()->GetWorkHost() : nullptr;
}

// Elements a walk of the display lists may hand to a pick or an area: on a layer, alive.
bool Searchable(const CKivObject& object, const CKivViewState& view) {
    return object.IsAlive() && object.GetLayer() != -1 &&
           view.IsLayerSearchable(object.GetLayer()) != 0;
}

}  // namespace

void CKivDoc::AddView(KivDocView* view) {
    if (view == nullptr || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
    views_.push_back(view);
}

void CKivDoc::RemoveView(KivDocView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

// --- Undo and redo -------------------------------------------------------------------------------

void CKivDoc::UndoRecords(CKivList<CKivObject*>& out) {
    // A step that was never closed is undone with its hooks by the drawing, so nothing stays on
    // display while it sits on the redo list.
    DocStepView stepView(*this);
    UndoStep(&stepView, out);
}

void CKivDoc::RedoRecords(CKivList<CKivObject*>& out) {
    DocStepView stepView(*this);
    RedoStep(&stepView, out);
}

void CKivDoc::Undo() {
    if (HistoryCount() == 0) return;
    if (undoHook_) undoHook_(0);
    KivWork work(WorkHost(*this), kUndoing);
    ClearSelection();
    CKivList<CKivObject*> undone;
    DocStepView stepView(*this, &work, &undone, StepRecords(GetHistory(), true));
    UndoStep(&stepView, undone);
    SetModifiedFlag();
    for (CKivNode* p = undone.GetHeadPosition(); p != nullptr;) DrawObject(undone.GetNext(p), 2);
    if (undoHook_) undoHook_(1);
}

void CKivDoc::Withdraw(int count, int modified) {
    if (HistoryCount() <= count) return;
    ClearSelection();
    // Step by step, each one's records erased and deleted before the next, so that taking back
    // a large import needs little memory of its own.
    while (HistoryCount() > count) {
        CKivList<CKivObject*> undone;
        UndoRecords(undone);
        for (CKivNode* p = undone.GetHeadPosition(); p != nullptr;)
            DrawObject(undone.GetNext(p), 2);
        undone.RemoveAll();
        DeleteRedo();
    }
    SetModifiedFlag(modified);
}

void CKivDoc::Redo() {
    if (UndoCount() == 0) return;
    if (undoHook_) undoHook_(0);
    KivWork work(WorkHost(*this), kRedoing);
    ClearSelection();
    CKivList<CKivObject*> redone;
    DocStepView stepView(*this, &work, &redone, StepRecords(GetRedo(), false));
    RedoStep(&stepView, redone);
    SetModifiedFlag();
    for (CKivNode* p = redone.GetHeadPosition(); p != nullptr;) DrawObject(redone.GetNext(p), 0);
    if (undoHook_) undoHook_(1);
}

// --- Selection -----------------------------------------------------------------------------------

void CKivDoc::Select(CKivObject* object) {
    if (object == nullptr) return;
    if (object->GetId() == OB_COMPOSE) {
        const CKivList<CKivObject*>& members = object->GetMember();
        for (CKivNode* p = members.GetHeadPosition(); p != nullptr;) Select(members.GetNext(p));
        return;
    }
    selection_.AddTail(object);
    DrawObject(object, 1);
}

void CKivDoc::Deselect(CKivObject* object) {
    if (object == nullptr) return;
    if (object->GetId() == OB_COMPOSE) {
        const CKivList<CKivObject*>& members = object->GetMember();
        for (CKivNode* p = members.GetHeadPosition(); p != nullptr;) Deselect(members.GetNext(p));
        return;
    }
    if (CKivNode* at = selection_.FindData(object)) selection_.RemoveAt(at);
    DrawObject(object, 0);
}

void CKivDoc::SelectAll() {
    const CKivList<CKivLayer*>* layers = Layer.GetLayerList();
    for (CKivNode* l = layers->GetHeadPosition(); l != nullptr;) {
        const CKivList<CKivObject*>* list = layers->GetNext(l)->GetObjectList();
        for (CKivNode* p = list->GetHeadPosition(); p != nullptr;) {
            CKivObject* object = list->GetNext(p);
            selection_.AddTail(object);
            DrawObject(object, 1);
        }
    }
}

void CKivDoc::ClearSelection() {
    for (CKivNode* p = selection_.GetHeadPosition(); p != nullptr;)
        DrawObject(selection_.GetNext(p), 0);
    selection_.RemoveAll();
}

void CKivDoc::GetSelection(CKivList<CKivObject*>& out) const {
    for (CKivNode* p = selection_.GetHeadPosition(); p != nullptr;) out.AddTail(selection_.GetNext(p));
}

void CKivDoc::Candidates(const CKivViewState& view, const CKivRect& box,
                         std::vector<const CKivObject*>& out) {
    const int count = Layer.GetCount();
    for (int number = 0; number < count; ++number) {
        if (view.IsLayerSearchable(number) == 0) continue;
        index_.Query(*this, number, box, out);
    }
}

void CKivDoc::SelectInArea(const CKivViewState& view, const CKivRect& area,
                           CKivList<CKivObject*>& out, const CKivNarrow& filter) {
    const int mask = inst_.Mode.Area;
    auto take = [&](const CKivObject* object) {
        if (object->Check(filter) == 0 || !Searchable(*object, view)) return;
        if ((object->IsInside(area) & mask) != 0) out.AddTail(const_cast<CKivObject*>(object));
    };
    if ((mask & AREA_OUTSIDE) == 0) {
        // Inside and crossing both need the bound to meet the area: the index finds those.
        std::vector<const CKivObject*> found;
        Candidates(view, area, found);
        for (const CKivObject* object : found) take(object);
        return;
    }
    const CKivList<CKivLayer*>* layers = Layer.GetLayerList();
    for (CKivNode* l = layers->GetHeadPosition(); l != nullptr;) {
        const CKivList<CKivObject*>* list = layers->GetNext(l)->GetObjectList();
        for (CKivNode* p = list->GetHeadPosition(); p != nullptr;) take(list->GetNext(p));
    }
}

CKivObject* CKivDoc::PickObject(const CKivViewState& view, const CKivPoint& point,
                                const CKivNarrow& filter) {
    double best = view.GetPickRadius();
    // Only an element whose bound meets the square around the point can lie within the radius.
    std::vector<const CKivObject*> found;
    Candidates(view, CKivRect(point - CKivPoint(best, best), point + CKivPoint(best, best)), found);
    const CKivObject* picked = nullptr;
    for (const CKivObject* object : found) {
        if (object->Check(filter) == 0 || !Searchable(*object, view)) continue;
        const double d = object->Distance(point);
        if (d >= 0.0 && d < best) {
            best = d;
            picked = object;
        }
    }
    return const_cast<CKivObject*>(picked);
}

// --- Redraw in every view ------------------------------------------------------------------------

void CKivDoc::DrawObject(const CKivObject* object, int mode) {
    if (object == nullptr) return;
    for (KivDocView* view : views_) {
        if (view->IsWindowVisible() != 0) view->RedrawObject(object, mode);
    }
}

void CKivDoc::DrawTree(const CKivObject* object, int mode) {
    if (object == nullptr) return;
    if (object->GetId() == OB_COMPOSE) {
        const CKivList<CKivObject*>& members = object->GetMember();
        for (CKivNode* p = members.GetHeadPosition(); p != nullptr;) DrawTree(members.GetNext(p), mode);
        return;
    }
    // Every element that goes on or off display, or changes where it stands, passes here: the
    // index learns it on the same road as the views.
    index_.Update(*this, *object);
    DrawObject(object, mode);
}

void CKivDoc::DrawList(const CKivList<CKivObject*>& objects) {
    for (CKivNode* p = objects.GetHeadPosition(); p != nullptr;) DrawTree(objects.GetNext(p), 0);
}

void CKivDoc::EraseList(const CKivList<CKivObject*>& objects) {
    for (CKivNode* p = objects.GetHeadPosition(); p != nullptr;) DrawTree(objects.GetNext(p), 2);
}

void CKivDoc::DrawFeedback() {
    for (KivDocView* view : views_) view->DrawFeedback();
}

void CKivDoc::SetReferencePoint(const CKivPoint& point) {
    for (KivDocView* view : views_) view->DrawReferenceMark();
    for (KivDocView* view : views_) view->DrawGuides();
    Grid.Reference = point;
    for (KivDocView* view : views_) view->DrawGuides();
    for (KivDocView* view : views_) view->DrawReferenceMark();
}

void CKivDoc::UpdateLayers() {
    if (layerBarHook_) layerBarHook_();
    index_.Invalidate();
    for (KivDocView* view : views_) view->UpdateDisplayers();
}

void CKivDoc::UpdateAllViews() {
    if (layerBarHook_) layerBarHook_();
    index_.Invalidate();
    for (KivDocView* view : views_) view->OnUpdate();
}

void CKivDoc::UpdateViewExtents() {
    for (KivDocView* view : views_) {
        view->SetExtent(view->GetViewState().IsPreview() != 0 ? GetPrinterSheetSize()
                                                              : Paper.PaperSize);
    }
}
