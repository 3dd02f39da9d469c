#include "model/elements/CKivObMagnify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "base/CKivStream.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/KivRecordDisplay.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivByteStream.h"

namespace {

// A factor that leaves something to draw. Undo restores the members' former definitions, so
// however small a factor is, it can be taken back.
bool Drawable(double f) { return std::isfinite(f) && f != 0.0; }

// Factors of equal size with a negative one are a mirror and a scaling; of unequal sizes they
// would turn a circle into an oval turned over, which no circle or arc can hold.
bool MirrorsUnevenly(const CKivPoint& f) {
    const double x = std::fabs(f.x), y = std::fabs(f.y);
    return (f.x < 0.0 || f.y < 0.0) && std::fabs(x - y) > KIV_EPSILON * std::max(x, y);
}

bool IsRound(const CKivObject& e) {
    const std::uint32_t id = e.GetId();
    return id == OB_CIRCLE || id == OB_ARC || id == OB_SIZE_C || id == OB_SIZE_A;
}

}  // namespace

CKivObMagnify::CKivObMagnify(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_MAGNIFY) {}

CKivObMagnify::~CKivObMagnify() = default;

int CKivObMagnify::Set(const CKivList<CKivObject*>& objects, const CKivPoint& base,
                       const CKivPoint& factors) {
    if (!Drawable(factors.x) || !Drawable(factors.y)) return 0;
    base_ = base;
    factors_ = factors;
    Members().AddTail(&objects);
    Remember();
    const auto round = [](const Former& f) { return IsRound(*f.element); };
    if (MirrorsUnevenly(factors_) && std::any_of(former_.begin(), former_.end(), round)) {
        Members().RemoveAll();
        former_.clear();
        groups_.clear();
        return 0;
    }
    ModifyList(factors_);
    return 1;
}

void CKivObMagnify::Remember() {
    std::unordered_set<const CKivObject*> seen;
    // Groups nest as deep as a file makes them: walk with a stack of our own.
    std::vector<CKivObject*> stack;
    for (CKivNode* pos = GetMember().GetTailPosition(); pos != nullptr;) {
        stack.push_back(GetMember().GetPrev(pos));
    }
    while (!stack.empty()) {
        CKivObject* object = stack.back();
        stack.pop_back();
        // A selection may name an element twice: what counts is its state before any scaling.
        if (object == nullptr || !seen.insert(object).second) continue;
        if (object->GetId() == OB_COMPOSE) {
            groups_.push_back(object);
            const CKivList<CKivObject*>& inner = object->GetMember();
            for (CKivNode* pos = inner.GetTailPosition(); pos != nullptr;) {
                stack.push_back(inner.GetPrev(pos));
            }
            continue;
        }
        KivMemoryStream bytes;
        CKivArchive ar(bytes, CKivArchive::store);
        object->Serialize(ar);
        former_.push_back({object, bytes.Bytes()});
    }
    // A group's bound follows its members: refresh the inner groups before the outer ones.
    std::reverse(groups_.begin(), groups_.end());
}

void CKivObMagnify::Restore() const {
    for (const Former& f : former_) {
        CKivObject& e = *f.element;
        // Only the geometry goes back: what the program may have changed since (number, layer,
        // tag, the embedded item an element shows) stays as it is now.
        const std::int32_t number = e.GetNumber();
        const int layer = e.GetLayer();
        const CKivStream tag = e.GetTag();
        auto* ole = e.GetId() == OB_OLE ? dynamic_cast<CKivObOle*>(&e) : nullptr;
        const std::uint32_t item = ole != nullptr ? ole->GetItemId() : 0;
        KivMemoryStream bytes(f.record);
        CKivArchive ar(bytes, CKivArchive::load);
        e.Serialize(ar);
        e.SetNumber(number);
        e.SetLayer(layer);
        e.SetTag(tag);
        if (ole != nullptr) ole->SetItemId(item);
    }
    for (CKivObject* group : groups_) group->SetObject();
}

void CKivObMagnify::ModifyList(const CKivPoint& f) const {
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Magnify(base_, f);
    }
}

void CKivObMagnify::UndoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

void CKivObMagnify::UndoObject() { Restore(); }

void CKivObMagnify::UndoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}

void CKivObMagnify::RedoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

void CKivObMagnify::RedoObject() { ModifyList(factors_); }

void CKivObMagnify::RedoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}
