/*
 * Keeps a circle, a direction and the common size data as the definition of a dimension, and
 * derives the drawn lines and arrow heads from them. Set stores the definition and ends in
 * SetObject; CalcPoints turns it into the dimension line and two prolongations, which may have
 * zero length. MakeAtom, DrawAtoms and the distance, bound and window tests read those derived
 * lines, so they need CalcPoints to have run on the current definition. The transforms change the
 * definition first and call the base last, and both storage formats write the circle and the angle
 * ahead of the common part.
 */
#include "model/elements/CKivObSizeC.h"

#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObSizeC::CKivObSizeC(CKivInst* inst, CKivConfig* config)
    : CKivObSize(inst, config, OB_SIZE_C) {}

CKivObSizeC::~CKivObSizeC() = default;

double CKivObSizeC::Distance(const CKivPoint& p) const {
    // The same three pieces are listed in MakeBound and IsInside; a piece added to lines_ has to
    // be added in all three places, or hit test, bound and window test disagree.
    const CKivAtom* pieces[] = {&lines_[0], &lines_[1], &lines_[2]};
    return PiecesDistance(pieces, p);
}

CKivRect CKivObSizeC::MakeBound() const {
    const CKivAtom* pieces[] = {&lines_[0], &lines_[1], &lines_[2]};
    return PiecesBound(pieces);
}

void CKivObSizeC::MakeAtom() {
    Clear();
    // A radius starts at the centre, which is not a terminal point, so its first end is left out.
    if (IsDiameter()) TerminalsToFill().AddTail(new CKivPoint(lines_[0].p1));
    TerminalsToFill().AddTail(new CKivPoint(lines_[0].p2));
}

int CKivObSizeC::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    // The order must match Xdf4Save. Both values are already overwritten when the base load that
    // follows returns 0.
    line >> circle_ >> angle_;
    return CKivObSize::Xdf4Load(file);
}

int CKivObSizeC::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(circle_), CKivStream(angle_)}))) return 0;
    return CKivObSize::Xdf4Save(file);
}

const char* CKivObSizeC::GetName() const { return Name(); }

int CKivObSizeC::IsInside(const CKivRect& r) const {
    const CKivAtom* pieces[] = {&lines_[0], &lines_[1], &lines_[2]};
    return PiecesInside(pieces, r);
}

// The arguments are copied first: they may be values of this very element.
void CKivObSizeC::Move(const CKivPoint& displacement) {
    // If a caller passed the circle's own centre (3,0) by reference, the centre would be (6,0)
    // after the next line and the text would then move by 6 instead of 3.
    const CKivPoint d(displacement);
    circle_ += d;
    pos_ += d;
    CKivObject::Move(d);
}

void CKivObSizeC::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    circle_.Magnify(b, f);
    pos_.Magnify(b, f);
    font_.Magnify(f);
    CKivObject::Magnify(b, f);
}

void CKivObSizeC::Roll(const CKivPoint& centre, const CKivAngle& angle) {
    const CKivPoint c(centre);
    const CKivAngle a(angle);
    circle_.Roll(c, a);
    pos_.Roll(c, a);
    font_.Roll(a);
    // The direction is absolute, so it turns with the circle: 30 degrees rolled by 90 becomes 120.
    angle_ += a;
    CKivObject::Roll(c, a);
}

void CKivObSizeC::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    // The angle is carried over as a point, which must be taken from the circle before it is
    // mirrored. With centre (0,0) and 30 degrees, an upright axis through the centre gives 150
    // degrees.
    CKivPoint measured = circle_.AnglePoint(angle_);
    measured.Mirror(l);
    circle_.Mirror(l);
    angle_ = CKivAngle(circle_.centre, measured);
    pos_.Mirror(l);
    font_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObSizeC::CloneObject(CKivConfig* target, const CKivPoint& offset,
                              CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObSizeC(GetInst(), target);
    copy->Set(type_, circle_, angle_, pos_, str_, font_, size_, center_, pattern_, GetLayer(),
              GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObSizeC::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << circle_ << angle_;
    } else {
        ar >> circle_ >> angle_;
    }
    CKivObSize::Serialize(ar);
}

void CKivObSizeC::CalcPoints() {
    const CKivPoint c = circle_.centre;
    const CKivPoint p = circle_.AnglePoint(angle_);
    // For centre (0,0), radius 10 and direction 0, P is (10,0); a diameter starts at (-10,0), a
    // radius at (0,0).
    const CKivPoint a = IsDiameter() ? c - (p - c) : c;
    lines_[0] = CKivLine(a, p);

    CKivPoint f0, f1;
    PlaceStraightText(a, p, f0, f1);

    lines_[1] = CKivLine(p, p);
    lines_[2] = CKivLine(a, a);
    double t0 = 0.0, t1 = 0.0, m = 0.0;
    // t0 and t1 are positions along A to P, with 0 at A and 1 at P, and m is the least overshoot
    // on the same scale. When the call returns false, both pieces keep the zero length set above.
    if (ProlongParameters(lines_[0], f0, f1, t0, t1, m)) {
        if (IsDiameter()) {
            // On a diameter from (-10,0) to (10,0) with m = 0.1, a t1 of 1.05 is raised to 1.1 and
            // the piece ends at (12,0); a t0 of 0.2 is lowered to -0.1 and ends at (-12,0).
            if (t1 - 1.0 < m) t1 = 1.0 + m;
            lines_[1] = CKivLine(p, a + (p - a) * t1);
            if (t0 > -m) t0 = -m;
            lines_[2] = CKivLine(a, a + (p - a) * t0);
        } else {
            // A radius is prolonged only on the side the text passes: beyond P or beyond C.
            if (t1 > 1.0) {
                if (t1 - 1.0 < m) t1 = 1.0 + m;
                lines_[1] = CKivLine(p, a + (p - a) * t1);
            }
            if (t0 < 0.0) {
                if (t0 > -m) t0 = -m;
                lines_[2] = CKivLine(c, a + (p - a) * t0);
            }
        }
    }

    const int kind = size_.arrowKind;
    // Without a piece beyond P the head sits at the end of the dimension line pointing out to the
    // circle; with one, at the start of the piece pointing in. Likewise a diameter's head at A.
    arrow1_ = lines_[1].IsEmpty() ? CKivArrow(0, kind) : CKivArrow(kind, 0);
    // The prolongation and the dimension line both start at A, so the head is in the start slot in
    // either case.
    arrow2_ = CKivArrow(kind, 0);
}

void CKivObSizeC::DrawAtoms(KivDrawAtoms& out) const {
    for (const CKivLine& line : lines_) out.emplace_back(&line);
    const CKivPoint* arrowSize = &KivArrowSize(GetConfig());
    // This must be the same test by which CalcPoints filled arrow1_, otherwise the head lands on
    // the wrong end.
    out.emplace_back(lines_[1].IsEmpty() ? &lines_[0] : &lines_[1], &arrow1_, arrowSize);
    if (IsDiameter()) {
        out.emplace_back(lines_[2].IsEmpty() ? &lines_[0] : &lines_[2], &arrow2_, arrowSize);
    }
    AppendTextAtom(out);
}

void CKivObSizeC::Set(int type, const CKivCircle& circle, const CKivAngle& angle,
                      const CKivPoint& pos, const CKivStream& str, const CKivFont& font,
                      const CKivSize& size, int center, int pattern, int layer,
                      const CKivStream& tag) {
    circle_ = circle;
    angle_ = angle;
    SetCommon(type, pos, str, font, size, center, pattern, layer, tag);
    SetObject();
}
