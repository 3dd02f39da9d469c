// The current attributes of new elements and the dimension settings of the plug-in interface.

#include "app/engine/lx/KivLx.h"

#include "app/engine/lx/KivLxCheck.h"
#include "base/CKivArrow.h"
#include "base/CKivFont.h"
#include "base/CKivPoint.h"
#include "base/CKivSize.h"

namespace {

// Plain int fields: stored as given, the value returned; 0 when the handle is refused.
template <class Field>
int Store(CKivDoc* doc, int value, Field field) {
    // The store happens only on a document that passed the handle check; a refused handle or a
    // throw in the body gives 0. A 0 that was stored gives the same result, so callers who must
    // know read the field back.
    return KivLxRun(doc, 0, [&](CKivDoc& d) {
        field(d) = value;
        return value;
    });
}

// Layer indexes name a layer of the table; anything else would put new elements on no layer
// and out of every view.
template <class Field>
int StoreLayer(CKivDoc* doc, int index, Field field) {
    return KivLxRun(doc, 0, [&](CKivDoc& d) {
        // With 3 layers, indexes 0 to 2 are stored and 3 or -1 gives 0 with the field left as it
        // was. Storing layer 0 also returns 0, so only the matching getter tells the two apart.
        if (index < 0 || index >= d.Layer.GetCount()) return 0;
        field(d) = index;
        return index;
    });
}

// The caller picks fail to suit the field: the layer, pattern and mark getters pass -1, the flags
// and the size position pass 0.
template <class Field>
int Read(CKivDoc* doc, int fail, Field field) {
    return KivLxRun(doc, fail, [&](CKivDoc& d) { return field(d); });
}

}  // namespace

extern "C" {

// The lambda must name int& as its result. Without it the lambda would return a plain int, and the
// assignment in StoreLayer would not compile.
int LX_set_layer(CKivDoc* doc, int layer) {
    return StoreLayer(doc, layer, [](CKivDoc& d) -> int& { return d.Layer.WriteActive; });
}
// LX_set_layer stores no negative index, so -1 stays distinct from layer 0.
int LX_get_layer(CKivDoc* doc) {
    return Read(doc, -1, [](CKivDoc& d) { return d.Layer.WriteActive; });
}
int LX_set_pattern(CKivDoc* doc, int pattern) {
    return Store(doc, pattern, [](CKivDoc& d) -> int& { return d.Style.LinePattern; });
}
int LX_get_pattern(CKivDoc* doc) {
    return Read(doc, -1, [](CKivDoc& d) { return d.Style.LinePattern; });
}
int LX_set_mark(CKivDoc* doc, int mark) {
    return Store(doc, mark, [](CKivDoc& d) -> int& { return d.Style.MarkType; });
}
int LX_get_mark(CKivDoc* doc) {
    return Read(doc, -1, [](CKivDoc& d) { return d.Style.MarkType; });
}

// A null arrow leaves the current one unchanged. Only the object's value is assigned; the
// plug-in's pointer is not kept.
void LX_set_arrow(CKivDoc* doc, CKivArrow* arrow) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (arrow != nullptr) d.Style.ArrowType = *arrow;
    });
}
// The result points into the document itself, so a write through it changes the current arrow, and
// it must not be used after the document is gone. The fallback is an argument and so is built
// before the handle check: even a successful call resets the shared default object.
CKivArrow* LX_get_arrow(CKivDoc* doc) {
    return KivLxRun(doc, KivLxDefault<CKivArrow, 0>(),
                    [](CKivDoc& d) { return &d.Style.ArrowType; });
}
void LX_set_term_size(CKivDoc* doc, CKivPoint* size) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (size != nullptr) d.Style.ArrowSize = *size;
    });
}
void LX_set_text_font(CKivDoc* doc, CKivFont* font) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (font != nullptr) d.Text.TextFont = *font;
    });
}
CKivFont* LX_get_text_font(CKivDoc* doc) {
    return KivLxRun(doc, KivLxDefault<CKivFont, 0>(),
                    [](CKivDoc& d) { return &d.Text.TextFont; });
}

void LX_set_size(CKivDoc* doc, CKivSize* size) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (size != nullptr) d.Size.SizeStyle = *size;
    });
}
CKivSize* LX_get_size(CKivDoc* doc) {
    return KivLxRun(doc, KivLxDefault<CKivSize, 0>(),
                    [](CKivDoc& d) { return &d.Size.SizeStyle; });
}
int LX_set_size_position(CKivDoc* doc, int mode) {
    return Store(doc, mode, [](CKivDoc& d) -> int& { return d.Size.SizePosition; });
}
// 0 means a refused handle but can also be a stored mode.
int LX_get_size_position(CKivDoc* doc) {
    return Read(doc, 0, [](CKivDoc& d) { return d.Size.SizePosition; });
}
void LX_set_number_font(CKivDoc* doc, CKivFont* font) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (font != nullptr) d.Number.NumberFont = *font;
    });
}
// Slot 1 keeps this fallback apart from the one of LX_get_text_font, which has the same type. A
// plug-in holding both refused results has two separate objects.
CKivFont* LX_get_number_font(CKivDoc* doc) {
    return KivLxRun(doc, KivLxDefault<CKivFont, 1>(),
                    [](CKivDoc& d) { return &d.Number.NumberFont; });
}
int LX_set_zero_figure(CKivDoc* doc, int decimals) {
    return Store(doc, decimals, [](CKivDoc& d) -> int& { return d.Number.NumberFigure; });
}
int LX_set_zero_press(CKivDoc* doc, int on) {
    return Store(doc, on, [](CKivDoc& d) -> int& { return d.Number.NumberPress; });
}

// The text is both input and output: the head is put in front of what the plug-in passes. With the
// head "N" and the text "25" it becomes "N25"; a second call on the same text would add the head
// again.
void LX_get_size_head_normal(CKivDoc* doc, CKivStream* text) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (text != nullptr) *text = d.Size.SizeNormal + *text;
    });
}
void LX_get_size_head_radius(CKivDoc* doc, CKivStream* text) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (text != nullptr) *text = d.Size.SizeRadius + *text;
    });
}
void LX_get_size_head_diameter(CKivDoc* doc, CKivStream* text) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (text != nullptr) *text = d.Size.SizeDiameter + *text;
    });
}
// The angle mark is a tail, so the order of the sum is turned round: "45" with the tail "d"
// becomes "45d".
void LX_get_size_tail_angle(CKivDoc* doc, CKivStream* text) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (text != nullptr) *text = *text + d.Size.SizeAngle;
    });
}

int LX_set_layer_size(CKivDoc* doc, int layer) {
    return StoreLayer(doc, layer, [](CKivDoc& d) -> int& { return d.Layer.WriteSize; });
}
int LX_get_layer_size(CKivDoc* doc) {
    return Read(doc, -1, [](CKivDoc& d) { return d.Layer.WriteSize; });
}
// The flag and the layer index are separate fields, and setting one leaves the other alone. The
// value is not reduced to 0 or 1: a 5 is read back as 5.
int LX_set_layer_size_flag(CKivDoc* doc, int on) {
    return Store(doc, on, [](CKivDoc& d) -> int& { return d.Layer.WriteSizeFlag; });
}
int LX_get_layer_size_flag(CKivDoc* doc) {
    return Read(doc, 0, [](CKivDoc& d) { return d.Layer.WriteSizeFlag; });
}
int LX_set_layer_aux(CKivDoc* doc, int layer) {
    return StoreLayer(doc, layer, [](CKivDoc& d) -> int& { return d.Layer.WriteAux; });
}
int LX_get_layer_aux(CKivDoc* doc) {
    return Read(doc, -1, [](CKivDoc& d) { return d.Layer.WriteAux; });
}
// Under extern "C" this spelling is the name plug-ins link to, so changing it would break them.
int LX_set_layer_aux_flg(CKivDoc* doc, int on) {
    return Store(doc, on, [](CKivDoc& d) -> int& { return d.Layer.WriteAuxFlag; });
}
int LX_get_layer_aux_flag(CKivDoc* doc) {
    return Read(doc, 0, [](CKivDoc& d) { return d.Layer.WriteAuxFlag; });
}

}  // extern "C"
