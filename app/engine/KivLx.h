#pragma once

// The functions through which command plug-ins read and change a drawing. They have C linkage
// so that a plug-in finds them by their plain names, take class-type arguments by pointer, and
// never let an exception out.
//
// A document handle is the CKivDoc the engine hands a plug-in with each event. Every function
// that takes one checks it against the open drawings first; a handle of a closed drawing (or any
// other pointer) changes nothing and gives the function's failure value: 0 from int setters,
// flag getters, writers and LX_dbset_count/LX_dbset_compose; -1 from index getters; 0.0 from
// LX_get_scale; a static default object (never null) from pointer getters.
//
// Units: the drawing stores paper millimetres. The functions of the document and attribute
// family take and give paper values, except LX_set_reference_point; the element writers take
// drawing units (mm, or metres when the paper unit is "M") and convert them to paper.
// Texts are CP932. Returned pointers into the document stay valid while it is open and are
// never freed by the caller.

#include "app/engine/KivCoreApi.h"

class CKivAngle;
class CKivArc;
class CKivArrow;
class CKivCircle;
class CKivColor;
class CKivDoc;
class CKivEllipse;
class CKivFont;
class CKivLine;
class CKivObject;
class CKivOval;
class CKivPoint;
class CKivSize;
class CKivStream;
class CKivVoidList;
template <class T> class CKivList;

extern "C" {

// --- Drawing information texts ------------------------------------------------------------------
KIV_CORE_API CKivStream* LX_get_info_title(CKivDoc* doc);
KIV_CORE_API CKivStream* LX_get_info_title2(CKivDoc* doc);
KIV_CORE_API CKivStream* LX_get_info_title3(CKivDoc* doc);
KIV_CORE_API CKivStream* LX_get_info_date(CKivDoc* doc);
KIV_CORE_API CKivStream* LX_get_info_note(CKivDoc* doc);
KIV_CORE_API CKivStream* LX_get_info_author(CKivDoc* doc);
KIV_CORE_API void LX_set_info_title(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_set_info_title2(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_set_info_title3(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_set_info_date(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_set_info_note(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_set_info_author(CKivDoc* doc, CKivStream* text);

// --- Current attributes of new elements ---------------------------------------------------------
// Layer setters take an index of the layer table only; they give the index, or 0 when refused.
KIV_CORE_API int LX_set_layer(CKivDoc* doc, int layer);
KIV_CORE_API int LX_get_layer(CKivDoc* doc);
KIV_CORE_API int LX_set_pattern(CKivDoc* doc, int pattern);
KIV_CORE_API int LX_get_pattern(CKivDoc* doc);
KIV_CORE_API int LX_set_mark(CKivDoc* doc, int mark);
KIV_CORE_API int LX_get_mark(CKivDoc* doc);
KIV_CORE_API void LX_set_arrow(CKivDoc* doc, CKivArrow* arrow);
KIV_CORE_API CKivArrow* LX_get_arrow(CKivDoc* doc);
KIV_CORE_API void LX_set_term_size(CKivDoc* doc, CKivPoint* size);  // head length, spread (mm)
KIV_CORE_API void LX_set_text_font(CKivDoc* doc, CKivFont* font);
KIV_CORE_API CKivFont* LX_get_text_font(CKivDoc* doc);

// --- Drawing frame ------------------------------------------------------------------------------
// Paper mm per drawing unit.
KIV_CORE_API double LX_get_scale(CKivDoc* doc);
// Both terms must be above 0, else nothing changes.
KIV_CORE_API void LX_set_scale(CKivDoc* doc, int numerator, int denominator);
KIV_CORE_API CKivPoint* LX_get_paper_size(CKivDoc* doc);
KIV_CORE_API void LX_set_paper_size(CKivDoc* doc, CKivPoint* size);
KIV_CORE_API void LX_set_paper_orient(CKivDoc* doc, int landscape);
KIV_CORE_API CKivPoint* LX_get_original(CKivDoc* doc);
KIV_CORE_API void LX_set_original(CKivDoc* doc, CKivPoint* origin);
KIV_CORE_API void LX_set_grid_size(CKivDoc* doc, CKivPoint* pitch);
KIV_CORE_API void LX_set_reference_point(CKivDoc* doc, CKivPoint* point);  // drawing units

// --- Dimension settings -------------------------------------------------------------------------
KIV_CORE_API void LX_set_size(CKivDoc* doc, CKivSize* size);
KIV_CORE_API CKivSize* LX_get_size(CKivDoc* doc);
KIV_CORE_API int LX_set_size_position(CKivDoc* doc, int mode);
KIV_CORE_API int LX_get_size_position(CKivDoc* doc);
KIV_CORE_API void LX_set_number_font(CKivDoc* doc, CKivFont* font);
KIV_CORE_API CKivFont* LX_get_number_font(CKivDoc* doc);
KIV_CORE_API int LX_set_zero_figure(CKivDoc* doc, int decimals);
KIV_CORE_API int LX_set_zero_press(CKivDoc* doc, int on);
// The head functions put the document's prefix before text, the tail one its suffix after it.
KIV_CORE_API void LX_get_size_head_normal(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_get_size_head_radius(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_get_size_head_diameter(CKivDoc* doc, CKivStream* text);
KIV_CORE_API void LX_get_size_tail_angle(CKivDoc* doc, CKivStream* text);
KIV_CORE_API int LX_set_layer_size(CKivDoc* doc, int layer);
KIV_CORE_API int LX_get_layer_size(CKivDoc* doc);
KIV_CORE_API int LX_set_layer_size_flag(CKivDoc* doc, int on);
KIV_CORE_API int LX_get_layer_size_flag(CKivDoc* doc);
KIV_CORE_API int LX_set_layer_aux(CKivDoc* doc, int layer);
KIV_CORE_API int LX_get_layer_aux(CKivDoc* doc);
// Plug-ins call it by this name (flg, not flag).
KIV_CORE_API int LX_set_layer_aux_flg(CKivDoc* doc, int on);
KIV_CORE_API int LX_get_layer_aux_flag(CKivDoc* doc);

// --- Layer table --------------------------------------------------------------------------------
KIV_CORE_API int LX_get_layer_count(CKivDoc* doc);
// Index -1, or any index outside the table, gives an empty text.
KIV_CORE_API CKivStream* LX_get_layer_name(CKivDoc* doc, int index);
KIV_CORE_API int LX_get_layer_show(CKivDoc* doc, int index);    // 0 outside the table
KIV_CORE_API int LX_get_layer_search(CKivDoc* doc, int index);  // 0 outside the table
// An index equal to the count appends one default layer and names it.
KIV_CORE_API void LX_set_layer_name(CKivDoc* doc, int index, CKivStream* name);
// The index of the new layer; -1 when refused or the table is full.
KIV_CORE_API int LX_add_layer(CKivDoc* doc, CKivStream* name, CKivColor* color, int width,
                              int print);

// --- Element writers ----------------------------------------------------------------------------
// Geometry in drawing units. aux not 0 puts the element on the auxiliary layer with the
// auxiliary line type. Each returns the new element, owned by the document's history and drawn
// at once, or null when refused. Lists hold the caller's objects; they are copied, not taken.
KIV_CORE_API CKivObject* LX_dbset_mark(CKivDoc* doc, CKivPoint* position, int aux);
KIV_CORE_API CKivObject* LX_dbset_line(CKivDoc* doc, CKivLine* line, int aux);
KIV_CORE_API CKivObject* LX_dbset_circle(CKivDoc* doc, CKivCircle* circle, int aux);
KIV_CORE_API CKivObject* LX_dbset_arc(CKivDoc* doc, CKivArc* arc, int aux);
KIV_CORE_API CKivObject* LX_dbset_oval(CKivDoc* doc, CKivOval* oval, int aux);
KIV_CORE_API CKivObject* LX_dbset_ellipse(CKivDoc* doc, CKivEllipse* ellipse, int aux);
KIV_CORE_API CKivObject* LX_dbset_hatch_line(CKivDoc* doc, CKivVoidList* lines, int aux);
KIV_CORE_API CKivObject* LX_dbset_spline(CKivDoc* doc, CKivVoidList* points, int aux);
KIV_CORE_API CKivObject* LX_dbset_loop(CKivDoc* doc, CKivVoidList* points, int aux);
KIV_CORE_API CKivObject* LX_dbset_fill(CKivDoc* doc, CKivVoidList* points, int aux);
KIV_CORE_API CKivObject* LX_dbset_text(CKivDoc* doc, CKivPoint* position, CKivStream* text,
                                       int aux);
// prefix not 0 adds the document's prefix or suffix text; position not 0 centres the value
// as the document's dimension settings say.
KIV_CORE_API CKivObject* LX_dbset_size_n(CKivDoc* doc, int kind, CKivLine* line, CKivPoint* pass,
                                         CKivPoint* textPos, CKivStream* text, int prefix,
                                         int aux, int position);
KIV_CORE_API CKivObject* LX_dbset_size_c(CKivDoc* doc, int kind, CKivCircle* circle,
                                         CKivAngle* direction, CKivPoint* textPos,
                                         CKivStream* text, int prefix, int aux, int position);
KIV_CORE_API CKivObject* LX_dbset_size_a(CKivDoc* doc, int kind, CKivArc* arc, CKivPoint* p1,
                                         CKivPoint* p2, CKivPoint* textPos, CKivStream* text,
                                         int prefix, int aux, int position);
KIV_CORE_API CKivObject* LX_dbset_leader(CKivDoc* doc, CKivVoidList* points, CKivAngle* angle,
                                         int decoration, CKivPoint* textPos, CKivStream* text,
                                         int aux);
// A group of live elements of this document that belong to no group yet, written in the same
// action; null when any member does not qualify. The group is not drawn: its members are.
KIV_CORE_API CKivObject* LX_dbset_compose(CKivDoc* doc, CKivList<CKivObject*>* members);
// Closes the action: one undo takes back everything written since the previous call.
KIV_CORE_API CKivObject* LX_dbset_count(CKivDoc* doc);

}  // extern "C"
