#include "app/engine/view/CKivScreen.h"

#include <algorithm>
#include <cmath>

namespace {

double ClampAxis(double v, double low, double high) {
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, low, high);
}

}  // namespace

CKivRect CKivScreen::Desk(const CKivPoint& extent) {
    const CKivPoint reach = extent.Abs() * kDeskReach;
    return CKivRect(-reach, reach);
}

void CKivScreen::Clamp(const CKivRect& reach) {
    if (std::isnan(factor) || factor < kMinFactor) factor = kMinFactor;
    if (factor > kMaxFactor) factor = kMaxFactor;
    centre.x = ClampAxis(centre.x, reach.p1.x, reach.p2.x);
    centre.y = ClampAxis(centre.y, reach.p1.y, reach.p2.y);
}
