#include "app/engine/view/CKivScreen.h"

#include <algorithm>
#include <cmath>

namespace {

double ClampAxis(double v, double extent) {
    if (std::isnan(v)) return 0.0;
    const double reach = CKivScreen::kDeskReach * std::fabs(extent);
    return std::clamp(v, -reach, reach);
}

}  // namespace

void CKivScreen::Clamp(const CKivPoint& extent) {
    if (std::isnan(factor) || factor < kMinFactor) factor = kMinFactor;
    if (factor > kMaxFactor) factor = kMaxFactor;
    centre.x = ClampAxis(centre.x, extent.x);
    centre.y = ClampAxis(centre.y, extent.y);
}
