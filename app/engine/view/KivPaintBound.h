#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivRect.h"

class CKivObject;

// Where a drawing of the element can put ink, paper millimetres: its bound together with what
// its draw atoms reach beyond it (line-end figures, the number of a dimension, the glyphs of a
// text, which a device font may draw a little wider or taller than the style's box). Marks and
// pen widths are a few pixels whatever the zoom: a view adds those itself (kPaintSpillPixels).
// An element that draws nothing gives its bound. false when neither is a finite box.
KIV_CORE_API bool KivPaintBound(const CKivObject& object, CKivRect& out);

// What a drawing reaches beyond its paint bound on the device, in pixels, besides half the pen
// width: the widest mark (the outer ring reaches 4 pixels and its box one more) and rounding.
inline constexpr int kPaintSpillPixels = 6;
