#include "app/engine/view/CKivRenderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivDisplayIndex.h"
#include "app/engine/view/KivPaintBound.h"
#include "app/engine/view/KivViewDocument.h"
#include "app/engine/view/KivViewHooks.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivRect.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/CKivPattern.h"

KivCanvas::~KivCanvas() = default;

KivViewHooks::~KivViewHooks() = default;
void KivViewHooks::DrawGuides(CKivRenderer&) {}
void KivViewHooks::DrawRubber(CKivRenderer&) {}
void KivViewHooks::DrawText(CKivRenderer&, const CKivPoint&, const CKivStream&, const CKivFont&) {}
void KivViewHooks::DrawOleItem(CKivRenderer&, const CKivOleItem*, const KivPixelBox&) {}

namespace {

// A circle whose box reaches beyond this many pixels is drawn as segments.
constexpr double kArcPixelLimit = 30000.0;
// Arcs shorter than this are drawn as segments.
constexpr double kMinArcSweep = 1.0;
// The mark strokes reach this many pixels from the point.
constexpr double kMarkReach = 3.0;
constexpr int kDefaultCircleDivide = 72;
// A clipped polygon's cut edges are moved this many pixels outside the window, so that its
// outline never shows along the border.
constexpr double kPolygonMargin = 4.0;
// A pen wider than this many pixels is taken as this wide when the area it may reach is worked
// out: the layer widths of a file are outside input.
constexpr int kMaxPenSpill = 1024;
// How many elements ahead of the one drawn a repaint asks the memory for.
constexpr std::size_t kPrefetchAhead = 8;
constexpr std::size_t kCacheLine = 64;

// Asks the memory for what drawing an element of the shape reads. A plain line or circle reads
// only its own part, which starts a cache line of its own (an element's block starts on one, and
// the part the elements share is whole lines) and takes one line. A plain arc reads two lines
// of its own and its bound in the head. An element of another shape may read anything: its head
// (table, kind, layer, bound) and the start of its own part.
void Prefetch(const CKivObject* object, unsigned shape) {
    const char* at = reinterpret_cast<const char*>(object);
    const char* own = at + sizeof(CKivObject);
    __builtin_prefetch(own);
    if (shape == CKivRenderer::kPlainLine || shape == CKivRenderer::kPlainCircle ||
        shape == CKivRenderer::kOtherLayer)
        return;
    __builtin_prefetch(own + kCacheLine);
    __builtin_prefetch(at);
}
// A layer's remembered order keeps each element's shape as its mark.
static_assert(CKivRenderer::kOtherLayer < KivDisplayIndex::Marked::kUnmarked);

const CKivColor kBlack(0u);
const CKivColor kWhite(0xffffffu);

bool Finite(const CKivPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Inside the box or on its border: a point a clipping leaves as it is.
bool Within(const CKivPoint& p, const CKivRect& box) {
    return p.x >= box.p1.x && p.x <= box.p2.x && p.y >= box.p1.y && p.y <= box.p2.y;
}

// The overlap of two ordered boxes, borders included; false when they do not meet.
bool Overlap(const CKivRect& a, const CKivRect& b, CKivRect& out) {
    const double x1 = std::max(a.p1.x, b.p1.x), y1 = std::max(a.p1.y, b.p1.y);
    const double x2 = std::min(a.p2.x, b.p2.x), y2 = std::min(a.p2.y, b.p2.y);
    if (!(x1 <= x2 && y1 <= y2)) return false;
    out.p1 = CKivPoint(x1, y1);
    out.p2 = CKivPoint(x2, y2);
    return true;
}

bool Meets(const CKivRect& a, const CKivRect& b) {
    CKivRect unused;
    return Overlap(a, b, unused);
}

// Sutherland-Hodgman against one side: keep(p) says whether p lies inside, cut(p, q) gives the
// crossing of pq with the side.
template <typename Keep, typename Cut>
void ClipSide(std::vector<CKivPoint>& poly, Keep keep, Cut cut) {
    std::vector<CKivPoint> out;
    out.reserve(poly.size() + 4);
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CKivPoint& p = poly[i];
        const CKivPoint& q = poly[(i + 1) % poly.size()];
        const bool pin = keep(p), qin = keep(q);
        if (pin) out.push_back(p);
        if (pin != qin) out.push_back(cut(p, q));
    }
    poly.swap(out);
}

void ClipPolygon(std::vector<CKivPoint>& poly, const CKivRect& r) {
    const auto atX = [](const CKivPoint& p, const CKivPoint& q, double x) {
        return CKivPoint(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x));
    };
    const auto atY = [](const CKivPoint& p, const CKivPoint& q, double y) {
        return CKivPoint(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y);
    };
    ClipSide(poly, [&](const CKivPoint& p) { return p.x >= r.p1.x; },
             [&](const CKivPoint& p, const CKivPoint& q) { return atX(p, q, r.p1.x); });
    if (poly.empty()) return;
    ClipSide(poly, [&](const CKivPoint& p) { return p.x <= r.p2.x; },
             [&](const CKivPoint& p, const CKivPoint& q) { return atX(p, q, r.p2.x); });
    if (poly.empty()) return;
    ClipSide(poly, [&](const CKivPoint& p) { return p.y >= r.p1.y; },
             [&](const CKivPoint& p, const CKivPoint& q) { return atY(p, q, r.p1.y); });
    if (poly.empty()) return;
    ClipSide(poly, [&](const CKivPoint& p) { return p.y <= r.p2.y; },
             [&](const CKivPoint& p, const CKivPoint& q) { return atY(p, q, r.p2.y); });
}

void DeleteAll(CKivList<CKivPoint*>& points) {
    while (points.GetCount() > 0) delete points.RemoveTail();
}

}  // namespace

CKivRenderer::CKivRenderer(CKivViewState& view, const CKivInst& inst) : view_(view), inst_(inst) {}

CKivRenderer::~CKivRenderer() { DetachCanvas(); }

void CKivRenderer::AttachCanvas(KivCanvas* canvas) {
    DetachCanvas();
    canvas_ = canvas;
    if (canvas_ == nullptr) return;
    // A canvas kept between paints (the window's back buffer) may hold what the last user left.
    pen_ = PenState();
    brush_ = kWhite;
    rop_ = KIV_ROP_COPY;
    canvas_->SetPen(pen_.style, pen_.width, pen_.color);
    canvas_->SetBrush(brush_);
    canvas_->SetRasterOp(rop_);
}

void CKivRenderer::DetachCanvas() {
    if (canvas_ == nullptr) return;
    RestorePen();
    RestoreBrush();
    canvas_ = nullptr;
}

// --- Drawing state ---------------------------------------------------------------------------

void CKivRenderer::ApplyPen(const PenState& pen) {
    ++penChanges_;
    const bool same = pen.style == pen_.style && pen.width == pen_.width && pen.color == pen_.color;
    pen_ = pen;
    if (!same && canvas_ != nullptr) canvas_->SetPen(pen.style, pen.width, pen.color);
}

void CKivRenderer::ApplyBrush(const CKivColor& color) {
    const bool same = color == brush_;
    brush_ = color;
    if (!same && canvas_ != nullptr) canvas_->SetBrush(color);
}

void CKivRenderer::SetDrawColor(const CKivColor& color) {
    color_ = color;
    ++penChanges_;
    if (!brushCreated_) {
        previousBrush_ = brush_;
        brushCreated_ = true;
    }
    ApplyBrush(color);
    if (canvas_ != nullptr) canvas_->SetTextColor(color);
}

void CKivRenderer::SetDrawPen(int pattern, int width) {
    penWidth_ = width;
    if (!penCreated_) {
        previousPen_ = pen_;
        penCreated_ = true;
    }
    if (pattern != 0 && inst_.Mode.Speed == 1) {
        ApplyPen({KivPenStyle::Dot, width, color_});
        patternIndex_ = 0;
        dashes_.clear();
        loadedPattern_ = -1;
        return;
    }
    const int count = inst_.Pattern.GetCount();
    // A drawing read from a file keeps its numbers as read: any int, negative ones included.
    patternIndex_ = count > 0 ? ((pattern % count) + count) % count : 0;
    ApplyPen({KivPenStyle::Solid, width, color_});
    LoadPattern(patternIndex_);
}

void CKivRenderer::RestartPattern() {
    dashIndex_ = 0;
    dashRemainder_ = dashes_.size() > 1 ? dashes_[0] / 2.0 : 0.0;
}

void CKivRenderer::LoadPattern(int pattern) {
    // The elements of a layer mostly share one pattern: its lengths are read once while the
    // layer is drawn, and each element only starts the walk afresh.
    if (keepPattern_ && pattern == loadedPattern_) {
        RestartPattern();
        return;
    }
    dashIndex_ = 0;
    loadedPattern_ = keepPattern_ ? pattern : -1;
    dashes_.clear();
    dashRemainder_ = 0.0;
    dashPeriod_ = 0.0;
    const CKivPattern* entry = inst_.Pattern.GetEntry(pattern);
    if (entry == nullptr) return;
    // Every length is kept, however many the profile gives. A pattern that cannot be walked
    // (a negative length, or none above 0) is drawn solid: its walk would never move on.
    for (int i = 0; i < entry->GetRepeat(); ++i) {
        const double length = entry->GetBits(i);
        if (!std::isfinite(length) || length < 0.0) {
            dashes_.clear();
            return;
        }
        dashes_.push_back(length);
        dashPeriod_ += length;
    }
    if (!(dashPeriod_ > 0.0) || !std::isfinite(dashPeriod_)) {
        dashes_.clear();
        dashPeriod_ = 0.0;
        return;
    }
    if (dashes_.size() > 1) dashRemainder_ = dashes_[0] / 2.0;
}

void CKivRenderer::RestorePen() {
    if (!penCreated_) return;
    penCreated_ = false;
    ApplyPen(previousPen_);
}

void CKivRenderer::RestoreBrush() {
    if (!brushCreated_) return;
    brushCreated_ = false;
    ApplyBrush(previousBrush_);
}

int CKivRenderer::SetDrawMode(int rop) {
    const int previous = rop_;
    rop_ = rop;
    if (canvas_ != nullptr) canvas_->SetRasterOp(rop);
    return previous;
}

bool CKivRenderer::Patterned() const {
    return patternIndex_ != 0 && inst_.Mode.Speed != 1 && dashes_.size() >= 2;
}

bool CKivRenderer::PatternBelowPixel() const {
    return view_.UnitsToPixels(dashPeriod_) < 1.0;
}

void CKivRenderer::AdvanceDash() {
    dashIndex_ = (dashIndex_ + 1) % static_cast<int>(dashes_.size());
}

void CKivRenderer::SkipPattern(double length) {
    // A whole period brings the walk back to where it was.
    if (length > dashPeriod_) length = std::fmod(length, dashPeriod_);
    while (dashRemainder_ < length) {
        length -= dashRemainder_;
        AdvanceDash();
        dashRemainder_ = dashes_[static_cast<std::size_t>(dashIndex_)];
    }
    if (dashRemainder_ > length) {
        dashRemainder_ -= length;
    } else {
        AdvanceDash();
        dashRemainder_ = dashes_[static_cast<std::size_t>(dashIndex_)];
    }
}

// --- Lines -----------------------------------------------------------------------------------

CKivPoint CKivRenderer::ScreenOfView(const CKivPoint& p) const { return view_.DrawingToScreen(p); }

void CKivRenderer::PixelSegment(KivPixel from, KivPixel to) {
    if (canvas_ == nullptr) return;
    if (from != to) canvas_->Line(from, to);
    // The canvas leaves out the last pixel; in exclusive or it stays out, so that a second
    // drawing takes the first away exactly.
    if (rop_ != KIV_ROP_XOR) canvas_->Pixel(to, color_);
}

void CKivRenderer::DrawSegmentPixels(const CKivPoint& p1, const CKivPoint& p2) {
    PixelSegment(ToPixel(p1), ToPixel(p2));
}

void CKivRenderer::DrawPatternLine(const CKivLine& line) {
    if (!Patterned()) {
        DrawSegmentPixels(line.p1, line.p2);
        return;
    }
    double remaining = line.Length();
    if (!std::isfinite(remaining)) return;  // no walk could end; DrawLine never passes one
    // Dashes below a pixel would only be noise (and millions of them on a long line): the line
    // is drawn whole and the walk moves on as if it had been walked.
    if (PatternBelowPixel()) {
        DrawSegmentPixels(line.p1, line.p2);
        SkipPattern(remaining);
        return;
    }
    CKivPoint current = line.p1;
    const CKivPoint& end = line.p2;
    while (dashRemainder_ < remaining) {
        const CKivPoint next = current + (end - current) * (dashRemainder_ / remaining);
        if (dashIndex_ % 2 == 0) DrawSegmentPixels(current, next);
        AdvanceDash();
        remaining -= dashRemainder_;
        dashRemainder_ = dashes_[static_cast<std::size_t>(dashIndex_)];
        current = next;
    }
    if (dashIndex_ % 2 == 0) DrawSegmentPixels(current, end);
    if (dashRemainder_ > remaining) {
        dashRemainder_ -= remaining;
    } else {
        AdvanceDash();
        dashRemainder_ = dashes_[static_cast<std::size_t>(dashIndex_)];
    }
}

void CKivRenderer::DrawLine(const CKivLine& line) {
    if (line.IsEmpty() || !Finite(line.p1) || !Finite(line.p2)) return;
    // A line wholly in sight, the common case, is its own visible part.
    const CKivRect& sight = view_.GetVisibleRect();
    if (Within(line.p1, sight) && Within(line.p2, sight)) {
        DrawPatternLine(line);
        return;
    }
    CKivLine visible;
    if (sight.ClipLine(line, visible)) DrawPatternLine(visible);
}

void CKivRenderer::DrawPolyline(const CKivList<CKivPoint*>& points) {
    const CKivRect& visible = view_.GetVisibleRect();
    CKivNode* position = points.GetHeadPosition();
    if (position == nullptr) return;
    const CKivPoint* previous = points.GetNext(position);
    while (position != nullptr) {
        const CKivPoint* next = points.GetNext(position);
        CKivLine piece;
        if (Finite(*previous) && Finite(*next) &&
            visible.ClipLine(CKivLine(*previous, *next), piece))
            DrawSegmentPixels(piece.p1, piece.p2);
        previous = next;
    }
}

void CKivRenderer::DrawPolygon(const CKivList<CKivPoint*>& points) {
    if (canvas_ == nullptr) return;
    const CKivRect& visible = view_.GetVisibleRect();
    std::vector<CKivPoint> poly;
    bool seen = false;
    for (CKivNode* position = points.GetHeadPosition(); position;) {
        const CKivPoint* p = points.GetNext(position);
        if (!Finite(*p)) return;
        poly.push_back(*p);
        seen = seen || visible.IsInside(*p);
    }
    if (!seen) return;
    // Vertices far outside (a feedback arrow on a line running to 1e10) are cut off in double
    // precision, just outside the window, before they become pixels.
    const double margin = view_.PixelsToUnits(kPolygonMargin);
    ClipPolygon(poly, CKivRect(visible.p1 - margin, visible.p2 + margin));
    if (poly.size() < 2) return;
    std::vector<KivPixel> pixels;
    pixels.reserve(poly.size());
    for (const CKivPoint& p : poly) pixels.push_back(ToPixel(p));
    canvas_->Polygon(pixels.data(), static_cast<int>(pixels.size()));
}

void CKivRenderer::DrawArrowHeads(const CKivLine& line, const CKivArrow& arrow,
                                  const CKivPoint& size) {
    if (!arrow.IsExist() || line.IsEmpty()) return;
    for (int atEnd = 0; atEnd <= 1; ++atEnd) {
        CKivList<CKivPoint*> points;
        const int how = arrow.MakeFigure(points, line, atEnd, size);
        if (how == ARROW_DRAW_OPEN)
            DrawPolyline(points);
        else if (how == ARROW_DRAW_FILLED)
            DrawPolygon(points);
        DeleteAll(points);
    }
}

// --- Circles and arcs ------------------------------------------------------------------------

void CKivRenderer::DrawCircle(const CKivCircle& circle) {
    if (!Finite(circle.centre) || !std::isfinite(circle.radius)) return;
    if (!Patterned()) {
        // A solid circle wholly in sight, the common case, goes to the canvas as the walk of
        // the whole circle below would pass it on, without the clipping and the arc between.
        const CKivPoint reach(circle.radius, circle.radius);
        if (InSight(CKivRect(circle.centre - reach, circle.centre + reach))) {
            if (canvas_ != nullptr) CircleFigure(circle);
            return;
        }
    }
    CKivArc pieces[4];
    const int n = view_.GetVisibleRect().ClipCircle(circle, pieces);
    if (n < 0) {
        WalkArc(circle, 0.0, 360.0);
        return;
    }
    for (int i = 0; i < n; ++i) DrawPatternArc(pieces[i]);
}

void CKivRenderer::DrawArc(const CKivArc& arc, const KnownArc* known) {
    if (arc.start == arc.end) return;
    if (!Finite(arc.circle.centre) || !std::isfinite(arc.circle.radius)) return;
    // An arc wholly in sight, the common case, is drawn from its ends and bound worked out once;
    // the clipping below would work the bound out again, and the drawing both again.
    if (!Patterned()) {
        const CKivPoint sp = known != nullptr ? known->start : arc.SP();
        const CKivPoint ep = known != nullptr ? known->end : arc.EP();
        const CKivRect bound = known != nullptr ? known->bound : arc.BoundFrom(sp, ep);
        if (InSight(bound)) {
            if (canvas_ != nullptr) ArcFigure(arc, arc.Sweep(), sp, ep, &bound);
            return;
        }
    }
    CKivArc pieces[5];
    const int n = view_.GetVisibleRect().ClipArc(arc, pieces);
    if (n < 0) {
        DrawPatternArc(arc);
        return;
    }
    for (int i = 0; i < n; ++i) DrawPatternArc(pieces[i]);
}

void CKivRenderer::DrawPatternArc(const CKivArc& arc) {
    WalkArc(arc.circle, arc.start.GetDeg(0), arc.Sweep());
}

void CKivRenderer::DrawArcPiece(const CKivArc& arc) {
    ArcPiece(arc.circle, arc.start.GetDeg(0), arc.Sweep());
}

void CKivRenderer::WalkArc(const CKivCircle& circle, double start, double sweep) {
    if (!Patterned()) {
        ArcPiece(circle, start, sweep);
        return;
    }
    double remaining = std::fabs(circle.radius) * sweep * CKivAngle::kRadiansPerDegree;
    if (!std::isfinite(remaining)) return;
    if (!(remaining > 0.0) || PatternBelowPixel()) {
        ArcPiece(circle, start, sweep);
        if (remaining > 0.0) SkipPattern(remaining);
        return;
    }
    double angle = start;
    double left = sweep;  // degrees from angle to the arc's end
    while (dashRemainder_ < remaining) {
        const double step = left * dashRemainder_ / remaining;
        if (dashIndex_ % 2 == 0) ArcPiece(circle, angle, step);
        AdvanceDash();
        remaining -= dashRemainder_;
        dashRemainder_ = dashes_[static_cast<std::size_t>(dashIndex_)];
        angle += step;
        left -= step;
    }
    if (dashIndex_ % 2 == 0) ArcPiece(circle, angle, left);
    if (dashRemainder_ > remaining) {
        dashRemainder_ -= remaining;
    } else {
        AdvanceDash();
        dashRemainder_ = dashes_[static_cast<std::size_t>(dashIndex_)];
    }
}

void CKivRenderer::ArcPiece(const CKivCircle& circle, double start, double sweep) {
    if (canvas_ == nullptr) return;
    if (start == 0.0 && sweep >= 360.0) {
        // A whole circle from 0 degrees, as every circle in sight is drawn: its start needs no
        // sine and its angles no reducing, and the end is the start.
        CircleFigure(circle);
        return;
    }
    const CKivArc arc(circle, CKivAngle(start, 0), CKivAngle(start + sweep, 0));
    ArcFigure(arc, sweep, arc.SP(), sweep >= 360.0 ? arc.SP() : arc.EP(), nullptr);
}

CKivRenderer::ScreenSquare CKivRenderer::CarrierSquare(const CKivCircle& circle) const {
    const double r = std::fabs(circle.radius);
    return {Screen(circle.centre + CKivPoint(-r, r)), Screen(circle.centre + CKivPoint(r, -r))};
}

KivPixelBox CKivRenderer::ScreenSquare::Box() const {
    return {Round(topLeft.x), Round(topLeft.y), Round(bottomRight.x) + 1,
            Round(bottomRight.y) + 1};
}

bool CKivRenderer::InSight(const CKivRect& bound) const {
    const CKivRect& sight = view_.GetVisibleRect();
    // The exact test first, in line; the one with the tolerance decides the rest.
    return (Within(bound.p1, sight) && Within(bound.p2, sight)) || (bound & sight) == bound;
}

void CKivRenderer::CircleFigure(const CKivCircle& circle) {
    const KivPixel sp = ToPixel(circle.centre + CKivPoint(circle.radius, 0.0));
    canvas_->Arc(CarrierSquare(circle).Box(), sp, sp);
}

void CKivRenderer::ArcFigure(const CKivArc& arc, double sweep, const CKivPoint& start,
                             const CKivPoint& end, const CKivRect* bound) {
    const ScreenSquare square = CarrierSquare(arc.circle);
    const KivPixelBox box = square.Box();
    const KivPixel sp = ToPixel(start), ep = ToPixel(end);
    // Angles equal within the tolerance are the whole circle when the piece goes round, and a
    // piece too short to have an extent of its own (a dash of no length) when it does not.
    const bool closed = sweep >= 360.0 || arc.start == arc.end;
    if (closed && sweep > 180.0) {
        canvas_->Arc(box, sp, sp);
        return;
    }
    if (closed) {
        PixelSegment(sp, ep);
        return;
    }
    const CKivRect own = bound != nullptr ? *bound : arc.BoundFrom(start, end);
    const KivPixel a = ToPixel(own.p1), b = ToPixel(own.p2);
    if (std::abs(b.x - a.x) < 2 || std::abs(b.y - a.y) < 2) {
        PixelSegment(sp, ep);
        return;
    }
    const CKivPoint& topLeft = square.topLeft;
    const CKivPoint& bottomRight = square.bottomRight;
    const bool huge =
        std::fabs(topLeft.x) > kArcPixelLimit || std::fabs(topLeft.y) > kArcPixelLimit ||
        std::fabs(bottomRight.x) > kArcPixelLimit || std::fabs(bottomRight.y) > kArcPixelLimit;
    if (huge || sweep < kMinArcSweep || !canvas_->Arc(box, sp, ep)) ArcBySegments(arc);
}

void CKivRenderer::ArcBySegments(const CKivArc& arc) {
    int divide = inst_.Tool.CircleDivide;
    if (divide < 1 || divide > CKivInstTool::kMaxCircleDivide) divide = kDefaultCircleDivide;
    CKivList<CKivAtom*> pieces;
    arc.Make(divide, pieces);
    while (pieces.GetCount() > 0) {
        CKivAtom* piece = pieces.RemoveHead();
        if (piece->GetID() == ATOM_LINE) {
            const auto* line = static_cast<const CKivLine*>(piece);
            DrawSegmentPixels(line->p1, line->p2);
        }
        delete piece;
    }
}

// --- Marks, boxes, items ---------------------------------------------------------------------

void CKivRenderer::DrawMark(const CKivPoint& point, int type) {
    if (canvas_ == nullptr || !Finite(point) || !view_.GetVisibleRect().IsInside(point)) return;
    const CKivPoint p = view_.DrawingToScreen(point);
    const double x = p.x, y = p.y, d = kMarkReach;
    const auto at = [](double px, double py) { return KivPixel{Round(px), Round(py)}; };
    switch (type) {
        case 0:
            PixelSegment(at(x - d, y - d), at(x + d, y + d));
            PixelSegment(at(x - d, y + d), at(x + d, y - d));
            break;
        case 1:
            PixelSegment(at(x, y - d), at(x, y + d));
            PixelSegment(at(x - d, y), at(x + d, y));
            break;
        case 2:
            canvas_->Ellipse({Round(x - d), Round(y - d), Round(x + d + 1), Round(y + d + 1)});
            break;
        case 3:
            for (double ring : {2.0, 4.0}) {
                const KivPixelBox box{Round(x - ring), Round(y - ring), Round(x + ring + 1),
                                      Round(y + ring + 1)};
                const KivPixel start{box.right, (box.top + box.bottom) / 2};
                canvas_->Arc(box, start, start);
            }
            break;
        default:
            break;
    }
}

void CKivRenderer::FillRect(const CKivRect& rect) {
    if (canvas_ == nullptr) return;
    const CKivRect ordered(rect.p1, rect.p2);
    CKivRect seen;
    if (!Finite(rect.p1) || !Finite(rect.p2) ||
        !Overlap(ordered, view_.GetVisibleRect(), seen))
        return;
    const KivPixel a = ToPixel(seen.p1), b = ToPixel(seen.p2);
    // A repaint of a part of the window fills only that part: the sides beyond it are drawn a
    // pixel outside it, so that the pen's outline falls where no pixel of the part lies and the
    // part comes out as a fill of the whole rectangle leaves it.
    const KivPixelBox clip = canvas_->ClipBox();
    const KivPixelBox box = {std::max(std::min(a.x, b.x), clip.left - 1),
                             std::max(std::min(a.y, b.y), clip.top - 1),
                             std::min(std::max(a.x, b.x) + 1, clip.right + 1),
                             std::min(std::max(a.y, b.y) + 1, clip.bottom + 1)};
    if (box.left < clip.right && clip.left < box.right && box.top < clip.bottom &&
        clip.top < box.bottom)
        canvas_->Rectangle(box);
}

void CKivRenderer::DrawRectOutline(const CKivRect& rect) {
    if (!Finite(rect.p1) || !Finite(rect.p2)) return;
    const CKivRect& visible = view_.GetVisibleRect();
    const CKivLine edges[4] = {{rect.P1(), rect.P12()},
                               {rect.P12(), rect.P2()},
                               {rect.P2(), rect.P21()},
                               {rect.P21(), rect.P1()}};
    for (const CKivLine& edge : edges) {
        CKivLine piece;
        if (visible.ClipLine(edge, piece)) DrawPatternLine(piece);
    }
}

void CKivRenderer::DrawOleItem(const CKivOleItem* item, const CKivRect& frame) {
    if (canvas_ == nullptr || hooks_ == nullptr || item == nullptr) return;
    const KivPixel a = ToPixel(frame.P1()), b = ToPixel(frame.P2());
    hooks_->DrawOleItem(*this, item, {a.x, b.y, b.x, a.y});
}

// --- Atoms -----------------------------------------------------------------------------------

void CKivRenderer::DrawAtom(const CKivDrawAtom& atom) {
    switch (atom.GetKind()) {
        case DRAW_LINE:
            if (atom.GetLine()) DrawLine(*atom.GetLine());
            break;
        case DRAW_ARROW:
            if (atom.GetLine() && atom.GetArrow() && atom.GetArrowSize())
                DrawArrowHeads(*atom.GetLine(), *atom.GetArrow(), *atom.GetArrowSize());
            break;
        case DRAW_CIRCLE:
            if (atom.GetCircle()) DrawCircle(*atom.GetCircle());
            break;
        case DRAW_ARC:
            if (atom.GetArc()) DrawArc(*atom.GetArc());
            break;
        case DRAW_TEXT:
            if (hooks_ && atom.GetPosition() && atom.GetText() && atom.GetFont())
                hooks_->DrawText(*this, *atom.GetPosition(), *atom.GetText(), *atom.GetFont());
            break;
        case DRAW_MARK:
            if (atom.GetPosition() && atom.GetMarkType())
                DrawMark(*atom.GetPosition(), *atom.GetMarkType());
            break;
        case DRAW_OLE:
            if (atom.GetRect()) DrawOleItem(atom.GetOleItem(), *atom.GetRect());
            break;
        case DRAW_RECT:
            if (atom.GetRect()) DrawRectOutline(*atom.GetRect());
            break;
    }
}

void CKivRenderer::DrawObject(const CKivObject* object) {
    if (object == nullptr) return;
    DrawShape(object, ShapeOf(object));
}

unsigned CKivRenderer::ShapeOf(const CKivObject* object) {
    // Only the classes themselves qualify, not classes built on them, whose atoms may differ;
    // the kind is asked first, as its test costs less than the test of the class.
    const std::uint32_t kind = object->GetId();
    if (kind == OB_LINE && typeid(*object) == typeid(CKivObLine)) return kPlainLine;
    if (kind == OB_CIRCLE && typeid(*object) == typeid(CKivObCircle)) return kPlainCircle;
    if (kind == OB_ARC && typeid(*object) == typeid(CKivObArc)) return kPlainArc;
    return kAnyShape;
}

int CKivRenderer::PatternOf(const CKivObject* object, unsigned shape) {
    // Asked of the class itself, the pattern is read without a call through the element's table.
    switch (shape) {
        case kPlainLine: return static_cast<const CKivObLine*>(object)->CKivObLine::GetPattern();
        case kPlainCircle:
            return static_cast<const CKivObCircle*>(object)->CKivObCircle::GetPattern();
        case kPlainArc: return static_cast<const CKivObArc*>(object)->CKivObArc::GetPattern();
        default: return object->GetPattern();
    }
}

void CKivRenderer::DrawShape(const CKivObject* object, unsigned shape) {
    // Plain lines, circles and arcs, most of any large drawing, are drawn straight from their
    // shapes as their single atom would be: making and deleting the atoms would cost a repaint
    // of a million of them more than their drawing.
    KivDrawingUnits units(view_);
    if (shape == kPlainCircle) {
        DrawCircle(static_cast<const CKivObCircle*>(object)->GetCircle());
        return;
    }
    if (shape == kPlainLine) {
        const auto* line = static_cast<const CKivObLine*>(object);
        if (!line->GetArrow().IsExist()) {
            DrawLine(line->GetLine());
            return;
        }
    } else if (shape == kPlainArc) {
        const auto* arc = static_cast<const CKivObArc*>(object);
        if (!arc->GetArrow().IsExist()) {
            // Its cached bound is its arc's: a plain arc's bound is nothing but that.
            const KnownArc known{arc->GetBound(), arc->GetStartPoint(), arc->GetEndPoint()};
            DrawArc(arc->GetArc(), &known);
            return;
        }
    }
    // The atoms go to the end of the one buffer of the renderer and are taken off again: a
    // drawing hook that draws an element meanwhile adds its own after them.
    const std::size_t first = drawAtoms_.size();
    object->DrawAtoms(drawAtoms_);
    for (std::size_t i = first; i < drawAtoms_.size(); ++i) {
        const CKivDrawAtom atom = drawAtoms_[i];  // the buffer may move while it is drawn
        DrawAtom(atom);
    }
    drawAtoms_.erase(drawAtoms_.begin() + static_cast<std::ptrdiff_t>(first), drawAtoms_.end());
}

// --- Composite drawing -----------------------------------------------------------------------

void CKivRenderer::DrawElement(const CKivObject* object, int layerWidth) {
    SetDrawPen(object->GetPattern(), layerWidth);
    DrawObject(object);
    RestorePen();
}

void CKivRenderer::DrawLayerElements(int number, const CKivRect& area) {
    const KivViewDocument& document = *view_.GetDocument();
    const CKivConfig& drawing = document.GetDrawing();
    const CKivLayer* layer = drawing.Layer.GetAt(number);
    KivDisplayIndex& index = document.GetDisplayIndex();
    const bool whole = KivDisplayIndex::TakesInAll(drawing, area);
    std::vector<KivDisplayIndex::Marked>* remembered =
        whole ? index.Remembered(drawing, number) : nullptr;
    layerHits_.clear();
    if (!whole) index.Query(drawing, number, area, layerHits_);
    const CKivList<CKivObject*>* list = layer->GetObjectList();
    if (remembered != nullptr ? remembered->empty()
                              : whole ? list->GetCount() == 0 : layerHits_.empty())
        return;

    // One units bracket, one pen and one loaded pattern for the whole layer: each element only
    // sets up what differs from the one before, and the pen in force before goes back at the end.
    KivDrawingUnits units(view_);
    keepPattern_ = true;
    // Inside the bracket the transform stays as it is until the layer is done.
    const double scale = view_.GetScale();
    if (std::isfinite(scale)) {
        const CKivPoint origin = view_.DrawingToScreen(CKivPoint(0.0, 0.0));
        screenScale_ = scale;
        screenX_ = origin.x;
        screenY_ = origin.y;
        screenTaken_ = std::isfinite(origin.x) && std::isfinite(origin.y);
    }
    const int width = layer->GetWidth();
    // Neighbours mostly share their pattern: while nothing else touched the pen or the colour
    // since the last element's setup, the same pattern only starts its walk afresh.
    int setPattern = 0;
    unsigned setChanges = penChanges_ - 1;
    const auto draw = [&](const CKivObject* object, unsigned shape) {
        const int pattern = PatternOf(object, shape);
        if (pattern == setPattern && penChanges_ == setChanges) {
            RestartPattern();
        } else {
            SetDrawPen(pattern, width);
            setPattern = pattern;
            setChanges = penChanges_;
        }
        DrawShape(object, shape);
    };
    if (remembered != nullptr) {
        // An order remembered with each element's shape: the elements of the display list as it
        // stands, so only what drawing a shape of that class reads is fetched.
        const std::size_t count = remembered->size();
        KivDisplayIndex::Marked* marked = remembered->data();
        for (std::size_t i = 0; i < count; ++i) {
            // The elements lie all over memory: the next ones are fetched while this one is drawn.
            if (i + kPrefetchAhead < count)
                Prefetch(marked[i + kPrefetchAhead].Object(), marked[i + kPrefetchAhead].Mark());
            unsigned shape = marked[i].Mark();
            if (shape == KivDisplayIndex::Marked::kUnmarked) {
                // Put on display since the order was walked: learnt once, kept for the next.
                const CKivObject* object = marked[i].Object();
                shape = object->GetLayer() == number ? ShapeOf(object) : kOtherLayer;
                marked[i] = KivDisplayIndex::Marked(object, shape);
            }
            if (shape != kOtherLayer) draw(marked[i].Object(), shape);
        }
    } else if (whole) {
        // The first picture of the whole drawing walks the list, drawing as it goes, and leaves
        // its order and each element's shape with the index for the next.
        std::vector<KivDisplayIndex::Marked> order;
        order.reserve(static_cast<std::size_t>(list->GetCount()));
        for (CKivNode* position = list->GetHeadPosition(); position;) {
            const CKivObject* object = list->GetNext(position);
            if (position != nullptr) Prefetch(list->GetAt(position), kAnyShape);
            const unsigned shape = object->GetLayer() == number ? ShapeOf(object) : kOtherLayer;
            order.emplace_back(object, shape);
            if (shape != kOtherLayer) draw(object, shape);
        }
        index.Remember(drawing, number, order);
    } else {
        const std::size_t count = layerHits_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kPrefetchAhead < count) Prefetch(layerHits_[i + kPrefetchAhead], kAnyShape);
            const CKivObject* object = layerHits_[i];
            if (object->GetLayer() == number) draw(object, ShapeOf(object));
        }
    }
    keepPattern_ = false;
    loadedPattern_ = -1;
    screenTaken_ = false;
    RestorePen();
}

void CKivRenderer::DrawDocument(const CKivRect* clip) {
    const KivViewDocument* document = view_.GetDocument();
    if (canvas_ == nullptr || document == nullptr) return;
    const CKivConfig& drawing = document->GetDrawing();
    const bool mono = clip == nullptr && drawing.Print.PrintMono == 1;
    // Printing gives no clip box: the view's own visible rectangle stands for it.
    const CKivRect area = clip != nullptr ? CKivRect(clip->p1, clip->p2) : view_.GetVisibleRect();
    for (int number = 0; number < drawing.Layer.GetCount(); ++number) {
        if (!view_.IsLayerDisplayed(number)) continue;
        SetDrawColor(mono ? kBlack : drawing.Layer.GetAt(number)->GetColor());
        DrawLayerElements(number, area);
        RestoreBrush();
    }
    // The selection on top, whether its layers are shown or not.
    SetDrawColor(inst_.Color.Select);
    const CKivList<CKivObject*>& selection = document->GetSelectionList();
    for (CKivNode* position = selection.GetHeadPosition(); position;) {
        const CKivObject* object = selection.GetNext(position);
        CKivRect painted;
        if (!KivPaintBound(*object, painted) || !Meets(painted, area)) continue;
        const CKivLayer* layer = drawing.Layer.GetAt(object->GetLayer());
        DrawElement(object, layer != nullptr ? layer->GetWidth() : 0);
    }
    RestoreBrush();
}

int CKivRenderer::SpillPixels(int layer) const {
    const KivViewDocument* document = view_.GetDocument();
    const CKivCfLayer* layers = document != nullptr ? &document->GetDrawing().Layer : nullptr;
    int width = 0;
    if (layers != nullptr && layer >= 0) {
        if (const CKivLayer* l = layers->GetAt(layer)) width = l->GetWidth();
    } else if (layers != nullptr) {
        for (int i = 0; i < layers->GetCount(); ++i)
            width = std::max(width, layers->GetAt(i)->GetWidth());
    }
    // A width read from a file is any int: held to what a pen can be.
    return kPaintSpillPixels + std::clamp(width, 0, kMaxPenSpill);
}

bool CKivRenderer::DamageBox(const CKivObject* object, KivPixelBox& box) const {
    CKivRect painted;
    if (object == nullptr || !KivPaintBound(*object, painted)) return false;
    if (view_.IsPreview()) {
        const double ps = view_.GetPrintScale();
        painted = CKivRect(painted.p1 * ps, painted.p2 * ps);
    }
    const CKivPoint a = view_.DrawingToScreen(painted.p1), b = view_.DrawingToScreen(painted.p2);
    // What its layer's pen and its marks reach beyond the paint bound (an element on no layer
    // is given the widest pen).
    const double spill = SpillPixels(object->GetLayer());
    const double width = view_.GetClientSize().x, height = view_.GetClientSize().y;
    const double left = std::max(std::min(a.x, b.x) - spill, 0.0);
    const double top = std::max(std::min(a.y, b.y) - spill, 0.0);
    const double right = std::min(std::max(a.x, b.x) + spill + 1.0, width);
    const double bottom = std::min(std::max(a.y, b.y) + spill + 1.0, height);
    if (!(left < right && top < bottom)) return false;
    box = {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
           static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))};
    return true;
}

void CKivRenderer::DrawFeedback() {
    if (canvas_ != nullptr && hooks_ != nullptr) hooks_->DrawRubber(*this);
}

void CKivRenderer::DrawAxes() {
    const KivViewDocument* document = view_.GetDocument();
    if (canvas_ == nullptr || document == nullptr || view_.IsPreview()) return;
    const CKivConfig& drawing = document->GetDrawing();
    const CKivPoint reach = drawing.Paper.PaperSize.Abs() * CKivScreen::kDeskReach;
    const CKivPoint o = drawing.Grid.Origin;
    SetDrawColor(inst_.Color.Original);
    SetDrawPen(1, 0);
    DrawLine(CKivLine(CKivPoint(-reach.x, o.y), CKivPoint(reach.x, o.y)));
    DrawLine(CKivLine(CKivPoint(o.x, -reach.y), CKivPoint(o.x, reach.y)));
    RestorePen();
    RestoreBrush();
}

void CKivRenderer::DrawReferenceMark() {
    const KivViewDocument* document = view_.GetDocument();
    if (canvas_ == nullptr || document == nullptr || view_.IsPreview()) return;
    const int previous = SetDrawMode(KIV_ROP_XOR);
    SetDrawColor(inst_.Color.Reference.Xor(inst_.Color.Paper));
    SetDrawPen(0, 0);
    {
        KivDrawingUnits units(view_);
        DrawMark(document->GetReferencePoint(), 0);
    }
    RestorePen();
    RestoreBrush();
    SetDrawMode(previous);
}

void CKivRenderer::Repaint() {
    RepaintPicture();
    DrawMarks();
    DrawFeedback();
}

void CKivRenderer::DrawMarks() {
    if (canvas_ == nullptr || view_.IsPreview()) return;
    DrawReferenceMark();
    if (hooks_ != nullptr) hooks_->DrawGuides(*this);
}

void CKivRenderer::RepaintPicture() {
    if (canvas_ == nullptr) return;
    const KivPixelBox box = canvas_->ClipBox();
    // Elements are looked for a little beyond the box: a mark, a wide pen or a glyph reaches
    // past an element's paint bound by a few pixels, and a repaint of a part of the window must
    // draw every element that puts a pixel there.
    const double spill = SpillPixels(-1);
    const CKivRect clip(view_.ScreenToDrawing(CKivPoint(box.left - spill, box.top - spill)),
                        view_.ScreenToDrawing(CKivPoint(box.right + spill, box.bottom + spill)));
    const bool normal = !view_.IsPreview();
    const CKivPoint half = view_.GetSheetSize().Abs() / 2.0;
    const CKivRect paper(-half, half);

    const auto fill = [this](const CKivRect& rect, const CKivColor& color) {
        SetDrawColor(color);
        SetDrawPen(0, 0);
        FillRect(rect);
        RestorePen();
        RestoreBrush();
    };
    const auto outline = [this](const CKivRect& rect) {
        SetDrawColor(kBlack);
        SetDrawPen(0, 0);
        DrawRectOutline(rect);
        RestorePen();
        RestoreBrush();
    };

    const CKivRect desk(-half * 3.0, half * 3.0);
    fill(desk, normal ? inst_.Color.Board : inst_.Color.Preview);
    outline(desk);
    // Five pixels right and down at the home zoom: the shadow keeps its size on the paper.
    const CKivPoint shadow = (view_.ScreenToDrawing(CKivPoint(5.0, 5.0)) -
                              view_.ScreenToDrawing(CKivPoint(0.0, 0.0))) *
                             view_.GetScreen().factor;
    fill(paper + shadow, inst_.Color.Shadow);
    fill(paper, inst_.Color.Paper);
    outline(paper);
    if (normal) {
        SetDrawColor(inst_.Color.Center);
        SetDrawPen(0, 0);
        DrawMark(CKivPoint(0.0, 0.0), 1);
        RestorePen();
        RestoreBrush();
    }

    if (normal) {
        DrawDocument(&clip);
    } else {
        // The drawing lies on the sheet at the print scale, and shows its auxiliary layer as
        // it will print.
        const double ps = view_.GetPrintScale();
        const CKivRect drawingClip(clip.p1 / ps, clip.p2 / ps);
        const KivViewDocument* document = view_.GetDocument();
        CKivDisplayer* aux = nullptr;
        int shown = 0;
        if (document != nullptr) {
            const int number = document->GetDrawing().Layer.WriteAux;
            auto& displayers = view_.GetDisplayers();
            if (number >= 0 && number < static_cast<int>(displayers.size())) {
                aux = &displayers[static_cast<std::size_t>(number)];
                shown = aux->IsDisplay();
                aux->SetDisplay(document->GetDrawing().Print.PrintAux != 0);
            }
        }
        DrawDocument(&drawingClip);
        if (aux != nullptr) aux->SetDisplay(shown);
    }

    if (normal) DrawAxes();
}
