// The selection as plug-ins see it, the view refresh and the beep.

#include "app/engine/lx/KivLx.h"

#include <memory>
#include <vector>

#include "app/engine/document/CKivOleItem.h"
#include "app/engine/lx/KivLxCheck.h"
#include "app/engine/view/KivDisplayIndex.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObject.h"
#include "platform/Beep.h"

namespace {

// An element a plug-in names must be a live one of this drawing: anything else would be drawn
// into views that do not show it, or brought back on screen after it was deleted.
bool IsOwnElement(const CKivDoc& d, const CKivObject* element) {
    return element->GetConfig() == &d && element->IsAlive();
}

}  // namespace

extern "C" {

void LX_select_get_list(CKivDoc* doc, CKivVoidList* out) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (out == nullptr) return;
        CKivList<CKivObject*> selected;
        d.GetSelection(selected);
        for (CKivNode* p = selected.GetHeadPosition(); p != nullptr;) {
            CKivObject* top = selected.GetNext(p);
            while (top->GetOwner() != nullptr) top = top->GetOwner();
            // The whole list is searched, the caller's own entries too.
            if (out->FindData(top) == nullptr) out->AddTail(top);
        }
    });
}

void LX_select_get_list2(CKivDoc* doc, CKivVoidList* out, CKivPoint offset) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (out == nullptr) return;
        // A displacement: lengths, without the grid origin.
        const CKivPoint paper(d.ChangeDouble(KIV_REAL_TO_PAPER, offset.x),
                              d.ChangeDouble(KIV_REAL_TO_PAPER, offset.y));
        // Held here until every copy is made, so that a failure part-way leaks nothing.
        std::vector<std::unique_ptr<CKivObject>> copies;
        CKivList<CKivObject*> selected;
        d.GetSelection(selected);
        for (CKivNode* p = selected.GetHeadPosition(); p != nullptr;) {
            const CKivObject* element = selected.GetNext(p);
            CKivList<CKivObject*> made;
            element->CloneObject(&d, paper, made);
            while (made.GetCount() > 0) copies.emplace_back(made.RemoveHead());
        }
        // A copied OLE element shows an embedded object of its own, so that editing one leaves
        // the other alone.
        for (const auto& copy : copies)
            if (copy->GetId() == OB_OLE) d.GiveOwnOleItem(static_cast<CKivObOle&>(*copy), d);
        // The selection holds elements, never groups, so each gives exactly one copy; were a
        // group ever there, its members' copies would come first and the group's last.
        for (auto& copy : copies) out->AddTail(copy.release());
    });
}

void LX_select_set(CKivDoc* doc, CKivObject* element) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (element == nullptr)
            d.SelectAll();
        else if (IsOwnElement(d, element))
            d.Select(element);
    });
}

void LX_select_reset(CKivDoc* doc, CKivObject* element) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (element == nullptr)
            d.ClearSelection();
        else if (IsOwnElement(d, element))
            d.Deselect(element);
    });
}

void LX_select_get_bound(CKivDoc* doc, CKivRect* out) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (out == nullptr) return;
        CKivRect bound;
        CKivList<CKivObject*> selected;
        d.GetSelection(selected);
        for (CKivNode* p = selected.GetHeadPosition(); p != nullptr;) {
            const CKivRect each = selected.GetNext(p)->GetBound();
            if (each.IsNull()) continue;  // an element without extent, at the paper origin
            if (bound.IsNull())
                bound = each;
            else
                bound |= each;
        }
        // The constructor normalises: a drawing may flip an axis.
        *out = CKivRect(d.ChangePoint(KIV_PAPER_TO_REAL, bound.p1),
                        d.ChangePoint(KIV_PAPER_TO_REAL, bound.p2));
    });
}

void LX_update_view(CKivDoc* doc) {
    KivLxDo(doc, [](CKivDoc& d) {
        // Drawn afresh from the drawing as it is, whatever a plug-in changed on its own.
        d.GetDisplayIndex().Invalidate();
        for (KivDocView* view : d.GetViews()) view->Invalidate();
    });
}

void LX_beep() {
    try {
        kiv::platform::Beep(0);
    } catch (...) {
        KivLxCaught();
    }
}

}  // extern "C"
