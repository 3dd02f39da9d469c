/*
 * Answers geometric questions about a curve held as a chain of line atoms and turns that chain
 * into draw atoms. Distance, nearest point and bound ask each atom in one walk from head to tail,
 * while the middle, the shafts and the drawing need end points and so go through Segment, whose
 * cast is unchecked. For line ends, KivChainShafts fills the shafts first and KivShaftsDraw then
 * draws them. Both must get the same kinds, or a shaft that was not filled would be drawn.
 */
#include "model/elements/KivLineChain.h"

#include <algorithm>

#include "base/CKivAtom.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/settings/CKivInst.h"

namespace {

// Every atom of these chains is a segment: they are made by the curves' polyline generators.
const CKivLine& Segment(const CKivAtom* atom) { return *static_cast<const CKivLine*>(atom); }

constexpr int kDefaultCircleDivide = 72;

}  // namespace

int KivCircleDivide(const CKivInst* inst) {
    if (inst == nullptr) return kDefaultCircleDivide;
    const int n = inst->Tool.CircleDivide;
    // Both limits count as valid; 0, a negative count or one past the maximum gives 72 chords, one
    // every 5 degrees.
    return n >= 1 && n <= CKivInstTool::kMaxCircleDivide ? n : kDefaultCircleDivide;
}

void KivDeleteAtoms(CKivList<CKivAtom*>& atoms) {
    while (atoms.GetCount() > 0) delete atoms.RemoveTail();
}

double KivChainDistance(const CKivList<CKivAtom*>& chain, const CKivPoint& p) {
    double best = KIV_FAR;
    for (CKivNode* pos = chain.GetHeadPosition(); pos != nullptr;) {
        const double d = chain.GetNext(pos)->Distance(p);
        // Starting from KIV_FAR also caps the answer: an atom farther away than that never
        // replaces it.
        if (d < best) best = d;
    }
    return best;
}

CKivPoint KivChainNear(const CKivList<CKivAtom*>& chain, const CKivPoint& p) {
    double best = KIV_FAR;
    CKivPoint nearest(KIV_FAR, KIV_FAR);
    for (CKivNode* pos = chain.GetHeadPosition(); pos != nullptr;) {
        const CKivAtom* atom = chain.GetNext(pos);
        const double d = atom->Distance(p);
        if (d < best) {
            best = d;
            nearest = atom->Near(p);
        }
    }
    return nearest;
}

CKivRect KivChainBound(const CKivList<CKivAtom*>& chain) {
    CKivRect bound;
    for (CKivNode* pos = chain.GetHeadPosition(); pos != nullptr;) {
        const CKivRect box = chain.GetNext(pos)->GetBound();
        if (bound.IsNull())
            bound = box;
        else
            bound |= box;
    }
    return bound;
}

CKivPoint KivChainMiddle(const CKivList<CKivAtom*>& chain, const CKivPoint& empty) {
    if (chain.GetCount() == 0) return empty;
    double total = 0.0;
    for (CKivNode* pos = chain.GetHeadPosition(); pos != nullptr;) {
        total += chain.GetNext(pos)->Length();
    }
    const CKivLine& first = Segment(chain.GetHead());
    if (!(total > 0.0)) return first.p1;

    // With atoms of length 3 and 5, rest starts at 4, is 1 after the first and -4 after the
    // second. Adding the 5 back gives 1, so t is 0.2 on the second atom.
    double rest = total / 2.0;
    const CKivLine* at = &first;
    for (CKivNode* pos = chain.GetHeadPosition(); pos != nullptr;) {
        at = &Segment(chain.GetNext(pos));
        rest -= at->Length();
        if (rest <= 0.0) break;
    }
    // Rounding may leave a sliver of the half beyond the last atom: the answer stays on it.
    const double length = at->Length();
    rest += length;
    // The test avoids dividing by zero on an atom without length.
    const double t = length > 0.0 ? std::min(rest / length, 1.0) : 0.0;
    return at->p1 + (at->p2 - at->p1) * t;
}

void KivChainShafts(const CKivList<CKivAtom*>& chain, const CKivArrow& kinds, KivArrowShaft& start,
                    KivArrowShaft& end) {
    if (chain.GetCount() == 0) return;
    if (kinds.start != 0) {
        start.line = Segment(chain.GetHead());
        start.ends = CKivArrow(kinds.start, 0);
    }
    if (kinds.end != 0) {
        const CKivLine& last = Segment(chain.GetTail());
        // Reversed, the curve's end becomes the shaft's p1, which is why the end kind goes into
        // the first slot below.
        end.line = CKivLine(last.p2, last.p1);
        end.ends = CKivArrow(kinds.end, 0);
    }
}

void KivChainDraw(const CKivList<CKivAtom*>& chain, KivDrawAtoms& out) {
    for (CKivNode* pos = chain.GetHeadPosition(); pos != nullptr;) {
        out.emplace_back(&Segment(chain.GetNext(pos)));
    }
}

void KivShaftsDraw(const CKivList<CKivAtom*>& chain, const CKivArrow& kinds,
                   const KivArrowShaft& start, const KivArrowShaft& end, const CKivPoint& size,
                   KivDrawAtoms& out) {
    if (chain.GetCount() == 0) return;
    // The draw atom gets addresses, so the shafts and size must stay in place while out is in use.
    if (kinds.start != 0) out.emplace_back(&start.line, &start.ends, &size);
    if (kinds.end != 0) out.emplace_back(&end.line, &end.ends, &size);
}
