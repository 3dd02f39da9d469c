#include "app/engine/view/KivGuides.h"

#include <algorithm>
#include <cmath>

#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivViewDocument.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivRect.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"

namespace {

bool Finite(const CKivPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The multiples o + i x step strictly between low and high, in ascending order. The number of
// them is bounded by the span, so an origin far away costs nothing.
template <typename Visit>
void EachStep(double o, double step, double low, double high, Visit visit) {
    double i = std::floor((low - o) / step);
    const double most = std::ceil((high - low) / step) + 2.0;
    for (double n = 0.0; n <= most; n += 1.0, i += 1.0) {
        const double v = o + i * step;
        if (v >= high) break;
        if (v > low) visit(v);
    }
}

}  // namespace

// --- The constraints ---------------------------------------------------------------------------

bool KivGuides::IsUsablePitch(const CKivPoint& pitch) {
    return std::isfinite(pitch.x) && std::isfinite(pitch.y) && pitch.x > 0.0 && pitch.y > 0.0;
}

double KivGuides::RayCount(double step) {
    if (!std::isfinite(step) || !(step > 0.0)) return 0.0;
    // A ray within the tolerance of a full turn is the first ray again.
    return std::max(1.0, std::ceil(360.0 / step - KIV_EPSILON));
}

double KivGuides::GridStep(double pitch, double scale) {
    const double pixels = pitch * scale;
    if (!std::isfinite(pixels) || !(pixels > 0.0)) return 0.0;
    if (pixels >= kMinGridPixels) return pitch;
    double k = std::ceil(kMinGridPixels / pixels);
    if (!std::isfinite(k)) return 0.0;
    // The division may land one off either way; a few steps settle it (and cannot run on where
    // adding 1 no longer changes k).
    for (int i = 0; i < 2 && k > 1.0 && (k - 1.0) * pitch * scale >= kMinGridPixels; ++i) k -= 1.0;
    for (int i = 0; i < 2 && k * pitch * scale < kMinGridPixels; ++i) k += 1.0;
    return k * pitch;
}

CKivPoint KivGuides::ToGrid(const CKivPoint& p, const CKivPoint& origin, const CKivPoint& pitch) {
    if (!IsUsablePitch(pitch) || !Finite(p) || !Finite(origin)) return p;
    const CKivPoint q = (p - origin) / pitch + 0.5;
    const CKivPoint out(std::floor(q.x) * pitch.x + origin.x, std::floor(q.y) * pitch.y + origin.y);
    return Finite(out) ? out : p;
}

CKivPoint KivGuides::ToOrthogonal(const CKivPoint& p, const CKivPoint& reference) {
    if (std::fabs(p.x - reference.x) > std::fabs(p.y - reference.y))
        return CKivPoint(p.x, reference.y);
    return CKivPoint(reference.x, p.y);
}

CKivPoint KivGuides::ToRay(const CKivPoint& p, const CKivPoint& reference, const CKivAngle& start,
                           double step) {
    if (p.IsNear(reference)) return reference;
    const double n = RayCount(step);
    if (n == 0.0 || !std::isfinite(n) || !Finite(p) || !Finite(reference)) return p;
    const double distance = reference.Distance(p);
    const auto onRay = [&](double degrees) {
        return reference + CKivAngle(degrees, 0)._1ji(CKivPoint(distance, 0.0));
    };
    const double s = start.GetDeg(0);
    if (n == 1.0) return onRay(s);

    // Ray k lies k steps from the start; ray n is the first ray again, a full turn on, so a step
    // that does not divide the turn still ends every search on a ray that is drawn. Sector i
    // runs from the middle between rays i and i + 1 to the middle between rays i + 1 and i + 2
    // and leads to ray i + 1. Sectors are searched in order and share their borders: the first
    // that holds the direction wins, so a tie goes to the earlier ray, except at the start of
    // sector 0, which leads to ray 1.
    const auto ray = [&](double k) { return k >= n ? 360.0 : k * step; };
    const auto middle = [&](double i) { return (ray(i) + ray(i + 1.0)) / 2.0; };
    const auto sectorEnd = [&](double i) { return i + 1.0 < n ? middle(i + 1.0) : middle(0.0) + 360.0; };

    const CKivAngle direction = CKivLine(reference, p).Angle();
    const double relative = (direction - start).GetDeg(1);
    const double k = std::clamp(std::floor(relative / step), 0.0, n - 1.0);
    // Only the sectors beside the direction can hold it, and sector 0 and the last one where
    // they meet round the turn.
    double candidates[] = {0.0, k - 1.0, k, k + 1.0, n - 1.0};
    std::sort(std::begin(candidates), std::end(candidates));
    for (double i : candidates) {
        if (i < 0.0 || i > n - 1.0) continue;
        const CKivArc sector(CKivCircle(reference, 1.0), CKivAngle(s + middle(i), 0),
                             CKivAngle(s + sectorEnd(i), 0));
        if (sector.IsOnline(direction)) return onRay(s + ray(i + 1.0));
    }
    // Sectors too narrow to tell apart: the point lies on a ray as it is.
    return p;
}

CKivPoint KivGuides::ConstrainCursor(const CKivPoint& point) const {
    const KivViewDocument* document = view_.GetDocument();
    if (document == nullptr) return point;
    const CKivInstTool& tool = view_.GetInst().Tool;
    switch (mode_) {
        case KIV_GUIDE_GRID: {
            const CKivCfGrid& grid = document->GetDrawing().Grid;
            return ToGrid(point, grid.Origin, grid.Pitch);
        }
        case KIV_GUIDE_ORTHOGONAL:
            return ToOrthogonal(point, document->GetReferencePoint());
        case KIV_GUIDE_ANGLE:
            return ToRay(point, document->GetReferencePoint(), tool.LimitStart, tool.LimitStep);
        default:
            return point;
    }
}

// --- Drawing -------------------------------------------------------------------------------

void KivGuides::DrawGuides(CKivRenderer& renderer) const {
    const KivViewDocument* document = view_.GetDocument();
    if (mode_ == KIV_GUIDE_NONE || document == nullptr || renderer.GetCanvas() == nullptr ||
        view_.IsPreview())
        return;
    const CKivInst& inst = view_.GetInst();
    const CKivCfGrid& grid = document->GetDrawing().Grid;
    const CKivPoint reference = document->GetReferencePoint();

    const int previous = renderer.SetDrawMode(KIV_ROP_XOR);
    renderer.SetDrawColor(inst.Color.Grid.Xor(inst.Color.Paper));
    // Line types 0, 1 and 2: by default solid, dashed and dotted.
    renderer.SetDrawPen(mode_ - 1, 0);
    switch (mode_) {
        case KIV_GUIDE_GRID: {
            const double sx = GridStep(grid.Pitch.x, view_.GetScale());
            const double sy = GridStep(grid.Pitch.y, view_.GetScale());
            const CKivPoint o = grid.Origin;
            if (!IsUsablePitch(grid.Pitch) || !(sx > 0.0 && sy > 0.0) || !Finite(o)) break;
            const CKivRect& visible = view_.GetVisibleRect();
            EachStep(o.x, sx, visible.p1.x, visible.p2.x, [&](double x) {
                EachStep(o.y, sy, visible.p1.y, visible.p2.y,
                         [&](double y) { renderer.DrawMark(CKivPoint(x, y), 1); });
            });
            break;
        }
        case KIV_GUIDE_ORTHOGONAL:
            renderer.DrawLine(CKivLine(CKivPoint(-kGuideReach, reference.y),
                                       CKivPoint(kGuideReach, reference.y)));
            renderer.DrawLine(CKivLine(CKivPoint(reference.x, -kGuideReach),
                                       CKivPoint(reference.x, kGuideReach)));
            break;
        case KIV_GUIDE_ANGLE: {
            const double n = RayCount(inst.Tool.LimitStep);
            if (n > kMaxDrawnRays) break;
            const CKivCircle reach(reference, kGuideReach);
            const double start = inst.Tool.LimitStart.GetDeg(0);
            for (double k = 0.0; k < n; k += 1.0)
                renderer.DrawLine(CKivLine(
                    reference, reach.AnglePoint(CKivAngle(start + k * inst.Tool.LimitStep, 0))));
            break;
        }
        default:
            break;
    }
    renderer.RestorePen();
    renderer.RestoreBrush();
    renderer.SetDrawMode(previous);
}

void KivGuides::SetGuideMode(CKivRenderer& renderer, int mode) {
    DrawGuides(renderer);
    const bool known = mode >= KIV_GUIDE_GRID && mode <= KIV_GUIDE_ANGLE;
    mode_ = known && mode != mode_ ? mode : KIV_GUIDE_NONE;
    DrawGuides(renderer);
}

void KivGuides::XorGuides(CKivRenderer& renderer) const {
    if (mode_ != KIV_GUIDE_GRID) DrawGuides(renderer);
}
