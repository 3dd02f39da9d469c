/*
 * Supplies a pattern number and an arrow size to elements, with a fallback when the settings are
 * absent.
 */
#include "model/elements/KivElementHelpers.h"

#include "base/CKivPoint.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"

int KivPatternModulo(const CKivInst* inst, int pattern) {
    if (inst == nullptr) return pattern;
    const int count = inst->Pattern.GetCount();
    // With 8 patterns, 10 becomes 2, while -3 stays -3.
    return count > 0 ? pattern % count : pattern;
}

const CKivPoint& KivArrowSize(const CKivConfig* config) {
    // Static, because a reference to it is returned.
    static const CKivPoint kDefaultSize(2.0, 0.5);
    return config != nullptr ? config->Style.ArrowSize : kDefaultSize;
}
