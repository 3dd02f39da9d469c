#include "base/KivChordWalk.h"

#include "base/CKivLine.h"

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
                out.AddTail(new CKivLine(start, end));
                return;
            }
            out.AddTail(new CKivLine(start, chord->p2));
            started = true;
        } else {
            if (chord->CrossOnline(toEnd, atEnd)) {
                out.AddTail(new CKivLine(chord->p1, end));
                return;
            }
            out.AddTail(new CKivLine(chord->p1, chord->p2));
        }
    }
}
