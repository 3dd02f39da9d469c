#pragma once

#include <cstddef>

#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/KivArea.h"
#include "base/KivBaseApi.h"

class CKivAngle;
class CKivLine;

// The kind of a shape, as GetID reports it; lists of shapes are walked by dispatching on it.
inline constexpr int ATOM_LINE = 1;
inline constexpr int ATOM_CIRCLE = 2;
inline constexpr int ATOM_ARC = 3;

// A plane shape that element geometry is hit-tested, bounded, clipped and transformed through.
// Shapes are values: a concrete shape copies and assigns as a whole, and a shape handed out on
// the heap (Clone) belongs to the caller, who deletes it through this base.
class KIV_BASE_API CKivAtom {
public:
    // The order of the virtual operations is part of the library's interface: keep it.
    virtual ~CKivAtom();
    virtual CKivAtom* Clone() const = 0;
    virtual double Distance(const CKivPoint& p) const = 0;
    virtual CKivRect GetBound() const = 0;
    virtual CKivPoint Near(const CKivPoint& p) const = 0;
    // AREA_INSIDE, AREA_CROSS or AREA_OUTSIDE.
    virtual int Clip(const CKivRect& r) const = 0;
    virtual void Magnify(const CKivPoint& base, const CKivPoint& factors) = 0;
    // Counter-clockwise by a about centre.
    virtual void Roll(const CKivPoint& centre, const CKivAngle& a) = 0;
    // Reflects the shape in the endless line through the axis segment.
    virtual void Mirror(const CKivLine& axis) = 0;
    virtual double Length() const = 0;
    virtual void operator+=(const CKivPoint& v) = 0;
    virtual void operator-=(const CKivPoint& v) = 0;

    int GetID() const { return kind_; }

    // Elements hold their hit-test shapes on the heap, one or more each: from the small-object
    // pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    explicit CKivAtom(int kind) : kind_(kind) {}
    // Protected so that a shape cannot be sliced into another kind through the base.
    CKivAtom(const CKivAtom&) = default;
    CKivAtom& operator=(const CKivAtom&) = default;

private:
    int kind_;
};
