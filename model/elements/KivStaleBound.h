#pragma once

// Scaling an element moves its cached bound by scaling the box's corners per axis. That is the
// element's box only when the shape scales the same way: unequal factors keep a circle round
// (its radius takes their mean), and a negative factor leaves the corners swapped. Internal to
// tavObj.

#include "model/elements/CKivObject.h"

// After a transform of the base: rebuilds the derived state when the cached bound is no longer
// the box of the transformed definition.
inline void KivRebuildStaleBound(CKivObject& object) {
    if (object.GetBound() != object.MakeBound()) object.SetObject();
}
