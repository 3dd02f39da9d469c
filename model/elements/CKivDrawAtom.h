#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/KivSmallPool.h"
#include "model/KivObjApi.h"

class CKivArc;
class CKivArrow;
class CKivCircle;
class CKivFont;
class CKivLine;
class CKivOleItem;  // the program's embedded-object item; the model never looks inside
class CKivPoint;
class CKivRect;
class CKivStream;

// What a draw atom asks the renderer to draw; the kind also says how its pointers are read.
enum DrawAtomKind : std::int32_t {
    DRAW_LINE = 0,    // line
    DRAW_ARROW = 1,   // line-end figures only: shaft, kinds, size (x = length, y = spread, mm)
    DRAW_CIRCLE = 2,  // circle
    DRAW_ARC = 3,     // counter-clockwise arc
    DRAW_TEXT = 4,    // position, text (CP932), text style
    DRAW_MARK = 5,    // position, mark type (position in the installed marks)
    DRAW_OLE = 6,     // the program's item, frame
    DRAW_RECT = 7,    // outline of a box
};

// One primitive of an element's appearance: a kind and up to three pointers into values that the
// element (or its drawing's style section) holds. The atom owns nothing, so it is valid only
// while the element is neither changed nor destroyed: renderers use a list of atoms at once and
// then delete the atoms. Coordinates are paper millimetres.
//
// The getters hand back the pointer only when the atom is of a kind that carries that value, and
// null otherwise, so a renderer cannot read a pointer as the wrong type.
class KIV_OBJ_API CKivDrawAtom {
public:
    explicit CKivDrawAtom(const CKivLine* line);
    CKivDrawAtom(const CKivLine* shaft, const CKivArrow* kinds, const CKivPoint* size);
    explicit CKivDrawAtom(const CKivCircle* circle);
    explicit CKivDrawAtom(const CKivArc* arc);
    CKivDrawAtom(const CKivPoint* position, const CKivStream* text, const CKivFont* font);
    // The mark type is read through the pointer when the atom is drawn.
    CKivDrawAtom(const CKivPoint* position, const std::int32_t* markType);
    CKivDrawAtom(const CKivOleItem* item, const CKivRect* frame);
    explicit CKivDrawAtom(const CKivRect* box);
    CKivDrawAtom(const CKivDrawAtom&) = default;
    CKivDrawAtom& operator=(const CKivDrawAtom&) = default;

    // A repaint makes and deletes atoms for every element it draws: from the small-object pool,
    // so that a repaint allocates nothing once the pool holds a drawing's worth.
    static void* operator new(std::size_t size) { return kiv::PoolNew(size); }
    static void operator delete(void* p, std::size_t size) noexcept { kiv::PoolDelete(p, size); }

    DrawAtomKind GetKind() const { return kind_; }

    // DRAW_LINE: the segment; DRAW_ARROW: the shaft.
    const CKivLine* GetLine() const;
    const CKivArrow* GetArrow() const;       // DRAW_ARROW
    const CKivPoint* GetArrowSize() const;   // DRAW_ARROW
    const CKivCircle* GetCircle() const;     // DRAW_CIRCLE
    const CKivArc* GetArc() const;           // DRAW_ARC
    const CKivPoint* GetPosition() const;    // DRAW_TEXT, DRAW_MARK
    const CKivStream* GetText() const;       // DRAW_TEXT
    const CKivFont* GetFont() const;         // DRAW_TEXT
    const std::int32_t* GetMarkType() const; // DRAW_MARK
    const CKivOleItem* GetOleItem() const;   // DRAW_OLE
    // DRAW_OLE: the frame; DRAW_RECT: the box.
    const CKivRect* GetRect() const;

private:
    CKivDrawAtom(DrawAtomKind kind, const void* first, const void* second, const void* third)
        : kind_(kind), first_(first), second_(second), third_(third) {}

    DrawAtomKind kind_;
    const void* first_;
    const void* second_;
    const void* third_;
};

// The atoms of an element by value, as DrawAtoms appends them: a repaint keeps one such buffer
// for every element it draws.
using KivDrawAtoms = std::vector<CKivDrawAtom>;
