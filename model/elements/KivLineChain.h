#pragma once

#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/elements/CKivDrawAtom.h"

class CKivAtom;
class CKivInst;

// The elements whose curve is a polyline (ovals, elliptic arcs, loops and splines) keep it as a
// chain of CKivLine atoms. These are the questions they answer from that chain. The functions are
// internal to tavObj; the shaft record is part of the elements that draw line ends.

// Chords of a full turn: the installation's circle division. Without installation settings, or
// with a count that is no count (set by hand below 1 or beyond the loader's limit), the default 72.
int KivCircleDivide(const CKivInst* inst);

// Deletes every atom, from the tail to the head, and empties the list.
void KivDeleteAtoms(CKivList<CKivAtom*>& atoms);

// The smallest distance from p to an atom; 1.0e8 without atoms.
double KivChainDistance(const CKivList<CKivAtom*>& chain, const CKivPoint& p);
// The nearest point of the nearest atom (the first one on a tie); (1.0e8, 1.0e8) without atoms.
CKivPoint KivChainNear(const CKivList<CKivAtom*>& chain, const CKivPoint& p);
// The union of the atoms' boxes; the null box without atoms. A box that is still null takes the
// next atom's box instead of joining it, so a chain away from the origin is not pulled to it.
CKivRect KivChainBound(const CKivList<CKivAtom*>& chain);
// The point halfway along the chain. Without length to halve (no atoms, or only atoms of length
// 0) it is the start of the first atom, or empty when there is none.
CKivPoint KivChainMiddle(const CKivList<CKivAtom*>& chain, const CKivPoint& empty);

// A line end drawn on an open curve: the short line along which the head points, from the end of
// the curve inward, and the kinds to draw on it (the head's kind first, 0 at the other end).
struct KivArrowShaft {
    CKivLine line;
    CKivArrow ends;
};

// The shafts of an open curve's line ends from its chain: the first atom for the start, the last
// atom reversed for the end. A shaft whose kind is 0, or any shaft of an empty chain, keeps what it
// held: it is not drawn.
void KivChainShafts(const CKivList<CKivAtom*>& chain, const CKivArrow& kinds, KivArrowShaft& start,
                    KivArrowShaft& end);

// Appends a DRAW_LINE for every atom of the chain, in order.
void KivChainDraw(const CKivList<CKivAtom*>& chain, KivDrawAtoms& out);
// Appends a DRAW_ARROW on each shaft whose kind is not 0, start first, when the chain has atoms.
// The atoms point at the shafts and at size.
void KivShaftsDraw(const CKivList<CKivAtom*>& chain, const CKivArrow& kinds,
                   const KivArrowShaft& start, const KivArrowShaft& end, const CKivPoint& size,
                   KivDrawAtoms& out);
