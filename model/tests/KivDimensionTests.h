#pragma once

// What the dimension tests share: the two dimension styles a drawing meets, and readers of the
// draw atoms that say where the arrow heads sit.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObject.h"

namespace kivdim {

// The style a CKivSize is constructed with: text gap 2, point gap 2, extension 1, overshoot 5,
// open heads.
inline CKivSize ConstructorStyle() { return CKivSize(); }
// The style a new drawing takes from an empty profile: text gap 1.5, point gap 5, extension 1,
// overshoot 5, open heads.
inline CKivSize ProfileStyle() { return CKivSize(CKivStream("1.5,5.0,1.0,5.0,1")); }

inline void ExpectPoint(const CKivPoint& got, double x, double y, double tolerance = 1e-9) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

inline void ExpectLine(const CKivLine& got, double x1, double y1, double x2, double y2,
                       double tolerance = 1e-9) {
    ExpectPoint(got.p1, x1, y1, tolerance);
    ExpectPoint(got.p2, x2, y2, tolerance);
}

// The draw atoms of an element, deleted with the list.
class Atoms {
public:
    explicit Atoms(const CKivObject& element) { element.DrawAtomList(list_); }
    ~Atoms() {
        while (list_.GetCount() > 0) delete list_.RemoveTail();
    }
    Atoms(const Atoms&) = delete;
    Atoms& operator=(const Atoms&) = delete;

    std::vector<const CKivDrawAtom*> All() const {
        std::vector<const CKivDrawAtom*> atoms;
        for (CKivNode* pos = list_.GetHeadPosition(); pos != nullptr;) atoms.push_back(list_.GetNext(pos));
        return atoms;
    }
    std::vector<DrawAtomKind> Kinds() const {
        std::vector<DrawAtomKind> kinds;
        for (const CKivDrawAtom* atom : All()) kinds.push_back(atom->GetKind());
        return kinds;
    }
    std::vector<const CKivDrawAtom*> OfKind(DrawAtomKind kind) const {
        std::vector<const CKivDrawAtom*> atoms;
        for (const CKivDrawAtom* atom : All()) {
            if (atom->GetKind() == kind) atoms.push_back(atom);
        }
        return atoms;
    }

private:
    CKivList<CKivDrawAtom*> list_;
};

// One arrow head as a renderer draws it: its tip and the shaft point its wings lie towards.
struct Head {
    CKivPoint tip;
    CKivPoint wings;
};

// The heads that the DRAW_ARROW atoms draw: a kind at a shaft's start or end, on a shaft with
// length.
inline std::vector<Head> Heads(const Atoms& atoms) {
    std::vector<Head> heads;
    for (const CKivDrawAtom* atom : atoms.OfKind(DRAW_ARROW)) {
        const CKivLine& shaft = *atom->GetLine();
        if (shaft.IsEmpty()) continue;
        if (atom->GetArrow()->start != 0) heads.push_back({shaft.p1, shaft.p2});
        if (atom->GetArrow()->end != 0) heads.push_back({shaft.p2, shaft.p1});
    }
    return heads;
}

// Every coordinate the atoms point at is a number (no division by zero crept in).
inline bool AtomsAreFinite(const Atoms& atoms) {
    const auto finite = [](const CKivPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const CKivDrawAtom* atom : atoms.All()) {
        if (const CKivLine* line = atom->GetLine(); line != nullptr) {
            if (!finite(line->p1) || !finite(line->p2)) return false;
        }
        if (const CKivArc* arc = atom->GetArc(); arc != nullptr) {
            if (!finite(arc->circle.centre) || !std::isfinite(arc->circle.radius) ||
                !std::isfinite(arc->start.GetDeg(0)) || !std::isfinite(arc->end.GetDeg(0))) {
                return false;
            }
        }
        if (const CKivPoint* position = atom->GetPosition(); position != nullptr) {
            if (!finite(*position)) return false;
        }
    }
    return true;
}

}  // namespace kivdim
