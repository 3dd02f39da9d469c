/*
 * Holds what the dimensions share: reading and writing the style and text, placing the text along
 * a straight line, and working out prolongations, extension lines and hit tests. SetCommon or a
 * loader fills the definition, and the concrete class then derives its pieces and the text point
 * from it. The hit tests and the text atom use that text point, so they need the placement done
 * first.
 */
#include "model/elements/CKivObSize.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "base/KivArea.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObSize::CKivObSize(CKivInst* inst, CKivConfig* config, std::uint32_t id)
    : CKivObject(inst, config, id) {}

CKivObSize::~CKivObSize() = default;

CKivPoint CKivObSize::BasePoint() const { return pos_; }

int CKivObSize::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    // The text style comes last: its face name is the rest of the line.
    line >> type_ >> pos_ >> center_ >> pattern_ >> size_ >> font_;
    // The text has a line of its own, since the face name takes all that is left of the one
    // before.
    if (!file.GetString(line)) return 0;
    str_ = line.Get();
    return CKivObject::Xdf4Load(file);
}

int CKivObSize::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(type_), CKivStream(pos_), CKivStream(center_),
                                     CKivStream(pattern_), CKivStream(size_),
                                     CKivStream(font_)}))) {
        return 0;
    }
    if (!file.PutString(CKivStream("\t") + str_)) return 0;
    return CKivObject::Xdf4Save(file);
}

const char* CKivObSize::GetName() const { return Name(); }

void CKivObSize::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << type_ << pos_ << center_ << pattern_ << size_ << font_ << str_;
    } else {
        ar >> type_ >> pos_ >> center_ >> pattern_ >> size_ >> font_ >> str_;
    }
    CKivObject::Serialize(ar);
}

void CKivObSize::SetCommon(int type, const CKivPoint& pos, const CKivStream& str,
                           const CKivFont& font, const CKivSize& size, int center, int pattern,
                           int layer, const CKivStream& tag) {
    type_ = type;
    pos_ = pos;
    str_ = str;
    font_ = font;
    size_ = size;
    center_ = center;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    SetLayer(layer);
    SetTag(tag);
}

void CKivObSize::PlaceStraightText(const CKivPoint& a, const CKivPoint& b, CKivPoint& f0,
                                   CKivPoint& f1) {
    const CKivLine line(a, b);
    font_.basePos = 1;
    // The comparisons allow the tolerance: a line turned onto the vertical keeps a rounding
    // error in x, which must not turn its text upside down. A line without length has no
    // direction and its text reads horizontally.
    if (line.IsEmpty()) {
        font_.angle = CKivAngle();
    } else if (b.x > a.x + KIV_EPSILON || (std::fabs(b.x - a.x) <= KIV_EPSILON && b.y >= a.y)) {
        font_.angle = line.Angle();
    } else {
        // A line from (10, 0) to (0, 0) is measured from b to a, so its text stands at 0 degrees
        // and not at 180.
        font_.angle = CKivLine(b, a).Angle();
    }
    // Centring slides the anchor along the line until its foot is the middle, keeping its
    // distance from the line.
    const CKivPoint anchor = center_ != 0 ? pos_ + (line.Middle() - line.Foot(pos_)) : pos_;
    // For a line from (0, 0) to (10, 0) and a position of (2, 3), centring moves the anchor to (5,
    // 3); a textGap of 1 then puts the text point at (5, 4).
    textPoint_ = anchor + font_.angle._1ji(CKivPoint(0.0, size_.textGap));
    CKivPoint corner[4];
    font_.GetCorner(textPoint_, str_, corner);
    f0 = line.Foot(corner[0]);
    f1 = line.Foot(corner[1]);
}

int CKivObSize::ProlongParameters(const CKivLine& line, const CKivPoint& f0, const CKivPoint& f1,
                                  double& t0, double& t1, double& m) const {
    if (line.IsEmpty()) return 0;
    if (line.IsOnline(f0) && line.IsOnline(f1)) return 0;
    t0 = line.Online(f0);
    t1 = line.Online(f1);
    // The feet come in reading order, which runs against a line drawn from right to left. On a
    // line from (10, 0) to (0, 0), feet at x = -4 and x = 2 give 1.4 and 0.8, which are exchanged
    // here.
    if (t0 > t1) std::swap(t0, t1);
    m = size_.overshoot / line.Length();
    return 1;
}

CKivLine CKivObSize::ExtensionLine(const CKivPoint& m, const CKivPoint& d, double below) const {
    const double length = m.Distance(d);
    // The test for exactly 0 is needed beside the limit: with a limit of 0 a zero length would
    // pass and be divided by below.
    if (length == 0.0 || length < below) return CKivLine(m, m);
    const CKivPoint v = d - m;
    // With m at (0, 0), d at (0, 10), a pointGap of 1 and an extension of 2, the line runs from
    // (0, 1) to (0, 12).
    return CKivLine(m + v * size_.pointGap / length, d + v * size_.extension / length);
}

double CKivObSize::PiecesDistance(std::span<const CKivAtom* const> pieces,
                                  const CKivPoint& p) const {
    // Starting from the text gives a result even when there are no pieces.
    double nearest = font_.Distance(textPoint_, str_, p);
    for (const CKivAtom* piece : pieces) {
        const double d = piece->Distance(p);
        if (d < nearest) nearest = d;
    }
    return nearest;
}

CKivRect CKivObSize::PiecesBound(std::span<const CKivAtom* const> pieces) const {
    CKivRect bound = font_.GetBound(textPoint_, str_);
    for (const CKivAtom* piece : pieces) bound |= piece->GetBound();
    return bound;
}

int CKivObSize::PiecesInside(std::span<const CKivAtom* const> pieces, const CKivRect& r) const {
    // A dimension keeps no hit-test atoms, so the base answers from the bound alone.
    const int area = CKivObject::IsInside(r);
    if (area != AREA_OUTSIDE) return area;
    for (const CKivAtom* piece : pieces) {
        // A piece lying wholly within r also counts as a crossing, because the dimension as a
        // whole does not lie inside.
        if (piece->Clip(r) != AREA_OUTSIDE) return AREA_CROSS;
    }
    if (r.ClipText(textPoint_, str_, font_) != AREA_OUTSIDE) return AREA_CROSS;
    return AREA_OUTSIDE;
}

void CKivObSize::AppendTextAtom(KivDrawAtoms& out) const {
    // These are addresses of members, not of locals, so they stay valid after the return for as
    // long as the element lives.
    out.emplace_back(&textPoint_, &str_, &font_);
}
