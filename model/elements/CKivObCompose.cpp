#include "model/elements/CKivObCompose.h"

#include <cstdint>

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivArea.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/KivXdf4Line.h"

namespace {

// The element ids all lie below this bit; edit records and the boundary above it.
constexpr std::uint32_t kFirstRecordId = 0x100000;

}  // namespace

CKivObCompose::CKivObCompose(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_COMPOSE) {}

CKivObCompose::~CKivObCompose() = default;

void CKivObCompose::Set(const CKivList<CKivObject*>& members, const CKivStream& tag) {
    CKivList<CKivObject*> given;
    given.AddTail(&members);  // members may be this group's own list
    Members().RemoveAll();
    for (CKivNode* pos = given.GetHeadPosition(); pos != nullptr;) Take(given.GetNext(pos));
    SetTag(tag);
    SetObject();
}

double CKivObCompose::Distance(const CKivPoint& p) const {
    double best = KIV_FAR;
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        const double d = GetMember().GetNext(pos)->Distance(p);
        if (d < best) best = d;
    }
    return best;
}

CKivRect CKivObCompose::MakeBound() const {
    CKivRect box;
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        const CKivRect b = GetMember().GetNext(pos)->MakeBound();
        if (box.IsNull()) {
            box = b;
        } else {
            box |= b;
        }
    }
    return box;
}

void CKivObCompose::SetDelete(CKivObject* record) {
    CKivObject::SetDelete(record);
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->SetDelete(record);
    }
}

int CKivObCompose::Xdf4ReadCount(CKivFile& file, int& count) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    count = 0;
    line >> count;
    return count >= 0;
}

int CKivObCompose::Xdf4Load(CKivFile& file) {
    Release();
    int count = 0;
    if (!Xdf4ReadCount(file, count)) return 0;
    for (int i = 0; i < count; ++i) {
        CKivStream entry;
        if (!file.GetString(entry)) {
            Release();
            return 0;
        }
        std::int32_t number = KIV_NO_NUMBER;
        entry >> number;
        CKivObject* member = GetConfig() != nullptr ? GetConfig()->FindNumber(number) : nullptr;
        if (!CanTake(member)) {
            Release();
            return 0;
        }
        Take(member);
    }
    if (!CKivObject::Xdf4Load(file)) {
        Release();
        return 0;
    }
    SetLayer(-1);
    return 1;
}

int CKivObCompose::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(GetMember().GetCount())}))) return 0;
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        const CKivStream number(GetMember().GetNext(pos)->GetNumber());
        if (!file.PutString(KivXdf4Line({number}))) return 0;
    }
    return CKivObject::Xdf4Save(file);
}

int CKivObCompose::IsInside(const CKivRect& r) const {
    const CKivRect bound = GetBound();
    const CKivRect common = bound & r;
    if (common == bound) return AREA_INSIDE;
    if (common.IsNull()) return AREA_OUTSIDE;
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        if (GetMember().GetNext(pos)->IsInside(r) != AREA_OUTSIDE) return AREA_CROSS;
    }
    return AREA_OUTSIDE;
}

// The transforms copy their arguments first: a caller may pass a point of one of the members,
// which the first members' transforms would move under the later ones.
void CKivObCompose::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Move(d);
    }
    CKivObject::Move(d);
}

void CKivObCompose::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Magnify(b, f);
    }
    CKivObject::Magnify(b, f);
}

void CKivObCompose::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    const CKivAngle turn(a);
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Roll(c, turn);
    }
    CKivObject::Roll(c, turn);
}

void CKivObCompose::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Mirror(l);
    }
    CKivObject::Mirror(l);
}

void CKivObCompose::CloneObject(CKivConfig* target, const CKivPoint& offset,
                                CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObCompose(GetInst(), target);
    CKivList<CKivObject*> copies;
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        const int before = out.GetCount();
        GetMember().GetNext(pos)->CloneObject(target, offset, out);
        // The last object appended is the copy of the member itself (a group appends its own
        // members' copies before it).
        if (out.GetCount() > before) copies.AddTail(out.GetTail());
    }
    copy->Set(copies, GetTag());
    out.AddTail(copy);
}

void CKivObCompose::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << std::int32_t{GetMember().GetCount()};
        for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
            ar << GetMember().GetNext(pos)->GetNumber();
        }
        CKivObject::Serialize(ar);
        return;
    }
    Release();
    try {
        std::int32_t count = 0;
        ar >> count;
        // The count is not trusted: the archive runs out (and throws) long before a false count.
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t number = KIV_NO_NUMBER;
            ar >> number;
            CKivObject* member = GetConfig() != nullptr ? GetConfig()->FindNumber(number) : nullptr;
            // The records that follow must still be read, so a member the group cannot take is
            // skipped rather than failing the whole archive.
            if (CanTake(member)) Take(member);
        }
        CKivObject::Serialize(ar);
    } catch (...) {
        // The caller drops a group whose record broke off: it must leave no owner behind.
        Release();
        throw;
    }
    SetLayer(-1);
}

void CKivObCompose::UndoObject() {
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->SetOwner(nullptr);
    }
}

void CKivObCompose::RedoObject() {
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->SetOwner(this);
    }
}

int CKivObCompose::CanTake(const CKivObject* object) const {
    // An owned object (named twice, or held by another group) would be transformed twice with
    // the groups and left dangling in one of them.
    return object != nullptr && object != this && object->GetId() < kFirstRecordId &&
           object->GetOwner() == nullptr && object->GetDelete() == nullptr;
}

void CKivObCompose::Take(CKivObject* object) {
    object->SetOwner(this);
    Members().AddTail(object);
}

void CKivObCompose::Release() {
    while (GetMember().GetCount() > 0) {
        CKivObject* member = Members().RemoveHead();
        if (member->GetOwner() == this) member->SetOwner(nullptr);
    }
}
