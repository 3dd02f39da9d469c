/*
 * Keeps an arc with its pattern and line ends, and derives from them what snapping, picking and
 * drawing need. Setting, loading and the transforms change the arc itself and then pass on to the
 * base class. MakeBound and CalcPoints refresh the derived values, and DrawAtoms hands out
 * pointers to the members rather than copies. Text and archive records put the arc's own fields
 * ahead of the base record, so reading must keep the order of writing.
 */
#include "model/elements/CKivObArc.h"

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/KivTokenReader.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObArc::CKivObArc(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_ARC) {
    MakeAtomsWhenAsked();
}

CKivObArc::~CKivObArc() = default;

void CKivObArc::Set(const CKivArc& arc, int pattern, const CKivArrow& arrow, int layer,
                    const CKivStream& tag) {
    arc_ = arc;
    // Loading does not reduce the pattern but CloneObject comes through here, so a copy can differ
    // from its source: with 8 patterns installed, a loaded 10 stays 10 while its copy gets 2.
    pattern_ = KivPatternModulo(GetInst(), pattern);
    arrow_ = arrow;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

double CKivObArc::Distance(const CKivPoint& p) const { return arc_.Distance(p); }

CKivPoint CKivObArc::MiddlePoint() const { return arc_.Middle(); }

CKivPoint CKivObArc::NearPoint(const CKivPoint& p) const { return arc_.Near(p); }

// Writes the cached end points although it is const, so two threads must not call it on one arc at
// once. The points are computed before the box because BoundFrom takes them as arguments.
CKivRect CKivObArc::MakeBound() const {
    startPoint_ = arc_.SP();
    endPoint_ = arc_.EP();
    return arc_.BoundFrom(startPoint_, endPoint_);
}

void CKivObArc::MakeAtom() {
    Clear();
    TerminalsToFill().AddTail(new CKivPoint(arc_.SP()));
    TerminalsToFill().AddTail(new CKivPoint(arc_.EP()));
    AtomsToFill().AddTail(new CKivArc(arc_));
}

int CKivObArc::Xdf4Load(CKivFile& file) {
    std::string_view line;
    if (!file.GetLine(line)) return 0;
    // The view owns no characters, so the values are taken out before the base load reads further
    // in the file.
    KivTokenReader(line) >> arc_ >> pattern_ >> arrow_;
    return CKivObject::Xdf4Load(file);
}

int CKivObArc::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(arc_), CKivStream(pattern_), CKivStream(arrow_)})))
        return 0;
    return CKivObject::Xdf4Save(file);
}

// The transforms copy their arguments first: a caller may pass the element's own centre or
// angles.
void CKivObArc::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);
    arc_ += d;
    CKivObject::Move(d);
}

void CKivObArc::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    arc_.Magnify(b, f);
    CKivObject::Magnify(b, f);
}

void CKivObArc::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    const CKivAngle turn(a);
    arc_.Roll(c, turn);
    CKivObject::Roll(c, turn);
}

void CKivObArc::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    arc_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObArc::CloneObject(CKivConfig* target, const CKivPoint& offset,
                            CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObArc(GetInst(), target);
    copy->Set(arc_, pattern_, arrow_, GetLayer(), GetTag());
    // Placed only after Set has filled in the geometry, since an offset applied earlier would be
    // overwritten by the source arc. A group takes the tail of the list as its member's copy, so
    // nothing may be appended after it.
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObArc::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << arc_ << pattern_ << arrow_;
    } else {
        ar >> arc_ >> pattern_ >> arrow_;
    }
    CKivObject::Serialize(ar);
}

void CKivObArc::CalcPoints() {
    // Only the direction of a shaft matters (the drawing's arrow size sizes the head), so the
    // radius vector turned a quarter serves: counter-clockwise leaves the start along the arc,
    // clockwise leaves the end back along it.
    const CKivPoint& c = arc_.circle.centre;
    if ((arrow_.start != ARROW_NONE || arrow_.end != ARROW_NONE) && shafts_ == nullptr) {
        shafts_ = std::make_unique<Shafts>();
    }
    if (arrow_.start != ARROW_NONE) {
        const CKivPoint s = arc_.SP();
        const CKivPoint v = s - c;
        // With the centre at (0, 0) and the start at (10, 0), v is (10, 0) and the shaft runs from
        // (10, 0) to (10, 10).
        shafts_->startShaft = CKivLine(s, s + CKivPoint(-v.y, v.x));
        shafts_->startHead = CKivArrow(arrow_.start, ARROW_NONE);
    }
    if (arrow_.end != ARROW_NONE) {
        const CKivPoint e = arc_.EP();
        const CKivPoint v = e - c;
        // With the centre at (0, 0) and the end at (0, 10), v is (0, 10) and the shaft runs from
        // (0, 10) to (10, 10), back towards where the arc came from.
        shafts_->endShaft = CKivLine(e, e + CKivPoint(v.y, -v.x));
        shafts_->endHead = CKivArrow(arrow_.end, ARROW_NONE);
    }
}

namespace {

const CKivLine& NoShaft() {
    // Never deleted, so the reference stays valid even while other statics are destroyed at exit.
    static const auto* none = new CKivLine;
    return *none;
}

}  // namespace

const CKivLine& CKivObArc::GetStartShaft() const {
    return shafts_ != nullptr ? shafts_->startShaft : NoShaft();
}

const CKivLine& CKivObArc::GetEndShaft() const {
    return shafts_ != nullptr ? shafts_->endShaft : NoShaft();
}

void CKivObArc::DrawAtoms(KivDrawAtoms& out) const {
    out.emplace_back(&arc_);
    // Must stay a reference: the atoms keep its address, and a local copy would be gone when they
    // are drawn.
    const CKivPoint& size = KivArrowSize(GetConfig());
    // Every change of the kinds ends in CalcPoints, which made the shafts of the ends that have
    // a line end.
    if (shafts_ == nullptr) return;
    // Tests the kind as well as the pointer, because the shafts exist for both ends as soon as one
    // has a line end, and an end that lost its own still holds the earlier shaft.
    if (arrow_.start != ARROW_NONE) {
        out.emplace_back(&shafts_->startShaft, &shafts_->startHead, &size);
    }
    if (arrow_.end != ARROW_NONE) out.emplace_back(&shafts_->endShaft, &shafts_->endHead, &size);
}
