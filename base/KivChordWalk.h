#pragma once

#include "base/CKivAtom.h"
#include "base/CKivList.h"

// Arcs of circles and ovals are drawn as the part of their chord polygon between the rays from
// the centre through the two ends. chords holds the closed polygon twice over, counter-clockwise,
// so that the walk can pass the polygon's first vertex once. The pieces are appended to out as new
// segments that the caller owns; none is without length, so the first and the last give the
// directions in which the arc leaves its ends. Internal to tavBase.
void KivWalkChords(const CKivList<CKivAtom*>& chords, const CKivPoint& centre,
                   const CKivPoint& start, const CKivPoint& end, CKivList<CKivAtom*>& out);
