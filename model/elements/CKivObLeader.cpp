#include "model/elements/CKivObLeader.h"

#include <cstddef>
#include <cstdint>

#include "base/CKivFile.h"
#include "base/KivArea.h"
#include "base/KivTokenReader.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObLeader::CKivObLeader(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_LEADER) {}

CKivObLeader::~CKivObLeader() { DeletePoints(); }

void CKivObLeader::DeletePoints() {
    while (points_.GetCount() > 0) delete points_.RemoveTail();
}

void CKivObLeader::Set(const CKivList<CKivPoint*>& points, const CKivAngle& angle, int deco,
                       const CKivPoint& pos, const CKivStream& text, const CKivFont& font,
                       const CKivSize& size, int pattern, int layer, const CKivStream& tag) {
    // Copied before the old points go: the caller may hand in this leader's own list.
    CKivList<CKivPoint*> copies;
    for (CKivNode* at = points.GetHeadPosition(); at != nullptr;) {
        copies.AddTail(new CKivPoint(*points.GetNext(at)));
    }
    DeletePoints();
    points_.AddTail(&copies);
    angle_ = angle;
    deco_ = deco;
    size_ = size;
    pattern_ = KivPatternModulo(GetInst(), pattern);
    pos_ = pos;
    text_ = text;
    font_ = font;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

void CKivObLeader::CalcPoints() {
    segments_.clear();
    const int n = points_.GetCount();
    // Without points there is no last point for the balloon and no place for the underline
    // among the segments; with a decoration of no known kind nothing is set off. Either way the
    // text is drawn at its position as the style stands, and nothing of an earlier geometry is
    // kept.
    if (n == 0 || (deco_ != DECO_LINE && deco_ != DECO_CIRCLE)) {
        textPoint_ = pos_;
        balloon_ = CKivCircle();
        arrow_ = CKivArrow();
        return;
    }

    segments_.reserve(static_cast<std::size_t>(deco_ == DECO_LINE ? n : n - 1));
    CKivNode* at = points_.GetHeadPosition();
    const CKivPoint* previous = points_.GetNext(at);
    while (at != nullptr) {
        const CKivPoint* next = points_.GetNext(at);
        segments_.emplace_back(*previous, *next);
        previous = next;
    }
    const CKivPoint& last = *previous;

    CKivPoint corner[4];
    if (deco_ == DECO_LINE) {
        font_.angle = angle_;
        font_.basePos = 0;
        font_.GetCorner(pos_, text_, corner);
        segments_.emplace_back(corner[0], corner[1]);
        // The text reads from left to right (upwards when the underline stands upright), so it
        // starts at whichever end of the underline comes first that way. Exact comparisons: an
        // upright underline is one whose ends have the very same x.
        const bool backwards = corner[1].x < corner[0].x ||
                               (corner[1].x == corner[0].x && corner[1].y < corner[0].y);
        if (backwards) {
            textPoint_ = corner[1];
            font_.angle = CKivAngle(corner[1], corner[0]);
        } else {
            textPoint_ = corner[0];
            font_.angle = CKivAngle(corner[0], corner[1]);
        }
        // The text stands the gap above the underline as it is read.
        textPoint_ += font_.angle._1ji(CKivPoint(0.0, size_.textGap));
        balloon_ = CKivCircle();
    } else {
        font_.GetCorner(pos_, text_, corner);
        const double radius = corner[0].Distance(corner[2]) / 2.0;
        font_.basePos = 4;
        // The balloon's centre lies one radius beyond the last point, against the text angle.
        textPoint_ = last + (angle_ + CKivAngle(180.0, 0)).Rotate() * radius;
        balloon_ = CKivCircle(textPoint_, radius);
    }
    arrow_ = segments_.empty() ? CKivArrow() : CKivArrow(size_.arrowKind, ARROW_NONE);
}

void CKivObLeader::MakeAtom() {
    Clear();
    for (CKivNode* at = points_.GetHeadPosition(); at != nullptr;) {
        TerminalsToFill().AddTail(new CKivPoint(*points_.GetNext(at)));
    }
}

CKivRect CKivObLeader::MakeBound() const {
    CKivRect bound = font_.GetBound(textPoint_, text_);
    for (const CKivLine& segment : segments_) bound |= segment.GetBound();
    if (HasBalloon()) bound |= balloon_.GetBound();
    return bound;
}

double CKivObLeader::Distance(const CKivPoint& p) const {
    double best = font_.Distance(textPoint_, text_, p);
    for (const CKivLine& segment : segments_) {
        const double d = segment.Distance(p);
        if (d < best) best = d;
    }
    if (HasBalloon()) {
        const double d = balloon_.Distance(p);
        if (d < best) best = d;
    }
    return best;
}

int CKivObLeader::IsInside(const CKivRect& r) const {
    const int area = CKivObject::IsInside(r);
    if (area != AREA_OUTSIDE) return area;
    for (const CKivLine& segment : segments_) {
        if (segment.Clip(r) != AREA_OUTSIDE) return AREA_CROSS;
    }
    if (HasBalloon() && balloon_.Clip(r) != AREA_OUTSIDE) return AREA_CROSS;
    if (r.ClipText(textPoint_, text_, font_) != AREA_OUTSIDE) return AREA_CROSS;
    return AREA_OUTSIDE;
}

// The transforms copy their arguments first: a caller may pass one of the leader's own points or
// angles.
void CKivObLeader::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);
    for (CKivNode* at = points_.GetHeadPosition(); at != nullptr;) *points_.GetNext(at) += d;
    pos_ += d;
    CKivObject::Move(d);
}

void CKivObLeader::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    for (CKivNode* at = points_.GetHeadPosition(); at != nullptr;) {
        points_.GetNext(at)->Magnify(b, f);
    }
    pos_.Magnify(b, f);
    font_.Magnify(f);
    // The direction scales as the style's does; + 0.0 keeps a level angle at 0, not -0.
    const CKivPoint d = angle_.Rotate() * f;
    angle_ = CKivAngle(d.y + 0.0, d.x + 0.0);
    CKivObject::Magnify(b, f);
}

void CKivObLeader::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    const CKivAngle turn(a);
    for (CKivNode* at = points_.GetHeadPosition(); at != nullptr;) {
        points_.GetNext(at)->Roll(c, turn);
    }
    pos_.Roll(c, turn);
    font_.Roll(turn);
    angle_ += turn;
    CKivObject::Roll(c, turn);
}

void CKivObLeader::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    for (CKivNode* at = points_.GetHeadPosition(); at != nullptr;) points_.GetNext(at)->Mirror(l);
    pos_.Mirror(l);
    font_.Mirror(l);
    angle_ = CKivAngle(2.0 * l.Angle().GetDeg(0) - angle_.GetDeg(0), 0);
    CKivObject::Mirror(l);
}

void CKivObLeader::CloneObject(CKivConfig* target, const CKivPoint& offset,
                               CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObLeader(GetInst(), target);
    copy->Set(points_, angle_, deco_, pos_, text_, font_, size_, pattern_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

int CKivObLeader::Xdf4Load(CKivFile& file) {
    DeletePoints();
    CKivStream head;
    if (!file.GetString(head)) return 0;
    int count = 0;
    head >> count >> angle_ >> deco_ >> pattern_;
    // A count from the file allocates nothing ahead: each point is taken as it is read, and a
    // file that ends early stops the loop. The points read so far go with the element.
    for (int i = 0; i < count; ++i) {
        std::string_view text;
        if (!file.GetLine(text)) return 0;
        auto* point = new CKivPoint();
        KivTokenReader(text) >> *point;
        points_.AddTail(point);
    }
    CKivStream styles;
    if (!file.GetString(styles)) return 0;
    styles >> pos_ >> size_ >> font_;
    // The file hands the line back trimmed: that is the text.
    CKivStream text;
    if (!file.GetString(text)) return 0;
    text_ = text;
    return CKivObject::Xdf4Load(file);
}

int CKivObLeader::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(points_.GetCount()), CKivStream(angle_),
                                     CKivStream(deco_), CKivStream(pattern_)}))) {
        return 0;
    }
    for (CKivNode* at = points_.GetHeadPosition(); at != nullptr;) {
        if (!file.PutString(KivXdf4Line({CKivStream(*points_.GetNext(at))}))) return 0;
    }
    if (!file.PutString(KivXdf4Line({CKivStream(pos_), CKivStream(size_), CKivStream(font_)})))
        return 0;
    if (!file.PutString(KivXdf4Line({text_}))) return 0;
    return CKivObject::Xdf4Save(file);
}

void CKivObLeader::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << std::int32_t{points_.GetCount()} << angle_ << std::int32_t{deco_}
           << std::int32_t{pattern_};
        for (CKivNode* at = points_.GetHeadPosition(); at != nullptr;) ar << *points_.GetNext(at);
        ar << pos_ << size_ << font_ << text_;
    } else {
        DeletePoints();
        std::int32_t count = 0;
        ar >> count >> angle_ >> deco_ >> pattern_;
        // Each point is read before it is kept; a record cut short throws from the archive.
        for (std::int32_t i = 0; i < count; ++i) {
            CKivPoint point;
            ar >> point;
            points_.AddTail(new CKivPoint(point));
        }
        ar >> pos_ >> size_ >> font_ >> text_;
    }
    CKivObject::Serialize(ar);
}

void CKivObLeader::DrawAtoms(KivDrawAtoms& out) const {
    for (const CKivLine& segment : segments_) out.emplace_back(&segment);
    if (HasBalloon()) out.emplace_back(&balloon_);
    if (!segments_.empty()) {
        out.emplace_back(&segments_.front(), &arrow_, &KivArrowSize(GetConfig()));
    }
    out.emplace_back(&textPoint_, &text_, &font_);
}
