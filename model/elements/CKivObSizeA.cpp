#include "model/elements/CKivObSizeA.h"

#include <cmath>

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObSizeA::CKivObSizeA(CKivInst* inst, CKivConfig* config)
    : CKivObSize(inst, config, OB_SIZE_A) {}

CKivObSizeA::~CKivObSizeA() = default;

double CKivObSizeA::Distance(const CKivPoint& p) const {
    const CKivAtom* pieces[] = {&arcs_[0], &arcs_[1], &arcs_[2], &lines_[0], &lines_[1]};
    return PiecesDistance(pieces, p);
}

CKivRect CKivObSizeA::MakeBound() const {
    const CKivAtom* pieces[] = {&arcs_[0], &arcs_[1], &arcs_[2], &lines_[0], &lines_[1]};
    return PiecesBound(pieces);
}

void CKivObSizeA::MakeAtom() {
    Clear();
    TerminalsToFill().AddTail(new CKivPoint(arcStart_));
    TerminalsToFill().AddTail(new CKivPoint(arcEnd_));
}

int CKivObSizeA::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    line >> arc_ >> start_ >> end_;
    return CKivObSize::Xdf4Load(file);
}

int CKivObSizeA::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(arc_), CKivStream(start_), CKivStream(end_)}))) {
        return 0;
    }
    return CKivObSize::Xdf4Save(file);
}

const char* CKivObSizeA::GetName() const { return Name(); }

int CKivObSizeA::IsInside(const CKivRect& r) const {
    const CKivAtom* pieces[] = {&arcs_[0], &arcs_[1], &arcs_[2], &lines_[0], &lines_[1]};
    return PiecesInside(pieces, r);
}

// The arguments are copied first: they may be values of this very element.
void CKivObSizeA::Move(const CKivPoint& displacement) {
    const CKivPoint d(displacement);
    arc_ += d;
    start_ += d;
    end_ += d;
    pos_ += d;
    CKivObject::Move(d);
}

void CKivObSizeA::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    arc_.Magnify(b, f);
    start_.Magnify(b, f);
    end_.Magnify(b, f);
    pos_.Magnify(b, f);
    font_.Magnify(f);
    CKivObject::Magnify(b, f);
}

void CKivObSizeA::Roll(const CKivPoint& centre, const CKivAngle& angle) {
    const CKivPoint c(centre);
    const CKivAngle a(angle);
    arc_.Roll(c, a);
    start_.Roll(c, a);
    end_.Roll(c, a);
    pos_.Roll(c, a);
    font_.Roll(a);
    CKivObject::Roll(c, a);
}

void CKivObSizeA::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    arc_.Mirror(l);
    CKivPoint start = end_;
    CKivPoint end = start_;
    start.Mirror(l);
    end.Mirror(l);
    start_ = start;
    end_ = end;
    pos_.Mirror(l);
    font_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObSizeA::CloneObject(CKivConfig* target, const CKivPoint& offset,
                              CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObSizeA(GetInst(), target);
    copy->Set(type_, arc_, start_, end_, pos_, str_, font_, size_, center_, pattern_, GetLayer(),
              GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObSizeA::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << arc_ << start_ << end_;
    } else {
        ar >> arc_ >> start_ >> end_;
    }
    CKivObSize::Serialize(ar);
}

namespace {

// Degrees as an angle; the (double, int) constructor, not the (dy, dx) one.
CKivAngle Degrees(double degrees) { return CKivAngle(degrees, 0); }

}  // namespace

void CKivObSizeA::CalcPoints() {
    const CKivCircle& circle = arc_.circle;
    const CKivPoint c = circle.centre;
    const CKivAngle& s0 = arc_.start;
    const CKivAngle& e0 = arc_.end;

    arcs_[0] = arc_;
    arcStart_ = arc_.SP();
    arcEnd_ = arc_.EP();

    // The anchor: on the bisector when centred.
    const CKivPoint h = center_ != 0 ? CKivLine(c, arc_.Middle()).Foot(pos_) : pos_;

    // The tangent at the anchor: f on the clockwise side, g on the counter-clockwise side. The
    // text runs along it from left to right (upwards where it is vertical) and stands textGap
    // farther from the centre than the anchor. The comparisons allow the tolerance, so that an
    // anchor level with the centre up to a rounding error is placed as one exactly level.
    const CKivPoint v = h - c;
    const CKivPoint f = h + CKivPoint(v.y, -v.x);
    const CKivPoint g = h + CKivPoint(-v.y, v.x);
    if (g.x < f.x - KIV_EPSILON || (std::fabs(g.x - f.x) <= KIV_EPSILON && g.y < f.y - KIV_EPSILON)) {
        font_.basePos = 1;
        font_.angle = CKivAngle(g, f);
        textPoint_ = h + font_.angle._1ji(CKivPoint(0.0, size_.textGap));
    } else {
        font_.basePos = 7;
        // An anchor at the centre has no tangent: its text reads horizontally.
        font_.angle = f == g ? CKivAngle() : CKivAngle(f, g);
        textPoint_ = h + font_.angle._1ji(CKivPoint(0.0, -size_.textGap));
    }

    // The text's span seen from the centre: from its clockwise end q counter-clockwise to p, over
    // the edge of the text nearest the arc.
    CKivPoint corner[4];
    font_.GetCorner(textPoint_, str_, corner);
    const bool below = font_.basePos == 1;
    const CKivAngle q(c, below ? corner[1] : corner[3]);
    const CKivAngle p(c, below ? corner[0] : corner[2]);

    // The least prolongation in degrees. A circle without radius has no arc to prolong (and
    // the angle would divide by the radius).
    const double m = std::fabs(circle.radius) < KIV_EPSILON
                         ? 0.0
                         : size_.overshoot / circle.radius * CKivAngle::kDegreesPerRadian;
    const CKivAngle s(c, pos_);

    const CKivArc noneBefore(circle, s0, s0);
    const CKivArc noneAfter(circle, e0, e0);
    const CKivArc leastBefore(circle, s0 - Degrees(m), s0);
    const CKivArc leastAfter(circle, e0, e0 + Degrees(m));
    // A prolongation to the text, at least m long.
    const auto toTextBefore = [&] {
        const CKivArc toText(circle, q, s0);
        return toText.Sweep() < m ? leastBefore : toText;
    };
    const auto toTextAfter = [&] {
        const CKivArc toText(circle, e0, p);
        return toText.Sweep() < m ? leastAfter : toText;
    };

    const bool qOn = arc_.IsOnline(q);
    const bool pOn = arc_.IsOnline(p);
    if (qOn && pOn) {
        arcs_[1] = noneBefore;
        arcs_[2] = noneAfter;
    } else if (pOn) {
        // The text overhangs the start.
        arcs_[1] = toTextBefore();
        arcs_[2] = leastAfter;
    } else if (qOn) {
        // The text overhangs the end.
        arcs_[1] = leastBefore;
        arcs_[2] = toTextAfter();
    } else {
        const CKivArc span(circle, q, p);
        if (span.IsOnline(s0) && span.IsOnline(e0)) {
            // The text covers the whole arc.
            arcs_[1] = toTextBefore();
            arcs_[2] = toTextAfter();
        } else if (CKivArc(circle, s, s0).Sweep() < CKivArc(circle, e0, s).Sweep()) {
            // Clear of the arc, nearer its start: the prolongation reaches the text however
            // short it is.
            arcs_[1] = CKivArc(circle, q, s0);
            arcs_[2] = leastAfter;
        } else {
            arcs_[1] = leastBefore;
            arcs_[2] = CKivArc(circle, e0, p);
        }
    }

    lines_[0] = ExtensionLine(start_, arcStart_, KIV_EPSILON);
    lines_[1] = ExtensionLine(end_, arcEnd_, KIV_EPSILON);

    // Tangent shafts, each as long as the radius: into the arc when the heads sit inside, away
    // from it over the prolongations when they sit outside. The start prolongation decides for
    // both heads.
    arrow_ = CKivArrow(size_.arrowKind, 0);
    const CKivPoint v1 = arcs_[1].IsEmpty() ? arcStart_ - c : c - arcStart_;
    const CKivPoint v2 = arcs_[1].IsEmpty() ? arcEnd_ - c : c - arcEnd_;
    shaft1_ = CKivLine(arcStart_, arcStart_ + CKivPoint(-v1.y, v1.x));
    shaft2_ = CKivLine(arcEnd_, arcEnd_ + CKivPoint(v2.y, -v2.x));
}

void CKivObSizeA::DrawAtoms(KivDrawAtoms& out) const {
    for (const CKivArc& arc : arcs_) out.emplace_back(&arc);
    for (const CKivLine& line : lines_) out.emplace_back(&line);
    const CKivPoint* arrowSize = &KivArrowSize(GetConfig());
    out.emplace_back(&shaft1_, &arrow_, arrowSize);
    out.emplace_back(&shaft2_, &arrow_, arrowSize);
    AppendTextAtom(out);
}

void CKivObSizeA::Set(int type, const CKivArc& arc, const CKivPoint& start, const CKivPoint& end,
                      const CKivPoint& pos, const CKivStream& str, const CKivFont& font,
                      const CKivSize& size, int center, int pattern, int layer,
                      const CKivStream& tag) {
    arc_ = arc;
    start_ = start;
    end_ = end;
    SetCommon(type, pos, str, font, size, center, pattern, layer, tag);
    SetObject();
}
