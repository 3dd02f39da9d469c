#include "app/engine/dialog/CKivAtomWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/engine/view/KivCanvas.h"
#include "base/CKivArc.h"
#include "base/CKivAtom.h"
#include "base/CKivCircle.h"
#include "base/CKivColor.h"
#include "base/CKivLine.h"
#include "base/CKivVoidList.h"

namespace {

// The space between the client edge and the box the atoms are fitted into, in pixels.
constexpr int kMargin = 2;

const CKivColor kBlack(0u);
const CKivColor kWhite(0xffffffu);

// A pixel coordinate truncated towards zero. Atoms come from plug-ins: a coordinate that is not
// a number, or lies absurdly far off, must not reach the integer conversion as it is.
int Truncate(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kFar = 1e6;
    return static_cast<int>(std::clamp(v, -kFar, kFar));
}

KivPixel ToPixel(const CKivPoint& p) { return {Truncate(p.x), Truncate(p.y)}; }

// The scale that fits an extent of the drawing into a box extent; 0 when the drawing's extent
// gives none (no width, or not a finite number), so that the other axis decides.
double AxisFactor(double box, double extent) {
    if (!(extent > 0.0)) return 0.0;
    const double f = std::max(box, 0.0) / extent;
    return std::isfinite(f) ? f : 0.0;
}

}  // namespace

CKivAtomWnd::CKivAtomWnd(int background) : background_(background) {}

CKivAtomWnd::~CKivAtomWnd() { DeleteAtoms(); }

void CKivAtomWnd::DeleteAtoms() {
    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;) delete atoms_.GetNext(pos);
    atoms_.RemoveAll();
}

void CKivAtomWnd::SetAtoms(const CKivVoidList* atoms) {
    DeleteAtoms();
    bound_ = CKivRect();
    crossShown_ = 0;
    if (atoms == nullptr) return;
    bool first = true;
    for (CKivNode* pos = atoms->GetHeadPosition(); pos != nullptr;) {
        const auto* atom = static_cast<const CKivAtom*>(atoms->GetNext(pos));
        if (atom == nullptr) continue;
        atoms_.AddTail(atom->Clone());
        // Start from the first atom's box even when that box is all zero (a point at the
        // origin): the origin is then part of what has to fit.
        if (first)
            bound_ = atom->GetBound();
        else
            bound_ |= atom->GetBound();
        first = false;
    }
}

CKivPoint CKivAtomWnd::Map(const CKivPoint& q) const {
    CKivPoint p = (q - bound_.Center()) * factors_;
    p.y = -p.y;  // the drawing's y grows upward, the window's downward
    return p + centre_;
}

void CKivAtomWnd::Paint(KivCanvas& canvas, int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const int previousRop = canvas.SetRasterOp(KIV_ROP_COPY);

    if (background_ != -1) {
        const CKivColor fill(static_cast<std::uint32_t>(background_) & 0xffffffu);
        canvas.SetPen(KivPenStyle::Solid, 0, fill);
        canvas.SetBrush(fill);
        canvas.Rectangle({0, 0, width_, height_});
    }
    canvas.SetPen(KivPenStyle::Solid, 0, kBlack);
    canvas.SetBrush(kWhite);

    const double boxWidth = width_ - 2 * kMargin, boxHeight = height_ - 2 * kMargin;
    factors_ = CKivPoint(1.0, 1.0);
    if (atoms_.GetCount() > 0) {
        // An axis along which the atoms have no extent gives no factor; when neither does (all
        // atoms on one point) the scale stays 1 and that point lands on the centre.
        const double fx = AxisFactor(boxWidth, bound_.Width());
        const double fy = AxisFactor(boxHeight, bound_.Height());
        const bool hasX = bound_.Width() > 0.0, hasY = bound_.Height() > 0.0;
        double f = 1.0;
        if (hasX && hasY)
            f = std::min(fx, fy);
        else if (hasX)
            f = fx;
        else if (hasY)
            f = fy;
        factors_ = CKivPoint(f, f);
    }
    centre_ = CKivPoint(kMargin + boxWidth / 2.0, kMargin + boxHeight / 2.0);

    for (CKivNode* pos = atoms_.GetHeadPosition(); pos != nullptr;)
        DrawAtom(canvas, *atoms_.GetNext(pos));

    if (crossShown_) DrawCross(canvas);
    canvas.SetRasterOp(previousRop);
}

void CKivAtomWnd::DrawAtom(KivCanvas& canvas, const CKivAtom& atom) const {
    switch (atom.GetID()) {
    case ATOM_LINE: {
        const auto& line = static_cast<const CKivLine&>(atom);
        const KivPixel to = ToPixel(Map(line.p2));
        canvas.Line(ToPixel(Map(line.p1)), to);
        canvas.Pixel(to, kBlack);  // a line leaves out its last pixel
        return;
    }
    case ATOM_CIRCLE:
    case ATOM_ARC: {
        const bool isArc = atom.GetID() == ATOM_ARC;
        const CKivCircle& circle = isArc ? static_cast<const CKivArc&>(atom).circle
                                         : static_cast<const CKivCircle&>(atom);
        const CKivPoint c = Map(circle.centre);
        const double r = circle.radius * (factors_.x + factors_.y) / 2.0;
        const KivPixelBox box{Truncate(c.x - r), Truncate(c.y - r), Truncate(c.x + r),
                              Truncate(c.y + r)};
        if (!isArc) {
            const KivPixel at{box.right, Truncate(c.y)};
            canvas.Arc(box, at, at);  // equal ends draw the whole circle
            return;
        }
        // The ends on the screen: the drawing's counter-clockwise turn is the screen's
        // counter-clockwise turn once y is mirrored about the centre.
        const auto& arc = static_cast<const CKivArc&>(atom);
        const CKivCircle mapped(c, r);
        const auto end = [&](const CKivAngle& a) {
            CKivPoint p = mapped.AnglePoint(a);
            p.y = 2.0 * c.y - p.y;
            return ToPixel(p);
        };
        canvas.Arc(box, end(arc.start), end(arc.end));
        return;
    }
    default:
        return;
    }
}

void CKivAtomWnd::DrawCross(KivCanvas& canvas) const {
    const CKivPoint p = Map(cross_);
    const int x = Truncate(p.x + 0.5), y = Truncate(p.y + 0.5);
    // Exclusive or with black would leave every pixel as it is; the colour that turns the
    // background black shows the cross on the background and on the atoms alike.
    std::uint32_t rgb = background_ == -1 ? 0xffffffu : static_cast<std::uint32_t>(background_);
    rgb &= 0xffffffu;
    if (rgb == 0) rgb = 0xffffffu;
    canvas.SetPen(KivPenStyle::Dot, 0, CKivColor(rgb));
    const int previousRop = canvas.SetRasterOp(KIV_ROP_XOR);
    canvas.Line({0, y}, {width_, y});
    canvas.Line({x, 0}, {x, height_});
    canvas.SetRasterOp(previousRop);
    canvas.SetPen(KivPenStyle::Solid, 0, kBlack);
}

void CKivAtomWnd::SetCross(KivCanvas& canvas, const CKivPoint& point) {
    if (crossShown_) DrawCross(canvas);
    cross_ = point;
    crossShown_ = 1;
    DrawCross(canvas);
}

void CKivAtomWnd::HideCross(KivCanvas& canvas) {
    if (!crossShown_) return;
    DrawCross(canvas);
    crossShown_ = 0;
}
