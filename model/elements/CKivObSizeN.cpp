/*
 * Keeps a measured segment, a pass point and the common size data, and derives five lines and up
 * to two arrow settings from them. CalcPoints projects the segment onto the dimension line, adds
 * the extension lines, places the text and decides whether the line is prolonged under it. The
 * result is read by MakeAtom, DrawAtoms and the distance, bound and window tests, which therefore
 * rely on CalcPoints having run after the last change. Set, the transforms and the two loaders
 * change only the definition themselves and leave the rest to the base.
 */
#include "model/elements/CKivObSizeN.h"

#include <cmath>

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObSizeN::CKivObSizeN(CKivInst* inst, CKivConfig* config)
    : CKivObSize(inst, config, OB_SIZE_N) {}

CKivObSizeN::~CKivObSizeN() = default;

double CKivObSizeN::Distance(const CKivPoint& p) const {
    // All five pieces take part even when some have zero length; MakeBound and IsInside use the
    // same list and must stay in step with it.
    const CKivAtom* pieces[] = {&lines_[0], &lines_[1], &lines_[2], &lines_[3], &lines_[4]};
    return PiecesDistance(pieces, p);
}

CKivRect CKivObSizeN::MakeBound() const {
    const CKivAtom* pieces[] = {&lines_[0], &lines_[1], &lines_[2], &lines_[3], &lines_[4]};
    return PiecesBound(pieces);
}

void CKivObSizeN::MakeAtom() {
    Clear();
    TerminalsToFill().AddTail(new CKivPoint(line_.p1));
    TerminalsToFill().AddTail(new CKivPoint(line_.p2));
    // These come from the stored line, which CalcPoints may have reversed, so the third point can
    // lie on the side of M2.
    TerminalsToFill().AddTail(new CKivPoint(lines_[0].p1));
    TerminalsToFill().AddTail(new CKivPoint(lines_[0].p2));
}

int CKivObSizeN::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    line >> line_ >> pass_;
    return CKivObSize::Xdf4Load(file);
}

int CKivObSizeN::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(line_), CKivStream(pass_)}))) return 0;
    return CKivObSize::Xdf4Save(file);
}

const char* CKivObSizeN::GetName() const { return Name(); }

int CKivObSizeN::IsInside(const CKivRect& r) const {
    const CKivAtom* pieces[] = {&lines_[0], &lines_[1], &lines_[2], &lines_[3], &lines_[4]};
    return PiecesInside(pieces, r);
}

// The arguments are copied first: they may be values of this very element (its text position,
// a terminal point), which the definition's own change would move.
void CKivObSizeN::Move(const CKivPoint& displacement) {
    const CKivPoint d(displacement);
    line_ += d;
    pass_ += d;
    pos_ += d;
    CKivObject::Move(d);
}

void CKivObSizeN::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    line_.Magnify(b, f);
    pass_.Magnify(b, f);
    pos_.Magnify(b, f);
    font_.Magnify(f);
    CKivObject::Magnify(b, f);
}

void CKivObSizeN::Roll(const CKivPoint& centre, const CKivAngle& angle) {
    const CKivPoint c(centre);
    const CKivAngle a(angle);
    // Only points are turned; type_ stays. A horizontal dimension of (0,0) to (40,0) therefore
    // shrinks to zero length after a quarter turn, because both ends then share one x.
    line_.Roll(c, a);
    pass_.Roll(c, a);
    pos_.Roll(c, a);
    font_.Roll(a);
    CKivObject::Roll(c, a);
}

void CKivObSizeN::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    line_.Mirror(l);
    pass_.Mirror(l);
    pos_.Mirror(l);
    font_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObSizeN::CloneObject(CKivConfig* target, const CKivPoint& offset,
                              CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObSizeN(GetInst(), target);
    // The copy gets its complete definition and derived lines through Set before PlaceCopy applies
    // the offset.
    copy->Set(type_, line_, pass_, pos_, str_, font_, size_, center_, pattern_, GetLayer(),
              GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObSizeN::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << line_ << pass_;
    } else {
        ar >> line_ >> pass_;
    }
    CKivObSize::Serialize(ar);
}

void CKivObSizeN::CalcPoints() {
    CKivLine dimension;
    // For M1 (0,0), M2 (40,30) and pass point (10,50), the horizontal kind gives (0,50) to
    // (40,50), length 40, and the vertical kind gives (10,0) to (10,30), length 30.
    switch (type_) {
        case SIZE_HORIZONTAL:
            dimension = CKivLine(CKivPoint(line_.p1.x, pass_.y), CKivPoint(line_.p2.x, pass_.y));
            break;
        case SIZE_VERTICAL:
            dimension = CKivLine(CKivPoint(pass_.x, line_.p1.y), CKivPoint(pass_.x, line_.p2.y));
            break;
        default:
            // The segment is shifted by the perpendicular from it to the pass point. For (0,0) to
            // (40,0) and pass point (10,15) the foot is (10,0), so the line runs from (0,15) to
            // (40,15).
            dimension = line_ + (pass_ - line_.Foot(pass_));
            break;
    }
    const CKivPoint a = dimension.p1;  // belongs to M1
    const CKivPoint b = dimension.p2;  // belongs to M2

    lines_[1] = ExtensionLine(line_.p1, a, 0.0);
    lines_[2] = ExtensionLine(line_.p2, b, 0.0);

    CKivPoint f0, f1;
    PlaceStraightText(a, b, f0, f1);

    // Reversed so that the stored line runs upwards, or left to right when level; the level
    // test allows the tolerance so that a rounding error of a turn cannot flip it.
    const bool reverse =
        a.y > b.y + KIV_EPSILON || (std::fabs(a.y - b.y) <= KIV_EPSILON && a.x >= b.x);

    // The parameters run from a (0) to b (1) whatever the value of reverse, because the unreversed
    // dimension is passed in.
    double t0 = 0.0, t1 = 0.0, m = 0.0;
    if (!ProlongParameters(dimension, f0, f1, t0, t1, m)) {
        lines_[3] = CKivLine(a, a);
        lines_[4] = CKivLine(b, b);
    } else {
        // Under the whole text, and at least overshoot past both ends.
        if (t0 > -m) t0 = -m;
        // Both ends are prolonged even if the text passes only one. With length 40, m = 0.05 and
        // text from 0.9 to 1.3, t0 becomes -0.05 and t1 stays 1.3, giving pieces 2 and 12 long.
        if (t1 - 1.0 < m) t1 = 1.0 + m;
        const CKivPoint p0 = a + (b - a) * t0;
        const CKivPoint p1 = a + (b - a) * t1;
        if (!reverse) {
            lines_[3] = CKivLine(p0, a);
            lines_[4] = CKivLine(b, p1);
        } else {
            // Each piece swaps its ends but keeps its owner. With a = (40,20), b = (0,20), t0 =
            // -0.1 and t1 = 1.1, the pieces are (40,20) to (44,20) and (-4,20) to (0,20), both
            // running left to right like the dimension line.
            lines_[3] = CKivLine(a, p0);
            lines_[4] = CKivLine(p1, b);
        }
    }
    // Reversed only now, since the pieces above are computed from a and b in measured order.
    lines_[0] = reverse ? CKivLine(b, a) : dimension;

    const int kind = size_.arrowKind;
    if (lines_[3].IsEmpty() && lines_[4].IsEmpty()) {
        // Both heads on the dimension line, pointing out to the extension lines.
        arrow1_ = CKivArrow(kind, kind);
        arrow2_ = CKivArrow();
    } else if (!reverse) {
        // Each head at the piece's end on the dimension line, pointing inwards.
        arrow1_ = CKivArrow(0, kind);
        arrow2_ = CKivArrow(kind, 0);
    } else {
        // The reversed pieces touch the dimension line at the opposite ends, lines_[3] at its
        // start and lines_[4] at its end, so the head slots swap as well.
        arrow1_ = CKivArrow(kind, 0);
        arrow2_ = CKivArrow(0, kind);
    }
}

void CKivObSizeN::DrawAtoms(KivDrawAtoms& out) const {
    for (const CKivLine& line : lines_) out.emplace_back(&line);
    const CKivPoint* arrowSize = &KivArrowSize(GetConfig());
    // arrow1_ has two meanings: both heads of the dimension line, or the one head of lines_[3].
    // This test has to match the one in CalcPoints that chose between them.
    if (lines_[3].IsEmpty() && lines_[4].IsEmpty()) {
        out.emplace_back(&lines_[0], &arrow1_, arrowSize);
    } else {
        out.emplace_back(&lines_[3], &arrow1_, arrowSize);
        out.emplace_back(&lines_[4], &arrow2_, arrowSize);
    }
    AppendTextAtom(out);
}

void CKivObSizeN::Set(int type, const CKivLine& line, const CKivPoint& pass, const CKivPoint& pos,
                      const CKivStream& str, const CKivFont& font, const CKivSize& size,
                      int center, int pattern, int layer, const CKivStream& tag) {
    line_ = line;
    pass_ = pass;
    SetCommon(type, pos, str, font, size, center, pattern, layer, tag);
    // Last, because the derived lines need the segment, the pass point and the common data
    // together.
    SetObject();
}
