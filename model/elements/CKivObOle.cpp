#include "model/elements/CKivObOle.h"

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/KivXdf4Line.h"

CKivObOle::CKivObOle(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_OLE) {}

CKivObOle::~CKivObOle() = default;

void CKivObOle::Set(const CKivRect& frame, int layer, const CKivStream& tag) {
    frame_ = frame;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

double CKivObOle::Distance(const CKivPoint& p) const { return frame_.IsInside(p) ? 0.0 : -1.0; }

void CKivObOle::MakeAtom() {
    Clear();
    const CKivPoint p1 = frame_.P1(), p12 = frame_.P12(), p2 = frame_.P2(), p21 = frame_.P21();
    AtomsToFill().AddTail(new CKivLine(p1, p21));
    AtomsToFill().AddTail(new CKivLine(p21, p2));
    AtomsToFill().AddTail(new CKivLine(p2, p12));
    AtomsToFill().AddTail(new CKivLine(p12, p1));
    TerminalsToFill().AddTail(new CKivPoint(p1));
    TerminalsToFill().AddTail(new CKivPoint(p12));
    TerminalsToFill().AddTail(new CKivPoint(p2));
    TerminalsToFill().AddTail(new CKivPoint(p21));
}

int CKivObOle::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    // The id is written as a signed 32-bit number; taking the read value modulo 2^32 accepts
    // the unsigned spelling of the same bits as well.
    long id = static_cast<std::int32_t>(item_);
    line >> frame_ >> id;
    item_ = static_cast<std::uint32_t>(id);
    return CKivObject::Xdf4Load(file);
}

int CKivObOle::Xdf4Save(CKivFile& file) const {
    const CKivStream id(static_cast<long>(static_cast<std::int32_t>(item_)));
    if (!file.PutString(KivXdf4Line({CKivStream(frame_), id}))) return 0;
    return CKivObject::Xdf4Save(file);
}

void CKivObOle::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);  // may be one of the element's own snap points
    frame_ += d;
    CKivObject::Move(d);
}

void CKivObOle::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    frame_.Magnify(b, f);
    // A negative factor swaps the corners, and a frame whose corners are swapped holds no point:
    // the element could no longer be picked.
    frame_ = CKivRect(frame_.p1, frame_.p2);
    CKivObject::Magnify(b, f);
    // The frame was re-ordered, so its edges and corners are rebuilt from it rather than kept
    // as the base scaled them.
    SetObject();
}

void CKivObOle::Roll(const CKivPoint&, const CKivAngle&) {}

void CKivObOle::Mirror(const CKivLine&) {}

void CKivObOle::CloneObject(CKivConfig* target, const CKivPoint& offset,
                            CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObOle(GetInst(), target);
    copy->Set(frame_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    copy->SetItemId(item_);
    out.AddTail(copy);
}

void CKivObOle::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << frame_ << item_;
    } else {
        ar >> frame_ >> item_;
    }
    CKivObject::Serialize(ar);
}

CKivOleItem* CKivObOle::GetOleItem() const {
    return GetConfig() != nullptr ? GetConfig()->FindOleItem(item_) : nullptr;
}

void CKivObOle::DrawAtoms(KivDrawAtoms& out) const {
    if (const CKivOleItem* item = GetOleItem(); item != nullptr) {
        out.emplace_back(item, &frame_);
    }
    out.emplace_back(&frame_);
}
