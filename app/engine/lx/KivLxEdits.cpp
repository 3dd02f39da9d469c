// The list edits of the plug-in interface (delete, ungroup, move, scale, turn, reflect), the
// copies within a drawing and between drawings, and the tag setter.

#include "app/engine/lx/KivLx.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/engine/lx/KivLxCheck.h"
#include "app/engine/lx/KivLxGroupDepth.h"
#include "app/engine/lx/KivLxUnits.h"
#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObDelete.h"
#include "model/elements/CKivObMagnify.h"
#include "model/elements/CKivObMirror.h"
#include "model/elements/CKivObMove.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObResolve.h"
#include "model/elements/CKivObRoll.h"
#include "model/elements/CKivObject.h"

namespace {

using kiv::lx::ToPaper;

// An element an edit or a copy may take: a live element of this drawing's history. One on the
// redo list would be deleted by the next record while the new one still pointed at it; one of
// another drawing would be drawn, and undone, in the wrong document.
bool Editable(const CKivDoc& d, const CKivObject* e) {
    const CKivConfig* drawing = &d;
    return e != nullptr && e->GetConfig() == drawing && e->GetHistoryHolder() == drawing &&
           e->IsAlive() && e->GetId() < 0x100000 &&
           kiv::lx::GroupDepth(*e) <= KivGroupDepthLimit::kMaxDepth;
}

// The caller's list as it stands now: a copy appended to the same list is not copied again.
std::vector<CKivObject*> Snapshot(const CKivVoidList& list) {
    std::vector<CKivObject*> out;
    for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
        out.push_back(static_cast<CKivObject*>(list.GetNext(p)));
    return out;
}

// The elements an edit takes, each once. A group carries its members, so a member listed
// beside its group is left to the group (it would otherwise move twice). topOnly leaves out
// members of a group altogether: deleting part of a group would leave the group holding a
// deleted element.
void Collect(const CKivDoc& d, const CKivVoidList& list, bool topOnly,
             CKivList<CKivObject*>& out) {
    std::unordered_set<const CKivObject*> listed;
    std::vector<CKivObject*> order;
    for (CKivObject* e : Snapshot(list)) {
        if (!Editable(d, e) || (topOnly && e->GetOwner() != nullptr)) continue;
        if (listed.insert(e).second) order.push_back(e);
    }
    for (CKivObject* e : order) {
        bool carried = false;
        for (const CKivObject* o = e->GetOwner(); o != nullptr && !carried; o = o->GetOwner())
            carried = listed.count(o) != 0;
        if (!carried) out.AddTail(e);
    }
}

// A displacement: lengths, without the grid origin.
CKivPoint Lengths(const CKivDoc& d, const CKivPoint& offset) {
    return CKivPoint(ToPaper(d, offset.x), ToPaper(d, offset.y));
}

// Into the history, which owns the record from here and empties the redo list.
CKivObject* Record(CKivDoc& d, std::unique_ptr<CKivObject> record) {
    CKivObject* kept = record.get();
    d.HistoryAdd(record.release());
    d.SetModifiedFlag();
    return kept;
}

// The shared course of the transform edits: erase, let the record change the elements, record
// it, draw the elements again; erasing and drawing also tell the document's index where they
// went. set gives 0 when the record refuses its arguments; the elements are then as they were
// and are drawn back.
template <class R, class Set>
CKivObject* Transform(CKivDoc* doc, CKivList<CKivObject*>* elements, Set&& set) noexcept {
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), [&](CKivDoc& d) -> CKivObject* {
        if (elements == nullptr) return nullptr;
        CKivList<CKivObject*> taken;
        Collect(d, *elements, false, taken);
        if (taken.GetCount() == 0) return nullptr;
        d.EraseList(taken);
        auto record = std::make_unique<R>(&d.GetInst(), &d);
        if (set(d, *record, taken) == 0) {
            d.DrawList(taken);
            return nullptr;
        }
        CKivObject* kept = Record(d, std::move(record));
        d.DrawList(taken);
        return kept;
    });
}

CKivObject* DeleteList(CKivDoc& d, const CKivVoidList& elements) {
    CKivList<CKivObject*> taken;
    Collect(d, elements, true, taken);
    if (taken.GetCount() == 0) return nullptr;
    auto record = std::make_unique<CKivObDelete>(&d.GetInst(), &d);
    record->Set(taken);
    CKivObject* kept = Record(d, std::move(record));
    CKivList<CKivObject*>& selection = d.GetSelectionList();
    for (CKivNode* p = taken.GetHeadPosition(); p != nullptr;) {
        CKivList<CKivObject*> removed;
        d.DisplayRemove(taken.GetNext(p), removed);
        d.EraseList(removed);
        // A deleted element must not be handed out as selected.
        for (CKivNode* r = removed.GetHeadPosition(); r != nullptr;) {
            if (CKivNode* at = selection.FindData(removed.GetNext(r))) selection.RemoveAt(at);
        }
    }
    return kept;
}

// Copies not yet in a drawing. A group is made after its members and refers to them, so they
// are given up in the opposite order.
class Clones {
public:
    Clones(const CKivObject& element, CKivConfig* target, const CKivPoint& offset) {
        CKivList<CKivObject*> made;
        try {
            element.CloneObject(target, offset, made);
        } catch (...) {
            Take(made);
            throw;
        }
        Take(made);
    }
    Clones(const Clones&) = delete;
    Clones& operator=(const Clones&) = delete;
    ~Clones() {
        while (!objects_.empty()) objects_.pop_back();
    }
    // The copy of the element itself; null when the element gave none.
    CKivObject* Last() const { return objects_.empty() ? nullptr : objects_.back().get(); }
    std::vector<std::unique_ptr<CKivObject>>& Objects() { return objects_; }

private:
    void Take(CKivList<CKivObject*>& made) {
        while (made.GetCount() > 0) objects_.emplace_back(made.RemoveHead());
    }
    std::vector<std::unique_ptr<CKivObject>> objects_;
};

// Enters the copies in the target's history in order and shows them (a group through its
// members); an OLE copy first gets an item of its own, cloned from the source's. The last one,
// the copy of the element itself, is returned.
CKivObject* Commit(CKivDoc& target, const CKivDoc& source, Clones& clones) {
    for (auto& copy : clones.Objects())
        if (copy->GetId() == OB_OLE) target.GiveOwnOleItem(static_cast<CKivObOle&>(*copy), source);
    CKivObject* last = nullptr;
    for (auto& owned : clones.Objects()) {
        last = owned.release();
        target.HistoryAdd(last);
        target.SetModifiedFlag();
        if (last->GetId() == OB_COMPOSE) continue;
        CKivList<CKivObject*> shown;
        target.DisplayAppend(last, shown);
        target.DrawList(shown);
    }
    clones.Objects().clear();
    return last;
}

CKivObject* Last(const CKivVoidList* copies) {
    return copies != nullptr ? static_cast<CKivObject*>(copies->GetTail()) : nullptr;
}

bool UsableRatio(double ratio) { return std::isfinite(ratio) && ratio > 0.0; }

}  // namespace

extern "C" {

CKivObject* LX_dbset_delete(CKivDoc* doc, CKivObject* element) {
    // Checked like the list form: a stale handle must not be written through.
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), [&](CKivDoc& d) -> CKivObject* {
        CKivList<CKivObject*> one;
        one.AddTail(element);
        return DeleteList(d, one);
    });
}

CKivObject* LX_dbset_delete_list(CKivDoc* doc, CKivList<CKivObject*>* elements) {
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), [&](CKivDoc& d) -> CKivObject* {
        return elements != nullptr ? DeleteList(d, *elements) : nullptr;
    });
}

CKivObject* LX_dbset_resolve(CKivDoc* doc, CKivObject* group) {
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), [&](CKivDoc& d) -> CKivObject* {
        // Only a group of its own: dissolving one inside another would leave the outer group
        // holding an empty, deleted group while the former members belonged to nothing.
        if (!Editable(d, group) || group->GetId() != OB_COMPOSE || group->GetOwner() != nullptr)
            return nullptr;
        auto record = std::make_unique<CKivObResolve>(&d.GetInst(), &d);
        if (record->Set(group) == 0) return nullptr;
        // The members are on display already and stay where they are: nothing to draw.
        return Record(d, std::move(record));
    });
}

CKivObject* LX_dbset_move_list(CKivDoc* doc, CKivList<CKivObject*>* elements, CKivPoint* offset) {
    if (offset == nullptr) return nullptr;
    return Transform<CKivObMove>(
        doc, elements, [&](CKivDoc& d, CKivObMove& r, const CKivList<CKivObject*>& taken) {
            r.Set(taken, Lengths(d, *offset));
            return 1;
        });
}

CKivObject* LX_dbset_magnify_list(CKivDoc* doc, CKivList<CKivObject*>* elements, CKivPoint* base,
                                  CKivPoint* factors) {
    if (base == nullptr || factors == nullptr) return nullptr;
    return Transform<CKivObMagnify>(
        doc, elements, [&](CKivDoc& d, CKivObMagnify& r, const CKivList<CKivObject*>& taken) {
            return r.Set(taken, ToPaper(d, *base), *factors);
        });
}

CKivObject* LX_dbset_roll_list(CKivDoc* doc, CKivList<CKivObject*>* elements, CKivPoint* centre,
                               CKivAngle* angle) {
    if (centre == nullptr || angle == nullptr) return nullptr;
    return Transform<CKivObRoll>(
        doc, elements, [&](CKivDoc& d, CKivObRoll& r, const CKivList<CKivObject*>& taken) {
            r.Set(taken, ToPaper(d, *centre), *angle);
            return 1;
        });
}

CKivObject* LX_dbset_mirror_list(CKivDoc* doc, CKivList<CKivObject*>* elements, CKivLine* axis) {
    if (axis == nullptr) return nullptr;
    return Transform<CKivObMirror>(
        doc, elements, [&](CKivDoc& d, CKivObMirror& r, const CKivList<CKivObject*>& taken) {
            return r.Set(taken, ToPaper(d, *axis));
        });
}

CKivObject* LX_dbset_copy_list(CKivDoc* doc, CKivVoidList* elements, CKivPoint* offset,
                               CKivVoidList* copies) {
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), [&](CKivDoc& d) -> CKivObject* {
        if (elements == nullptr || offset == nullptr) return Last(copies);
        const CKivPoint p = Lengths(d, *offset);
        CKivObject* last = nullptr;
        for (CKivObject* e : Snapshot(*elements)) {
            if (!Editable(d, e)) continue;
            Clones made(*e, &d, p);
            if (made.Last() == nullptr) continue;
            last = Commit(d, d, made);
            if (copies != nullptr) copies->AddTail(last);
        }
        return copies != nullptr ? Last(copies) : last;
    });
}

CKivObject* LX_dbset_copy_list2(CKivDoc* source, CKivVoidList* elements, CKivPoint* sourceOffset,
                                CKivDoc* target, CKivVoidList* copies, CKivPoint* targetOffset) {
    return KivLxRun(source, static_cast<CKivObject*>(nullptr), [&](CKivDoc& s) -> CKivObject* {
        CKivDoc* t = KivLxOpen(target);
        if (t == nullptr) return nullptr;
        if (elements == nullptr || sourceOffset == nullptr || targetOffset == nullptr)
            return Last(copies);
        // A drawing without a usable scale cannot say how large the copies are.
        if (!UsableRatio(s.GetRatio()) || !UsableRatio(t->GetRatio())) return nullptr;
        const CKivPoint p1 = Lengths(s, *sourceOffset);
        const CKivPoint p2 = Lengths(*t, *targetOffset);
        // A clone scales about the offset it is given, after the shift between the two grid
        // origins. Scaling about p2 alone would push every copy off by the target origin times
        // (k - 1); this offset makes the drawing-unit position p in the source land at p plus
        // both offsets in the target, whatever the origins.
        const double k = t->GetRatio() / s.GetRatio();
        const CKivPoint origin = t->GetOrigin();
        const CKivPoint place(p2.x + origin.x * (1.0 - k), p2.y + origin.y * (1.0 - k));
        CKivObject* last = nullptr;
        for (CKivObject* e : Snapshot(*elements)) {
            if (!Editable(s, e)) continue;
            // Moved within the source first; these belong to no history and go at the end.
            const Clones moved(*e, &s, p1);
            if (moved.Last() == nullptr) continue;
            Clones made(*moved.Last(), t, place);
            if (made.Last() == nullptr) continue;
            last = Commit(*t, s, made);
            if (copies != nullptr) copies->AddTail(last);
        }
        return copies != nullptr ? Last(copies) : last;
    });
}

void LX_dbset_tag(CKivObject* element, CKivStream* tag) {
    if (element == nullptr || tag == nullptr) return;
    try {
        element->SetTag(*tag);
    } catch (...) {
        KivLxCaught();
    }
}

}  // extern "C"
