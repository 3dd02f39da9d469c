// Snapping a clicked point to the drawing by the installation's snap mode.
#include <vector>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/view/CKivViewState.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"

namespace {

// The element kinds each pick-based mode may snap to.
constexpr std::uint32_t kNearMask = 0xFF;      // mark .. spline
// One bit per element kind, counted from the mark at bit 0: 0x3D sets bits 0, 2, 3, 4 and 5, so
// bit 1, the line, is left out.
constexpr std::uint32_t kCenterMask = 0x3D;    // mark, circle, arc, oval, elliptic arc
constexpr std::uint32_t kMiddleMask = 0xAB;    // mark, line, arc, elliptic arc, spline
constexpr std::uint32_t kBaseMask = 0x3D000;   // text and the dimensions, leader

// The values match the Mode.Point cases in Snap that lead to SnapPicked; a renumbering must keep
// the two apart or change both.
enum { kPickNear = 4, kPickCenter = 5, kPickMiddle = 6, kPickBase = 7 };

bool Searchable(const CKivObject& object, const CKivViewState& view) {
    // The layer is compared with -1 before the view is asked about it, so -1 is not passed on as a
    // layer number.
    return object.IsAlive() && object.GetLayer() != -1 &&
           view.IsLayerSearchable(object.GetLayer()) != 0;
}

// The crossing points of two hit-test atoms (at most two) in the order the geometry gives
// them; kinds other than line, circle and arc cross nothing.
int Crossings(const CKivAtom& a, const CKivAtom& b, CKivPoint* out) {
    // The ids decide which static_cast below is valid, so each cast must stay behind its own id
    // test. out needs room for two points.
    const int ka = a.GetID(), kb = b.GetID();
    if (ka == ATOM_LINE && kb == ATOM_LINE) {
        const auto& l = static_cast<const CKivLine&>(a);
        const auto& m = static_cast<const CKivLine&>(b);
        // Segments that share an end point meet at a corner, which is an end-point snap.
        if (l.p1 == m.p1 || l.p1 == m.p2 || l.p2 == m.p1 || l.p2 == m.p2) return 0;
        // Two segments give one point at most, so only out[0] is filled.
        return l.CrossOnline(m, out[0]) != 0 ? 1 : 0;
    }
    if (ka == ATOM_LINE || kb == ATOM_LINE) {
        // The pair may come in either order; the line is sorted out first, as the circle and the
        // arc take the line as argument.
        const auto& line = static_cast<const CKivLine&>(ka == ATOM_LINE ? a : b);
        const CKivAtom& other = ka == ATOM_LINE ? b : a;
        if (other.GetID() == ATOM_CIRCLE)
            return static_cast<const CKivCircle&>(other).CrossOnline(line, out);
        if (other.GetID() == ATOM_ARC) return static_cast<const CKivArc&>(other).CrossOnline(line, out);
        return 0;
    }
    if (ka == ATOM_CIRCLE && kb == ATOM_CIRCLE)
        return static_cast<const CKivCircle&>(a).CrossCircle(static_cast<const CKivCircle&>(b), out);
    if (ka == ATOM_ARC && kb == ATOM_CIRCLE)
        return static_cast<const CKivArc&>(a).CrossCircle(static_cast<const CKivCircle&>(b), out);
    // The same call as for arc and circle with the operands exchanged, since the arc's method does
    // the work.
    if (ka == ATOM_CIRCLE && kb == ATOM_ARC)
        return static_cast<const CKivArc&>(b).CrossCircle(static_cast<const CKivCircle&>(a), out);
    if (ka == ATOM_ARC && kb == ATOM_ARC)
        return static_cast<const CKivArc&>(a).CrossArc(static_cast<const CKivArc&>(b), out);
    return 0;
}

}  // namespace

// Returns 1 when point may be used and 0 when the click gave nothing. The searches leave point as
// clicked when they find nothing, so with Unfind equal to 1 the caller gets the raw click back as
// a success.
int CKivDoc::Snap(CKivPoint& point, const CKivViewState& view) {
    int found = 0;
    switch (inst_.Mode.Point) {
        case 0: found = SnapAuto(point, view); break;
        case 1: found = SnapEnd(point, view); break;
        case 2: found = SnapCross(point, view); break;
        // The click itself is the result, so no search runs and Unfind plays no part.
        case 3: return 1;
        case 4: found = SnapNearest(point, view); break;
        case 5: found = SnapCenter(point, view); break;
        case 6: found = SnapMiddle(point, view); break;
        case 7: found = SnapReference(point, view); break;
        default: break;
    }
    if (found != 0) return 1;
    return inst_.Mode.Unfind == 1 ? 1 : 0;
}

int CKivDoc::SnapAuto(CKivPoint& point, const CKivViewState& view) {
    // Each search overwrites its argument, so both work on copies and measure from the same click.
    CKivPoint end = point, cross = point;
    const int foundEnd = SnapEnd(end, view);
    const int foundCross = SnapCross(cross, view);
    if (foundEnd != 0 && foundCross != 0) {
        // The nearer point wins, and a tie goes to the crossing because the comparison is strict:
        // 2.0 against 2.5 takes the end point, 3.0 against 3.0 the crossing.
        point = end.Distance(point) < cross.Distance(point) ? end : cross;
    } else if (foundEnd != 0) {
        point = end;
    } else if (foundCross != 0) {
        point = cross;
    }
    // Success even when neither search found a point, so Snap does not consult Unfind in this
    // mode.
    return 1;
}

int CKivDoc::SnapEnd(CKivPoint& point, const CKivViewState& view) {
    // Starts as the pick radius and shrinks to the best distance so far. With a radius of 5 and
    // distances 4, 6 and 4, the first is taken, the second refused, and the third replaces the
    // first.
    double best = view.GetPickRadius();
    // A terminal point within the radius lies in the square around the click, and so does the
    // bound of its element.
    std::vector<const CKivObject*> found;
    Candidates(view, CKivRect(point - CKivPoint(best, best), point + CKivPoint(best, best)), found);
    CKivPoint result = point;
    int any = 0;
    for (const CKivObject* object : found) {
        if (!Searchable(*object, view)) continue;
        CKivPoint q;
        const double d = object->TerminalDistance(point, q);
        if (d <= best) {  // the later of equals wins
            best = d;
            result = q;
            any = 1;
        }
    }
    // Stored only after the loop, because every distance has to be measured from the clicked
    // point.
    point = result;
    return any;
}

int CKivDoc::SnapCross(CKivPoint& point, const CKivViewState& view) {
    const double r = view.GetPickRadius();
    // The square only gathers candidates. Its corners lie about 1.41 r from the click, so the
    // distance test below is still needed to refuse crossings there.
    const CKivRect square(point - CKivPoint(r, r), point + CKivPoint(r, r));
    std::vector<const CKivObject*> found;
    Candidates(view, square, found);
    // One list for the atoms of all the objects, so the pairs below are formed without regard to
    // which object an atom came from.
    CKivList<CKivAtom*> atoms;
    for (const CKivObject* object : found) {
        if (Searchable(*object, view)) object->InsideAtoms(square, atoms);
    }
    if (atoms.GetCount() == 0) return 0;
    double best = r;
    CKivPoint result = point;
    int any = 0;
    for (CKivNode* p = atoms.GetHeadPosition(); p != nullptr;) {
        const CKivAtom* a = atoms.GetNext(p);
        // GetNext has already moved p past a, so starting at p meets each pair once and no atom
        // with itself: four atoms make six pairs. The work grows with the square of the atom
        // count.
        for (CKivNode* q = p; q != nullptr;) {
            const CKivAtom* b = atoms.GetNext(q);
            CKivPoint crossing[2];
            const int n = Crossings(*a, *b, crossing);
            for (int i = 0; i < n && i < 2; ++i) {
                const double d = crossing[i].Distance(point);
                if (d <= best) {  // the later of equals wins
                    best = d;
                    result = crossing[i];
                    any = 1;
                }
            }
        }
    }
    point = result;
    return any;
}

// Picks one object of the kinds in mask at the click, then moves point to the place on it that
// mode names. That place is not checked against the pick radius, so it may lie far from the click,
// as a circle's center can. Without a pick, point stays unchanged.
int CKivDoc::SnapPicked(CKivPoint& point, const CKivViewState& view, std::uint32_t mask,
                        int mode) {
    const CKivObject* object = PickObject(view, point, CKivNarrow(NARROW_TYPE, mask));
    if (object == nullptr) return 0;
    switch (mode) {
        case kPickNear: point = object->NearPoint(point); break;
        case kPickCenter: point = object->CenterPoint(); break;
        case kPickMiddle: point = object->MiddlePoint(); break;
        // Serves kPickBase, and any other mode value too.
        default: point = object->BasePoint(); break;
    }
    return 1;
}

int CKivDoc::SnapNearest(CKivPoint& point, const CKivViewState& view) {
    return SnapPicked(point, view, kNearMask, kPickNear);
}

int CKivDoc::SnapCenter(CKivPoint& point, const CKivViewState& view) {
    return SnapPicked(point, view, kCenterMask, kPickCenter);
}

int CKivDoc::SnapMiddle(CKivPoint& point, const CKivViewState& view) {
    return SnapPicked(point, view, kMiddleMask, kPickMiddle);
}

int CKivDoc::SnapReference(CKivPoint& point, const CKivViewState& view) {
    return SnapPicked(point, view, kBaseMask, kPickBase);
}
