/*
 * Derives each side from a running step count; previous matters only at step 23, where (23 - 8) /
 * 5 gives 3.
 */
#include "app/engine/KivDockSequence.h"

KivDockSide KivDockSequence::Next(KivDockSide previous) {
    KivDockSide side = KivDockSide::Top;
    if (step_ >= kTopBars) {
        switch ((step_ - kTopBars) / kBarsPerSide) {
        case 0: side = KivDockSide::Bottom; break;
        case 1: side = KivDockSide::Left; break;
        case 2: side = KivDockSide::Right; break;
        default: side = previous; break;
        }
    }
    if (++step_ > kLast) step_ = kTopBars;
    return side;
}
