#include "base/CKivEllipse.h"

#include "base/CKivLine.h"
#include "base/CKivStream.h"

CKivEllipse::CKivEllipse(const CKivStream& text) {
    CKivStream copy(text);
    copy >> *this;
}

void CKivEllipse::Make(int n, CKivList<CKivAtom*>& list) const {
    if (n < 2) return;  // the polygon is a single point: no chord can be crossed
    // The polygon twice over, so that the walk can pass its first vertex once.
    CKivList<CKivAtom*> chords;
    oval.Make(n, chords);
    oval.Make(n, chords);
    const CKivPoint s = SP(), e = EP();
    const CKivLine toStart(oval.centre, s), toEnd(oval.centre, e);
    bool started = false;
    for (CKivNode* pos = chords.GetHeadPosition(); pos != nullptr;) {
        const auto* chord = static_cast<const CKivLine*>(chords.GetNext(pos));
        CKivPoint atStart, atEnd;
        if (!started) {
            if (!chord->CrossOnline(toStart, atStart)) continue;
            if (chord->CrossOnline(toEnd, atEnd) && chord->Online(atEnd) > chord->Online(atStart)) {
                Add(list, s, e);
                break;
            }
            Add(list, s, chord->p2);
            started = true;
        } else {
            if (chord->CrossOnline(toEnd, atEnd)) {
                Add(list, chord->p1, e);
                break;
            }
            Add(list, chord->p1, chord->p2);
        }
    }
    while (chords.GetCount() > 0) delete chords.RemoveHead();
}

void CKivEllipse::Add(CKivList<CKivAtom*>& list, const CKivPoint& p, const CKivPoint& q) {
    list.AddTail(new CKivLine(p, q));
}

void CKivEllipse::Mirror(const CKivLine& line) {
    const CKivLine m(line);  // line may be built from this arc's own points
    CKivPoint e = EP(), s = SP();
    oval.Mirror(m);
    e.Mirror(m);
    s.Mirror(m);
    start = CKivAngle(oval.centre, e) - oval.rotation;
    end = CKivAngle(oval.centre, s) - oval.rotation;
}

CKivStream::CKivStream(const CKivEllipse& value)
    : CKivStream(KivJoin({CKivStream(value.oval), CKivStream(value.start),
                          CKivStream(value.end)})) {}

CKivStream& CKivStream::operator>>(CKivEllipse& value) {
    return *this >> value.oval >> value.start >> value.end;
}
