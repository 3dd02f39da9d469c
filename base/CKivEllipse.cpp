#include "base/CKivEllipse.h"

#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/KivChordWalk.h"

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
    KivWalkChords(chords, oval.centre, SP(), EP(), list);
    while (chords.GetCount() > 0) delete chords.RemoveHead();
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
