#include "model/settings/CKivConfig.h"

#include <algorithm>
#include <cassert>

#include "model/elements/CKivObject.h"
#include "model/elements/KivLetGo.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/CKivViewArchive.h"
#include "model/settings/CKivXdf4Document.h"
#include "platform/Profile.h"

namespace {

// Profile sections of the new-drawing defaults.
constexpr const char* kConfigSection = "Config";
constexpr const char* kLayerSection = "Layer";

// Whether the bound lies inside the union clear of all its edges: taking it out or moving it
// away then leaves the union as it is.
bool ClearOfEdges(const CKivRect& bound, const CKivRect& all) {
    return bound.p1.x > all.p1.x && bound.p1.y > all.p1.y && bound.p2.x < all.p2.x &&
           bound.p2.y < all.p2.y;
}

// Calls f for the object, or for every element of a group, descending into member groups, in
// member order. Groups can nest as deep as a file makes them, so the walk keeps its own stack
// instead of recursing. Membership is acyclic: a group's members precede it in the history.
template <typename F>
void ForEachElement(CKivObject* object, F f) {
    if (object->GetId() != OB_COMPOSE) {
        f(object);
        return;
    }
    std::vector<std::pair<const CKivObject*, CKivNode*>> stack;
    stack.emplace_back(object, object->GetMember().GetHeadPosition());
    while (!stack.empty()) {
        auto& [group, position] = stack.back();
        if (position == nullptr) {
            stack.pop_back();
            continue;
        }
        CKivObject* member = group->GetMember().GetNext(position);
        if (member == nullptr) continue;
        if (member->GetId() == OB_COMPOSE) {
            stack.emplace_back(member, member->GetMember().GetHeadPosition());
        } else {
            f(member);
        }
    }
}

// The program's erase or draw of the objects a hook reported, after which the list is empty.
void Report(CKivStepView* view, CKivList<CKivObject*>& changed, bool draw) {
    if (changed.GetCount() == 0) return;
    if (view != nullptr) {
        if (draw) {
            view->Draw(changed);
        } else {
            view->Erase(changed);
        }
    }
    changed.RemoveAll();
}

}  // namespace

// Out of line so that the virtual tables live in the library.
CKivStepView::~CKivStepView() = default;
CKivOleResolver::~CKivOleResolver() = default;

CKivConfig::CKivConfig() = default;

CKivConfig::~CKivConfig() {
    // However large the drawing, closing it costs nothing here: its objects are deleted while
    // the program is idle. Where nothing is idle they go at once, but all together: the
    // history's nodes share the pool's slabs with the display lists' nodes.
    const KivLetGo::Batch together;
    KivLetGo::TakeObjects(history_.ReleaseChain());
    KivLetGo::TakeObjects(redo_.ReleaseChain());
    // The layers hand over their display lists as they go.
    Layer.RemoveAll();
}

void CKivConfig::Serialize(CKivInst* inst, CKivArchive& ar) {
    CKivViewArchive(inst, this).Serialize(ar);
}

void CKivConfig::HistoryAdd(CKivObject* object) {
    // An object held already (here or by another drawing) would be deleted twice.
    assert((object == nullptr || object->holder_ == nullptr) && "an object is added once");
    if (object == nullptr || object->holder_ != nullptr) return;
    history_.AddTail(object);
    EnterHistory(object);
    DeleteRedo();
}

CKivObject* CKivConfig::CloseStep(CKivInst* inst) {
    if (history_.GetCount() == 0 || history_.GetTail()->GetId() == OB_STEP) return nullptr;
    auto* boundary = new CKivObject(inst, this, OB_STEP);
    HistoryAdd(boundary);
    return boundary;
}

int CKivConfig::UndoStep(CKivStepView* view, CKivList<CKivObject*>& undone) {
    if (history_.GetCount() == 0) return 0;
    // The boundary that closed the step moves without hooks. A step that was never closed has
    // an element or a record at the tail instead: it is undone with its hooks below, since moving
    // it silently would leave it displayed (and later deleted while displayed) or have its redo
    // apply an edit a second time.
    if (history_.GetTail()->GetId() == OB_STEP) {
        CKivObject* boundary = history_.RemoveTail();
        LeaveHistory(boundary);
        redo_.AddTail(boundary);
    }
    CKivList<CKivObject*> changed;
    while (history_.GetCount() > 0) {
        CKivObject* record = history_.GetTail();
        if (record->GetId() == OB_STEP) break;
        record->UndoBeforeRemove(changed);
        Report(view, changed, false);
        record->UndoObject();
        record->UndoAfterAppend(changed);
        Report(view, changed, true);
        // Undone objects are off display; should a hook have left one on, it must not stay on
        // a display list while it waits on the redo list, or once it is deleted from there.
        if (CKivLayer* layer = DisplayLayer(*record); layer != nullptr && layer->DisplayRemove(record))
            displayRectValid_ = false;
        history_.RemoveTail();
        LeaveHistory(record);
        redo_.AddTail(record);
        undone.AddTail(record);
    }
    return 1;
}

int CKivConfig::RedoStep(CKivStepView* view, CKivList<CKivObject*>& redone) {
    if (redo_.GetCount() == 0) return 0;
    CKivList<CKivObject*> changed;
    while (redo_.GetCount() > 0) {
        CKivObject* record = redo_.GetTail();
        record->RedoBeforeRemove(changed);
        Report(view, changed, false);
        record->RedoObject();
        record->RedoAfterAppend(changed);
        Report(view, changed, true);
        redo_.RemoveTail();
        history_.AddTail(record);
        EnterHistory(record);
        if (record->GetId() == OB_STEP) break;
        redone.AddTail(record);
    }
    return 1;
}

void CKivConfig::MakeNumber() {
    bySparseNumber_.clear();
    byDenseNumber_.assign(static_cast<std::size_t>(history_.GetCount()), nullptr);
    std::int32_t number = 0;
    for (CKivNode* pos = history_.GetHeadPosition(); pos != nullptr; ++number) {
        CKivObject* object = history_.GetNext(pos);
        object->number_ = number;
        byDenseNumber_[static_cast<std::size_t>(number)] = object;
    }
    numberIndexValid_ = true;
}

CKivObject* CKivConfig::FindNumber(std::int32_t number) const {
    if (number == KIV_NO_NUMBER) return nullptr;
    if (!numberIndexValid_) RebuildNumberIndex();
    return IndexedNumber(number);
}

int CKivConfig::DisplayCount() const {
    int count = 0;
    const CKivList<CKivLayer*>* table = Layer.GetLayerList();
    for (CKivNode* pos = table->GetHeadPosition(); pos != nullptr;) {
        count += table->GetNext(pos)->GetObjectList()->GetCount();
    }
    return count;
}

void CKivConfig::DisplayAppend(CKivObject* object, CKivList<CKivObject*>& changed) {
    if (object == nullptr) return;
    ForEachElement(object, [&](CKivObject* element) {
        CKivLayer* layer = DisplayLayer(*element);
        if (layer == nullptr || !layer->DisplayAdd(element)) return;
        changed.AddTail(element);
        if (!displayRectValid_) return;
        // Grow the cached union while the table is still the one it was taken from.
        const std::size_t n = static_cast<std::size_t>(element->GetLayer());
        if (n < displayShape_.size() && displayShape_[n].first == layer &&
            displayShape_[n].second + 1 == layer->GetObjectList()->GetCount()) {
            ++displayShape_[n].second;
            CacheExtend(element->GetBound());
        } else {
            displayRectValid_ = false;
        }
    });
}

void CKivConfig::DisplayRemove(CKivObject* object, CKivList<CKivObject*>& changed) {
    if (object == nullptr) return;
    ForEachElement(object, [&](CKivObject* element) {
        CKivLayer* layer = DisplayLayer(*element);
        if (layer == nullptr || !layer->DisplayRemove(element)) return;
        changed.AddTail(element);
        if (!displayRectValid_) return;
        const std::size_t n = static_cast<std::size_t>(element->GetLayer());
        if (n >= displayShape_.size() || displayShape_[n].first != layer ||
            displayShape_[n].second - 1 != layer->GetObjectList()->GetCount()) {
            displayRectValid_ = false;
            return;
        }
        --displayShape_[n].second;
        // The union stays as it is unless the bound reached one of its edges.
        const CKivRect b = element->GetBound();
        if (!b.IsNull() && !ClearOfEdges(b, displayRect_)) displayRectValid_ = false;
    });
}

CKivRect CKivConfig::DisplayObjectRect() const {
    std::vector<std::pair<const CKivLayer*, int>> shape = DisplayShape();
    if (displayRectValid_ && shape == displayShape_) return displayRect_;
    displayRect_ = CKivRect();
    const CKivList<CKivLayer*>* table = Layer.GetLayerList();
    for (CKivNode* layerPos = table->GetHeadPosition(); layerPos != nullptr;) {
        const CKivList<CKivObject*>* shown = table->GetNext(layerPos)->GetObjectList();
        for (CKivNode* pos = shown->GetHeadPosition(); pos != nullptr;) {
            CacheExtend(shown->GetNext(pos)->GetBound());
        }
    }
    displayShape_ = std::move(shape);
    displayRectValid_ = true;
    return displayRect_;
}

CKivPoint CKivConfig::ChangePoint(int code, const CKivPoint& p) const {
    const double ratio = GetRatio();
    const double unit = Paper.GetUnitScale();
    // Operation by operation, in this order: files and commands rely on the exact results.
    if (code == KIV_REAL_TO_PAPER) {
        CKivPoint r = p * ratio;
        r = r * unit;
        return r + Grid.Origin;
    }
    if (code == KIV_PAPER_TO_REAL) {
        CKivPoint r = p - Grid.Origin;
        r = r / ratio;
        return r / unit;
    }
    return p;
}

double CKivConfig::ChangeDouble(int code, double v) const {
    const double ratio = GetRatio();
    const double unit = Paper.GetUnitScale();
    if (code == KIV_REAL_TO_PAPER) return v * (ratio * unit);
    if (code == KIV_PAPER_TO_REAL) return v / ratio / unit;
    return v;
}

void CKivConfig::Load() {
    Grid.Load(kConfigSection);
    Layer.Load(kLayerSection);
    Size.Load(kConfigSection);
    Style.Load(kConfigSection);
    Paper.Load(kConfigSection);
    Text.Load(kConfigSection);
    Number.Load(kConfigSection);
    Print.Load(kConfigSection);
}

// All sections go to the file in one write.
void CKivConfig::Save() {
    kiv::platform::ProfileBatch batch(kiv::platform::ApplicationProfile());
    Grid.Save(kConfigSection);
    Layer.Save(kLayerSection);
    Size.Save(kConfigSection);
    Style.Save(kConfigSection);
    Paper.Save(kConfigSection);
    Text.Save(kConfigSection);
    Number.Save(kConfigSection);
    Print.Save(kConfigSection);
}

int CKivConfig::LoadXdf4(CKivInst* inst, const CKivStream& path, std::size_t* stoppedShort) {
    CKivXdf4Document document(inst, this);
    const int whole = document.Run(path, CKivXdf4Document::kRead);
    if (stoppedShort != nullptr) *stoppedShort = document.StoppedShort();
    return whole;
}

int CKivConfig::SaveXdf4(CKivInst* inst, const CKivStream& path) {
    return CKivXdf4Document(inst, this).Run(path, CKivXdf4Document::kWrite);
}

CKivOleItem* CKivConfig::FindOleItem(std::uint32_t id) const {
    if (id == 0 || oleResolver_ == nullptr) return nullptr;
    return oleResolver_->FindOleItem(id);
}

CKivLayer* CKivConfig::DisplayLayer(const CKivObject& object) const {
    // A damaged file or a command can leave any number here; outside the table is no layer.
    return Layer.GetAt(object.GetLayer());
}

void CKivConfig::EnterHistory(CKivObject* object) {
    object->holder_ = this;
    object->undone_ = false;
    IndexNumber(object);
}

void CKivConfig::LeaveHistory(CKivObject* object) {
    object->undone_ = true;
    if (!numberIndexValid_) return;
    // Objects leave from the tail: when the index names this one, no earlier object carries its
    // number, so the entry simply goes.
    const std::int32_t number = object->GetNumber();
    if (number >= 0 && static_cast<std::size_t>(number) < byDenseNumber_.size() &&
        byDenseNumber_[static_cast<std::size_t>(number)] == object) {
        byDenseNumber_[static_cast<std::size_t>(number)] = nullptr;
        return;
    }
    auto found = bySparseNumber_.find(number);
    if (found != bySparseNumber_.end() && found->second == object) bySparseNumber_.erase(found);
}

void CKivConfig::DeleteRedo() {
    // The next edit must not wait for millions of undone elements to be deleted: they go while
    // the program is idle. None of them is on display (UndoStep saw to it) or in the indexes.
    KivLetGo::TakeObjects(redo_.ReleaseChain());
}

void CKivConfig::IndexNumber(CKivObject* object) const {
    const std::int32_t number = object->GetNumber();
    // An earlier object carrying the number keeps the entry.
    if (!numberIndexValid_ || number == KIV_NO_NUMBER || IndexedNumber(number) != nullptr) return;
    // Numbers a file gives may be anything: the vector is never longer than twice the history
    // (and a little), so that a few huge or scattered numbers cannot take the memory of every
    // number below them; the others go to the map.
    const std::size_t limit = 2 * static_cast<std::size_t>(history_.GetCount()) + 1024;
    if (number >= 0 && static_cast<std::size_t>(number) < limit) {
        if (static_cast<std::size_t>(number) >= byDenseNumber_.size()) {
            byDenseNumber_.resize(static_cast<std::size_t>(number) + 1, nullptr);
        }
        byDenseNumber_[static_cast<std::size_t>(number)] = object;
    } else {
        bySparseNumber_.emplace(number, object);
    }
}

CKivObject* CKivConfig::IndexedNumber(std::int32_t number) const {
    if (number >= 0 && static_cast<std::size_t>(number) < byDenseNumber_.size()) {
        if (CKivObject* object = byDenseNumber_[static_cast<std::size_t>(number)]) return object;
    }
    if (bySparseNumber_.empty()) return nullptr;
    auto found = bySparseNumber_.find(number);
    return found != bySparseNumber_.end() ? found->second : nullptr;
}

void CKivConfig::RebuildNumberIndex() const {
    byDenseNumber_.clear();
    bySparseNumber_.clear();
    numberIndexValid_ = true;
    for (CKivNode* pos = history_.GetHeadPosition(); pos != nullptr;) IndexNumber(history_.GetNext(pos));
}

void CKivConfig::BoundChanged(const CKivObject& object, const CKivRect& before) {
    if (!displayRectValid_) return;
    const CKivLayer* layer = DisplayLayer(object);
    if (layer == nullptr || !layer->IsDisplayed(&object)) return;
    // An element moved inside the union leaves it as it was but for where it went: the union
    // is taken again only when the bound it had reached one of its edges.
    if (before.IsNull() || ClearOfEdges(before, displayRect_))
        CacheExtend(object.GetBound());
    else
        displayRectValid_ = false;
}

std::vector<std::pair<const CKivLayer*, int>> CKivConfig::DisplayShape() const {
    std::vector<std::pair<const CKivLayer*, int>> shape;
    const CKivList<CKivLayer*>* table = Layer.GetLayerList();
    shape.reserve(static_cast<std::size_t>(table->GetCount()));
    for (CKivNode* pos = table->GetHeadPosition(); pos != nullptr;) {
        const CKivLayer* layer = table->GetNext(pos);
        shape.emplace_back(layer, layer->GetObjectList()->GetCount());
    }
    return shape;
}

void CKivConfig::CacheExtend(const CKivRect& bound) const {
    if (bound.IsNull()) return;
    if (displayRect_.IsNull()) {
        displayRect_ = bound;
    } else {
        displayRect_ |= bound;
    }
}
