/*
 * Packs the different things an element can draw into one kind tag plus three untyped pointer
 * slots, and unpacks them again. Each public constructor forwards to the private one with a fixed
 * kind and its arguments in a fixed slot order; each getter checks the kind before casting a slot
 * back. The casts from void are unchecked, so a constructor and its getter must agree on both slot
 * and type, and a change to one needs the same change in the other.
 */
#include "model/elements/CKivDrawAtom.h"

CKivDrawAtom::CKivDrawAtom(const CKivLine* line) : CKivDrawAtom(DRAW_LINE, line, nullptr, nullptr) {}

// The shaft takes the slot a plain line uses, so GetLine serves both kinds with a single cast.
CKivDrawAtom::CKivDrawAtom(const CKivLine* shaft, const CKivArrow* kinds, const CKivPoint* size)
    : CKivDrawAtom(DRAW_ARROW, shaft, kinds, size) {}

CKivDrawAtom::CKivDrawAtom(const CKivCircle* circle)
    : CKivDrawAtom(DRAW_CIRCLE, circle, nullptr, nullptr) {}

CKivDrawAtom::CKivDrawAtom(const CKivArc* arc) : CKivDrawAtom(DRAW_ARC, arc, nullptr, nullptr) {}

CKivDrawAtom::CKivDrawAtom(const CKivPoint* position, const CKivStream* text, const CKivFont* font)
    : CKivDrawAtom(DRAW_TEXT, position, text, font) {}

CKivDrawAtom::CKivDrawAtom(const CKivPoint* position, const std::int32_t* markType)
    : CKivDrawAtom(DRAW_MARK, position, markType, nullptr) {}

CKivDrawAtom::CKivDrawAtom(const CKivOleItem* item, const CKivRect* frame)
    : CKivDrawAtom(DRAW_OLE, item, frame, nullptr) {}

CKivDrawAtom::CKivDrawAtom(const CKivRect* box) : CKivDrawAtom(DRAW_RECT, box, nullptr, nullptr) {}

const CKivLine* CKivDrawAtom::GetLine() const {
    return kind_ == DRAW_LINE || kind_ == DRAW_ARROW ? static_cast<const CKivLine*>(first_) : nullptr;
}

const CKivArrow* CKivDrawAtom::GetArrow() const {
    return kind_ == DRAW_ARROW ? static_cast<const CKivArrow*>(second_) : nullptr;
}

const CKivPoint* CKivDrawAtom::GetArrowSize() const {
    return kind_ == DRAW_ARROW ? static_cast<const CKivPoint*>(third_) : nullptr;
}

const CKivCircle* CKivDrawAtom::GetCircle() const {
    return kind_ == DRAW_CIRCLE ? static_cast<const CKivCircle*>(first_) : nullptr;
}

const CKivArc* CKivDrawAtom::GetArc() const {
    return kind_ == DRAW_ARC ? static_cast<const CKivArc*>(first_) : nullptr;
}

const CKivPoint* CKivDrawAtom::GetPosition() const {
    return kind_ == DRAW_TEXT || kind_ == DRAW_MARK ? static_cast<const CKivPoint*>(first_) : nullptr;
}

const CKivStream* CKivDrawAtom::GetText() const {
    return kind_ == DRAW_TEXT ? static_cast<const CKivStream*>(second_) : nullptr;
}

const CKivFont* CKivDrawAtom::GetFont() const {
    return kind_ == DRAW_TEXT ? static_cast<const CKivFont*>(third_) : nullptr;
}

const std::int32_t* CKivDrawAtom::GetMarkType() const {
    return kind_ == DRAW_MARK ? static_cast<const std::int32_t*>(second_) : nullptr;
}

const CKivOleItem* CKivDrawAtom::GetOleItem() const {
    return kind_ == DRAW_OLE ? static_cast<const CKivOleItem*>(first_) : nullptr;
}

const CKivRect* CKivDrawAtom::GetRect() const {
    // An embedded item fills the first slot and pushes its frame into the second, while a plain
    // box sits in the first. Casting the first slot for both kinds would read the item as a
    // rectangle.
    if (kind_ == DRAW_OLE) return static_cast<const CKivRect*>(second_);
    return kind_ == DRAW_RECT ? static_cast<const CKivRect*>(first_) : nullptr;
}
