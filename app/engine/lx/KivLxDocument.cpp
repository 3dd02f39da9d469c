// Drawing information, drawing frame and layer table of the plug-in interface.

#include "app/engine/lx/KivLx.h"

#include <cmath>

#include "app/engine/lx/KivLxCheck.h"
#include "base/CKivColor.h"
#include "base/CKivPoint.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivLayer.h"

namespace {

// The member pointer selects the text, so the six title, date, note and author getters share one
// path. The result is the document's own text, not a copy, and ends with the document.
CKivStream* GetText(CKivDoc* doc, CKivStream CKivCfInfo::*field) {
    return KivLxRun(doc, KivLxDefault<CKivStream, 0>(),
                    [&](CKivDoc& d) { return &(d.Info.*field); });
}

// A null text leaves the field as it is; to clear a field, a plug-in passes an empty stream.
void SetText(CKivDoc* doc, CKivStream CKivCfInfo::*field, const CKivStream* text) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (text != nullptr) d.Info.*field = *text;
    });
}

// Every view of the document shows the paper again from scratch.
void Reframe(CKivDoc& doc) {
    // The extents come first, so that the views are redrawn with the new paper and not with the
    // old one.
    doc.UpdateViewExtents();
    for (KivDocView* view : doc.GetViews()) view->Invalidate();
}

}  // namespace

extern "C" {

CKivStream* LX_get_info_title(CKivDoc* doc) { return GetText(doc, &CKivCfInfo::Title); }
CKivStream* LX_get_info_title2(CKivDoc* doc) { return GetText(doc, &CKivCfInfo::Title2); }
CKivStream* LX_get_info_title3(CKivDoc* doc) { return GetText(doc, &CKivCfInfo::Title3); }
CKivStream* LX_get_info_date(CKivDoc* doc) { return GetText(doc, &CKivCfInfo::Date); }
// The note of the interface is held in the Remarks field; LX_set_info_note writes the same one.
CKivStream* LX_get_info_note(CKivDoc* doc) { return GetText(doc, &CKivCfInfo::Remarks); }
CKivStream* LX_get_info_author(CKivDoc* doc) { return GetText(doc, &CKivCfInfo::Author); }
void LX_set_info_title(CKivDoc* doc, CKivStream* t) { SetText(doc, &CKivCfInfo::Title, t); }
void LX_set_info_title2(CKivDoc* doc, CKivStream* t) { SetText(doc, &CKivCfInfo::Title2, t); }
void LX_set_info_title3(CKivDoc* doc, CKivStream* t) { SetText(doc, &CKivCfInfo::Title3, t); }
void LX_set_info_date(CKivDoc* doc, CKivStream* t) { SetText(doc, &CKivCfInfo::Date, t); }
void LX_set_info_note(CKivDoc* doc, CKivStream* t) { SetText(doc, &CKivCfInfo::Remarks, t); }
void LX_set_info_author(CKivDoc* doc, CKivStream* t) { SetText(doc, &CKivCfInfo::Author, t); }

// The product of the paper's scale and the unit scale: 0.02 with a unit scale of 10 gives 0.2. A
// refused handle gives 0.0, so a plug-in must test the result before dividing by it.
double LX_get_scale(CKivDoc* doc) {
    return KivLxRun(doc, 0.0, [](CKivDoc& d) {
        return d.Paper.Scale.GetDouble() * d.Paper.GetUnitScale();
    });
}

double LX_get_unit_scale(CKivDoc* doc) {
    return KivLxRun(doc, 0.0, [](CKivDoc& d) { return d.Paper.GetUnitScale(); });
}

void LX_set_scale(CKivDoc* doc, int numerator, int denominator) {
    KivLxDo(doc, [&](CKivDoc& d) {
        // A term of 0 or below would make every conversion divide by nothing or flip the drawing.
        if (numerator <= 0 || denominator <= 0) return;
        // The casts rely on the check above: a negative term such as -1 would turn into a huge
        // unsigned number.
        d.Paper.Scale = CKivScale(static_cast<unsigned>(numerator),
                                  static_cast<unsigned>(denominator));
    });
}

// Points at the document's own size. A write through it would change the paper without a Reframe,
// so changes belong in LX_set_paper_size.
CKivPoint* LX_get_paper_size(CKivDoc* doc) {
    return KivLxRun(doc, KivLxDefault<CKivPoint, 0>(),
                    [](CKivDoc& d) { return &d.Paper.PaperSize; });
}

void LX_set_paper_size(CKivDoc* doc, CKivPoint* size) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (size == nullptr) return;
        const CKivPoint& now = d.Paper.PaperSize;
        // Both sides must be within KIV_EPSILON for the call to end here. This spares the views a
        // full redraw when a plug-in sets the size that is already there; a change in one side
        // alone goes through.
        if (std::fabs(size->x - now.x) < KIV_EPSILON && std::fabs(size->y - now.y) < KIV_EPSILON)
            return;
        // The size must be stored before Reframe, which works from the document's current paper.
        d.Paper.PaperSize = *size;
        Reframe(d);
    });
}

void LX_set_paper_orient(CKivDoc* doc, int landscape) {
    KivLxDo(doc, [&](CKivDoc& d) {
        // Any nonzero value counts as landscape: a 5 becomes 1, so that the comparison with the
        // current orientation holds and an unchanged one causes no redraw.
        const int wanted = landscape != 0 ? 1 : 0;
        if (wanted == d.Paper.GetOrient()) return;
        d.Paper.SetOrient(wanted);
        Reframe(d);
    });
}

// Slot 1, because slot 0 of this type is the fallback of LX_get_paper_size, and a plug-in may hold
// both results at once.
CKivPoint* LX_get_original(CKivDoc* doc) {
    return KivLxRun(doc, KivLxDefault<CKivPoint, 1>(), [](CKivDoc& d) { return &d.Grid.Origin; });
}

void LX_set_original(CKivDoc* doc, CKivPoint* origin) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (origin != nullptr) d.Grid.Origin = *origin;
    });
}

void LX_set_grid_size(CKivDoc* doc, CKivPoint* pitch) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (pitch != nullptr) d.Grid.Pitch = *pitch;
    });
}

// The point comes in real coordinates and is converted to paper ones first. LX_set_original, in
// contrast, stores its point as given.
void LX_set_reference_point(CKivDoc* doc, CKivPoint* point) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (point != nullptr) d.SetReferencePoint(d.ChangePoint(KIV_REAL_TO_PAPER, *point));
    });
}

int LX_get_layer_count(CKivDoc* doc) {
    return KivLxRun(doc, 0, [](CKivDoc& d) { return d.Layer.GetCount(); });
}

CKivStream* LX_get_layer_name(CKivDoc* doc, int index) {
    return KivLxRun(doc, KivLxDefault<CKivStream, 1>(), [&](CKivDoc& d) {
        // An index without a layer gives null here and ends in the same default text as a refused
        // handle. Slot 1 keeps it apart from the default of the drawing information texts.
        CKivLayer* layer = d.Layer.GetAt(index);
        // The name is held as a const text; plug-ins read it and never free it.
        return layer != nullptr ? const_cast<CKivStream*>(&layer->GetName())
                                : KivLxDefault<CKivStream, 1>();
    });
}

// 0 stands for a hidden layer, a missing one and a refused handle alike; LX_get_layer_count tells
// which indexes exist.
int LX_get_layer_show(CKivDoc* doc, int index) {
    return KivLxRun(doc, 0, [&](CKivDoc& d) {
        const CKivLayer* layer = d.Layer.GetAt(index);
        return layer != nullptr ? layer->IsShow() : 0;
    });
}

int LX_get_layer_search(CKivDoc* doc, int index) {
    return KivLxRun(doc, 0, [&](CKivDoc& d) {
        const CKivLayer* layer = d.Layer.GetAt(index);
        return layer != nullptr ? layer->IsSearch() : 0;
    });
}

void LX_set_layer_name(CKivDoc* doc, int index, CKivStream* name) {
    KivLxDo(doc, [&](CKivDoc& d) {
        // One past the table appends a layer; a stray larger index must not fill the table
        // with hundreds of default layers.
        if (name == nullptr || index < 0 || index > d.Layer.GetCount()) return;
        // Get is used here and not GetAt, since it can make the layer that is one past the end.
        // With 3 layers, index 3 appends a fourth and names it, while 4 has already been refused
        // above.
        if (CKivLayer* layer = d.Layer.Get(index)) layer->SetName(*name);
    });
}

int LX_add_layer(CKivDoc* doc, CKivStream* name, CKivColor* color, int width, int print) {
    return KivLxRun(doc, -1, [&](CKivDoc& d) {
        // Append reports failure with 0. The result is then -1, because 0 is a valid index.
        if (d.Layer.Append() == 0) return -1;
        // The new layer is the last one: with 3 layers before the call the count is now 4 and the
        // index 3.
        const int index = d.Layer.GetCount() - 1;
        CKivLayer* layer = d.Layer.GetAt(index);
        // A null name or color keeps what the new layer started with; width and print have no such
        // way out and are always set.
        if (name != nullptr) layer->SetName(*name);
        if (color != nullptr) layer->SetColor(*color);
        layer->SetWidth(width);
        layer->SetPrint(print);
        // Called last, once the layer has all its settings, so that the update does not work on a
        // half-made layer.
        d.UpdateLayers();
        return index;
    });
}

}  // extern "C"
