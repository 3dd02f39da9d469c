#pragma once

// Drawing units to paper millimetres for the shapes plug-ins hand in: points with the grid
// origin, lengths without it, angles as given.

#include <memory>
#include <vector>

#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "model/settings/CKivConfig.h"

namespace kiv::lx {

inline CKivPoint ToPaper(const CKivConfig& c, const CKivPoint& p) {
    return c.ChangePoint(KIV_REAL_TO_PAPER, p);
}
inline double ToPaper(const CKivConfig& c, double length) {
    return c.ChangeDouble(KIV_REAL_TO_PAPER, length);
}
inline CKivLine ToPaper(const CKivConfig& c, const CKivLine& l) {
    return CKivLine(ToPaper(c, l.p1), ToPaper(c, l.p2));
}
inline CKivCircle ToPaper(const CKivConfig& c, const CKivCircle& circle) {
    return CKivCircle(ToPaper(c, circle.centre), ToPaper(c, circle.radius));
}
inline CKivArc ToPaper(const CKivConfig& c, const CKivArc& a) {
    CKivArc out(a);
    out.circle = ToPaper(c, a.circle);
    return out;
}
inline CKivOval ToPaper(const CKivConfig& c, const CKivOval& o) {
    CKivOval out(o);
    out.centre = ToPaper(c, o.centre);
    out.radii = CKivPoint(ToPaper(c, o.radii.x), ToPaper(c, o.radii.y));
    return out;
}
inline CKivEllipse ToPaper(const CKivConfig& c, const CKivEllipse& e) {
    CKivEllipse out(e);
    out.oval = ToPaper(c, e.oval);
    return out;
}

// Converted heap copies of a caller's list (null entries left out); the caller's objects are
// neither changed nor taken.
template <class T>
class PaperList {
public:
    PaperList(const CKivConfig& c, const CKivVoidList& source) {
        for (CKivNode* p = source.GetHeadPosition(); p != nullptr;) {
            const auto* item = static_cast<const T*>(source.GetNext(p));
            if (item == nullptr) continue;
            owned_.push_back(std::make_unique<T>(ToPaper(c, *item)));
            list_.AddTail(owned_.back().get());
        }
    }
    const CKivList<T*>& Get() const { return list_; }

private:
    std::vector<std::unique_ptr<T>> owned_;
    CKivList<T*> list_;
};

}  // namespace kiv::lx
