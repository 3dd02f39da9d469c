#include "base/KivChordWalk.h"

#include "base/CKivLine.h"

namespace {

// A ray that meets the polygon in a vertex leaves a piece without length at that end: it has no
// direction (an arrow head on it could not point), so it is left out.
void AddPiece(CKivList<CKivAtom*>& out, const CKivPoint& from, const CKivPoint& to) {
    if (!(from == to)) out.AddTail(new CKivLine(from, to));
}

}  // namespace

void KivWalkChords(const CKivList<CKivAtom*>& chords, const CKivPoint& centre,
                   const CKivPoint& start, const CKivPoint& end, CKivList<CKivAtom*>& out) {
    const CKivLine toStart(centre, start), toEnd(centre, end);
    bool started = false;
    for (CKivNode* pos = chords.GetHeadPosition(); pos != nullptr;) {
        const auto* chord = static_cast<const CKivLine*>(chords.GetNext(pos));
        CKivPoint atStart, atEnd;
        if (!started) {
            if (!chord->CrossOnline(toStart, atStart)) continue;
            if (chord->CrossOnline(toEnd, atEnd) && chord->Online(atEnd) > chord->Online(atStart)) {
                AddPiece(out, start, end);
                return;
            }
            AddPiece(out, start, chord->p2);
            started = true;
        } else {
            if (chord->CrossOnline(toEnd, atEnd)) {
                AddPiece(out, chord->p1, end);
                return;
            }
            AddPiece(out, chord->p1, chord->p2);
        }
    }
}
