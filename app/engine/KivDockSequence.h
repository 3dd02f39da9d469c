#pragma once

#include "app/engine/KivCoreApi.h"

enum class KivDockSide { Top, Bottom, Left, Right };

// The side on which each tool bar docks beside the bar before it (the frame's first bar docks at
// the top on its own): of these, the first eight go to the top, then five each to the bottom, the
// left and the right, then one to the side of the bar before it, and round again from the bottom.
// Many bars thus spread over the frame's edges instead of crowding one row.
class KIV_CORE_API KivDockSequence {
public:
    static constexpr int kTopBars = 8;
    static constexpr int kBarsPerSide = 5;
    static constexpr int kLast = 23;  // after this step the round starts again at the bottom

    // The side of the next bar; previous is the side of the bar before it.
    KivDockSide Next(KivDockSide previous);

private:
    int step_ = 0;
};
