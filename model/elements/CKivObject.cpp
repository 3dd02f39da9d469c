#include "model/elements/CKivObject.h"

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/CKivNarrow.h"
#include "base/KivArea.h"
#include "base/KivSmallPool.h"
#include "base/KivTokenReader.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivConfig.h"

// A repaint of a plain element reads one line past the head for its shape (see shapeLine_).
static_assert(sizeof(CKivObject) % 64 == 0, "an element's own shape starts a cache line");

CKivObject::CKivObject(CKivInst* inst, CKivConfig* config, std::uint32_t id)
    : id_(id), inst_(inst), config_(config) {}

CKivObject::~CKivObject() {
    Clear();
    members_.RemoveAll();
}

void* CKivObject::operator new(std::size_t size) { return kiv::PoolNew(size); }

void CKivObject::operator delete(void* p, std::size_t size) noexcept { kiv::PoolDelete(p, size); }

double CKivObject::Distance(const CKivPoint&) const { return -1.0; }

CKivPoint CKivObject::MiddlePoint() const { return {}; }

CKivPoint CKivObject::BasePoint() const { return {}; }

CKivPoint CKivObject::CenterPoint() const { return {}; }

CKivPoint CKivObject::NearPoint(const CKivPoint& p) const { return p; }

CKivRect CKivObject::MakeBound() const { return {}; }

void CKivObject::SetDelete(CKivObject* record) { delete_ = record; }

void CKivObject::MakeAtom() {}

int CKivObject::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    KivTokenReader values(line);
    std::int32_t number = number_;
    values >> number >> layer_;
    SetNumber(number);
    // The tag is the rest of the line, so it may hold blanks between its words.
    tag_.Assign(values.Rest());
    SetObject();
    return 1;
}

int CKivObject::Xdf4Save(CKivFile& file) const {
    CKivStream line;
    line.Format("\t%d %d ", number_, layer_);
    return file.PutString(line + tag_);
}

const char* CKivObject::GetName() const { return Name(); }

int CKivObject::IsInside(const CKivRect& r) const {
    const CKivRect common = bound_ & r;
    if (common == bound_) return AREA_INSIDE;
    if (common.IsNull()) return AREA_OUTSIDE;
    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;) {
        if (atoms_.GetNext(pos)->Clip(r) != AREA_OUTSIDE) return AREA_CROSS;
    }
    return AREA_OUTSIDE;
}

int CKivObject::GetPattern() const { return 0; }

void CKivObject::Move(const CKivPoint& displacement) {
    const CKivPoint d(displacement);  // may be a terminal point of this very object
    CalcPoints();
    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;) *atoms_.GetNext(pos) += d;
    for (CKivNode* pos = terminals_.GetHeadPosition(); pos != nullptr;) *terminals_.GetNext(pos) += d;
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    CalcPoints();
    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;) atoms_.GetNext(pos)->Magnify(b, f);
    for (CKivNode* pos = terminals_.GetHeadPosition(); pos != nullptr;) {
        terminals_.GetNext(pos)->Magnify(b, f);
    }
    // The scaled box is the bound only of shapes that scale as their corners do; a text turns
    // under unequal factors and a circle keeps its roundness.
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    CalcPoints();
    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;) atoms_.GetNext(pos)->Roll(c, a);
    for (CKivNode* pos = terminals_.GetHeadPosition(); pos != nullptr;) {
        terminals_.GetNext(pos)->Roll(c, a);
    }
    // A turned box is no box: bound the turned definition afresh.
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    CalcPoints();
    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;) atoms_.GetNext(pos)->Mirror(l);
    for (CKivNode* pos = terminals_.GetHeadPosition(); pos != nullptr;) {
        terminals_.GetNext(pos)->Mirror(l);
    }
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::CloneObject(CKivConfig*, const CKivPoint&, CKivList<CKivObject*>&) const {}

void CKivObject::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << number_ << static_cast<std::int32_t>(layer_) << tag_;
    } else {
        std::int32_t number = number_;
        std::int32_t layer = layer_;
        ar >> number >> layer >> tag_;
        SetNumber(number);
        layer_ = layer;
    }
    SetObject();
}

void CKivObject::CalcPoints() {}

void CKivObject::DrawAtomList(CKivList<CKivDrawAtom*>& out) const {
    KivDrawAtoms atoms;
    DrawAtoms(atoms);
    for (const CKivDrawAtom& atom : atoms) out.AddTail(new CKivDrawAtom(atom));
}

void CKivObject::DrawAtoms(KivDrawAtoms&) const {}

void CKivObject::UndoBeforeRemove(CKivList<CKivObject*>& changed) {
    if (config_ != nullptr) config_->DisplayRemove(this, changed);
}

void CKivObject::UndoObject() {}

void CKivObject::UndoAfterAppend(CKivList<CKivObject*>&) {}

void CKivObject::RedoBeforeRemove(CKivList<CKivObject*>&) {}

void CKivObject::RedoObject() {}

void CKivObject::RedoAfterAppend(CKivList<CKivObject*>& changed) {
    if (config_ != nullptr) config_->DisplayAppend(this, changed);
}

void CKivObject::SetObject() {
    CalcPoints();
    MakeAtom();
    const CKivRect before = bound_;
    bound_ = MakeBound();
    BoundChanged(before);
}

void CKivObject::Clear() {
    while (atoms_.GetCount() > 0) delete atoms_.RemoveTail();
    while (terminals_.GetCount() > 0) delete terminals_.RemoveTail();
}

void CKivObject::SetNumber(std::int32_t number) {
    if (number == number_) return;
    number_ = number;
    if (holder_ != nullptr && !undone_) holder_->NumberChanged();
}

double CKivObject::TerminalDistance(const CKivPoint& p, CKivPoint& q) const {
    double best = KIV_FAR;
    for (CKivNode* pos = terminals_.GetHeadPosition(); pos != nullptr;) {
        const CKivPoint* t = terminals_.GetNext(pos);
        const double d = p.Distance(*t);
        if (d <= best) {
            best = d;
            q = *t;
        }
    }
    return best;
}

void CKivObject::InsideAtoms(const CKivRect& r, CKivList<CKivAtom*>& out) const {
    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;) {
        CKivAtom* atom = atoms_.GetNext(pos);
        if (!(atom->GetBound() & r).IsNull()) out.AddTail(atom);
    }
}

int CKivObject::Check(const CKivNarrow& filter) const {
    switch (filter.mode) {
        case NARROW_ALL:
            return 1;
        case NARROW_TAG:
            return tag_ == filter.name;
        default:
            // A grouped object is picked as its group, so the group's bit decides for it.
            if (owner_ != nullptr) return (filter.mask & OB_COMPOSE) != 0;
            return (filter.mask & id_) != 0;
    }
}

void CKivObject::PlaceCopy(CKivObject& copy, const CKivPoint& offset) const {
    const CKivConfig* target = copy.GetConfig();
    CKivPoint shift = offset;
    if (target != nullptr) shift += target->GetOrigin();
    if (config_ != nullptr) shift -= config_->GetOrigin();
    copy.Move(shift);
    const double k = (target != nullptr ? target->GetRatio() : 1.0) /
                     (config_ != nullptr ? config_->GetRatio() : 1.0);
    copy.Magnify(offset, CKivPoint(k, k));
}

void CKivObject::BoundChanged(const CKivRect& before) {
    if (config_ != nullptr) config_->BoundChanged(*this, before);
    if (holder_ != nullptr && holder_ != config_) holder_->BoundChanged(*this, before);
}
