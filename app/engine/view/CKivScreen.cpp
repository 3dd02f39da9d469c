/*
 * Bounds a screen's zoom and centre: the desk and the drawing's reach set the least factor, and
 * Clamp then forces a screen into those limits in place.
 */
#include "app/engine/view/CKivScreen.h"

#include <algorithm>
#include <cmath>

namespace {

double ClampAxis(double v, double low, double high) {
    // std::clamp would return a NaN unchanged, as its comparisons all fail.
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, low, high);
}

}  // namespace

CKivRect CKivScreen::Desk(const CKivPoint& extent) {
    const CKivPoint reach = extent.Abs() * kDeskReach;
    return CKivRect(-reach, reach);
}

double CKivScreen::MinFactor(const CKivRect& reach, const CKivPoint& extent) {
    const CKivRect desk = Desk(extent);
    double ratio = 1.0;
    const double deskWidth = desk.p2.x - desk.p1.x, deskHeight = desk.p2.y - desk.p1.y;
    const double reachWidth = reach.p2.x - reach.p1.x, reachHeight = reach.p2.y - reach.p1.y;
    // A reach twice the desk's width gives ratio 0.5, so a least factor of 0.005; a desk side of
    // zero is passed over, since it would make the ratio 0.
    if (deskWidth > 0.0 && reachWidth > deskWidth) ratio = std::min(ratio, deskWidth / reachWidth);
    if (deskHeight > 0.0 && reachHeight > deskHeight)
        ratio = std::min(ratio, deskHeight / reachHeight);
    return kMinFactor * ratio;
}

void CKivScreen::Clamp(const CKivRect& reach, double minFactor) {
    // An infinite factor passes here and is cut to kMaxFactor next.
    if (std::isnan(factor) || factor < minFactor) factor = minFactor;
    if (factor > kMaxFactor) factor = kMaxFactor;
    centre.x = ClampAxis(centre.x, reach.p1.x, reach.p2.x);
    centre.y = ClampAxis(centre.y, reach.p1.y, reach.p2.y);
}
