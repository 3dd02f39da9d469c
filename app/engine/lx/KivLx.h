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

#include <cstdint>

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
class CKivNode;
class CKivObject;
class CKivOval;
class CKivPoint;
class CKivRect;
class CKivSize;
class CKivStream;
class CKivVoidList;
template <class T> class CKivList;
struct RubberData;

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
// Real mm per drawing unit: 1000 when the paper unit is "M", else 1 (0.0 for a bad handle).
// Exchange files that hold real millimetres need it besides the scale.
KIV_CORE_API double LX_get_unit_scale(CKivDoc* doc);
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
// Closes the action: one undo takes back everything written since the previous call. With
// nothing written since, no step is added: the result is the boundary that closed the last
// step, or one of no drawing when the drawing has no history.
KIV_CORE_API CKivObject* LX_dbset_count(CKivDoc* doc);

// --- Rubber bands, selection and view -----------------------------------------------------------
// The rubber functions draw one temporary shape into the view the engine names in the record of
// the current Ex_Rubber call, with the exclusive-or pen the engine has chosen: drawing the same
// shape twice leaves the view as it was. Geometry in drawing units. Outside Ex_Rubber the record
// names no view and they draw nothing.
KIV_CORE_API void LX_rubber_mark(RubberData* rubber, CKivPoint* position, int kind);
KIV_CORE_API void LX_rubber_line(RubberData* rubber, CKivLine* line);
// The line through both ends, reaching across the whole view both ways.
KIV_CORE_API void LX_rubber_infinity(RubberData* rubber, CKivLine* line);
KIV_CORE_API void LX_rubber_circle(RubberData* rubber, CKivCircle* circle);
KIV_CORE_API void LX_rubber_arc(RubberData* rubber, CKivArc* arc);
// Nothing when both radii are (nearly) zero.
KIV_CORE_API void LX_rubber_oval(RubberData* rubber, CKivOval* oval);
KIV_CORE_API void LX_rubber_ellipse(RubberData* rubber, CKivEllipse* ellipse);
KIV_CORE_API void LX_rubber_rect(RubberData* rubber, CKivRect* rect);
// count lines of the array; nothing when count is 0 or less.
KIV_CORE_API void LX_rubber_lines(RubberData* rubber, CKivLine* lines, int count);
KIV_CORE_API void LX_rubber_line_list(RubberData* rubber, CKivVoidList* lines);  // of CKivLine*
KIV_CORE_API void LX_rubber_spline(RubberData* rubber, CKivVoidList* points);  // of CKivPoint*
KIV_CORE_API void LX_rubber_loop(RubberData* rubber, CKivVoidList* points);    // of CKivPoint*
// Style, number font and text are drawn as given (no prefix or suffix added).
KIV_CORE_API void LX_rubber_size_n(RubberData* rubber, int kind, CKivLine* line, CKivPoint* pass,
                                   CKivPoint* textPos, CKivSize* style, CKivFont* font,
                                   CKivStream* text, int position);
KIV_CORE_API void LX_rubber_size_c(RubberData* rubber, int kind, CKivCircle* circle,
                                   CKivAngle* direction, CKivPoint* textPos, CKivSize* style,
                                   CKivFont* font, CKivStream* text, int position);
KIV_CORE_API void LX_rubber_size_a(RubberData* rubber, int kind, CKivArc* arc, CKivPoint* p1,
                                   CKivPoint* p2, CKivPoint* textPos, CKivSize* style,
                                   CKivFont* font, CKivStream* text, int position);
KIV_CORE_API void LX_rubber_leader(RubberData* rubber, CKivVoidList* points, CKivAngle* angle,
                                   int decoration, CKivPoint* textPos, CKivSize* style,
                                   CKivFont* font, CKivStream* text);
KIV_CORE_API void LX_rubber_text(RubberData* rubber, CKivPoint* position, CKivFont* font,
                                 CKivStream* text);

// Appends each selected element's top-level group (or the element when it is in no group),
// unless out holds it already. The handle is not checked.
KIV_CORE_API void LX_select_get_list(CKivDoc* doc, CKivVoidList* out);
// Appends a copy of each selected element moved by offset (drawing units, by value). The copies
// are not in the drawing: the caller writes them into it or deletes them.
KIV_CORE_API void LX_select_get_list2(CKivDoc* doc, CKivVoidList* out, CKivPoint offset);
// An element (a group: each member) is selected; null selects every displayed element.
KIV_CORE_API void LX_select_set(CKivDoc* doc, CKivObject* element);
// An element is deselected; null clears the selection.
KIV_CORE_API void LX_select_reset(CKivDoc* doc, CKivObject* element);
// The bounds of the selection, in drawing units; unchanged when refused.
KIV_CORE_API void LX_select_get_bound(CKivDoc* doc, CKivRect* out);
KIV_CORE_API void LX_update_view(CKivDoc* doc);  // unchecked: every view repaints
KIV_CORE_API void LX_beep();

// --- Profile, installation tables and point lists -----------------------------------------------
// Profile values of the plug-in: an empty section means the section named after the loaded
// command library. With no library loaded, reads give the default and writes do nothing.
KIV_CORE_API double LX_ini_get_double(CKivStream* key, double fallback, CKivStream* section);
KIV_CORE_API void LX_ini_set_double(CKivStream* key, double value, CKivStream* section);
KIV_CORE_API int LX_ini_get_int(CKivStream* key, int fallback, CKivStream* section);
KIV_CORE_API void LX_ini_set_int(CKivStream* key, int value, CKivStream* section);
KIV_CORE_API void LX_ini_get_text(CKivStream* key, CKivStream* out, CKivStream* fallback,
                                  CKivStream* section);
KIV_CORE_API void LX_ini_set_text(CKivStream* key, CKivStream* value, CKivStream* section);

// Installation tables, indexes from 0 to the count - 1. A name getter given an index outside
// the table gives an empty text (never null); an out getter leaves out unchanged.
KIV_CORE_API int LX_inst_get_mark_count();
KIV_CORE_API CKivStream* LX_inst_get_mark_name(int index);
KIV_CORE_API int LX_inst_get_terminal_count();
KIV_CORE_API CKivStream* LX_inst_get_terminal_name(int index);
KIV_CORE_API int LX_inst_get_pattern_count();
KIV_CORE_API CKivStream* LX_inst_get_pattern_name(int index);
KIV_CORE_API int LX_inst_get_paper_count();
KIV_CORE_API void LX_inst_get_paper_name(int index, CKivStream* out);
KIV_CORE_API void LX_inst_get_paper_size(int index, CKivPoint* out);  // width, height (mm)
// The paper of that size either way round; -1 when none.
KIV_CORE_API int LX_inst_get_paper_type(CKivPoint* size);
// kind 2: the drawing folder, 3: the parts folder, as stored; other kinds leave out unchanged.
KIV_CORE_API void LX_inst_get_folder(int kind, CKivStream* out);
KIV_CORE_API CKivAngle* LX_inst_get_limit_start();
KIV_CORE_API double LX_inst_get_limit_step();  // degrees

// Point lists in the caller's units: the row of points the curve's segments join, a closed
// curve ending on its first point again. The appended points are new CKivPoint objects owned by
// the caller; the input lists are neither changed nor taken over.
KIV_CORE_API void LX_make_spline(CKivVoidList* points, CKivVoidList* out);
KIV_CORE_API void LX_make_loop(CKivVoidList* points, CKivVoidList* out);
KIV_CORE_API void LX_make_oval(CKivOval* oval, CKivVoidList* out);
KIV_CORE_API void LX_make_ellipse(CKivEllipse* ellipse, CKivVoidList* out);
// out := value in the document's number format (decimals, zero suppression, and thousands
// grouping when grouping and the document both ask for it). The handle is not checked.
KIV_CORE_API void LX_make_zero(CKivDoc* doc, double value, CKivStream* out, int grouping);

// --- Dialogs ------------------------------------------------------------------------------------
// Each LX_dialog_set_ function binds a control (by its id in the template) of the dialog the
// current request names to a variable of the plug-in, and gives the binding's position, an
// opaque non-null value (null: no command engine). Bindings live until the next Ex_Command or
// the end of the command; the variables, buffers and strings must stay valid that long. A buffer
// of length bytes receives at most length - 1 bytes of text, cut at a character boundary, and a
// terminating zero. Texts are CP932; "long" is 32 bits.
KIV_CORE_API void* LX_dialog_set_text(int id, char* buffer, int length);
KIV_CORE_API void* LX_dialog_set_stream(int id, CKivStream* text);
KIV_CORE_API void* LX_dialog_set_int(int id, int* value);
KIV_CORE_API void* LX_dialog_set_long(int id, int* value);
KIV_CORE_API void* LX_dialog_set_double(int id, double* value);
KIV_CORE_API void* LX_dialog_set_angle(int id, CKivAngle* angle);  // the edit shows degrees
// flag is 1 only while the dialog callback runs for a click of the button.
KIV_CORE_API void* LX_dialog_set_button(int id, int* flag);
KIV_CORE_API void* LX_dialog_set_check(int id, int* state);
// id: the group's first radio button; position: the checked button's, from 0 (-1: none).
KIV_CORE_API void* LX_dialog_set_radio(int id, int* position);
// strings: a list of CKivStream*, copied as pointers (the strings stay the plug-in's).
KIV_CORE_API void* LX_dialog_set_list(int id, int* selected, CKivVoidList* strings);
KIV_CORE_API void* LX_dialog_set_combo(int id, char* buffer, int length, CKivVoidList* strings);
// background: a colour value (red in the low byte), -1 for none.
KIV_CORE_API void* LX_dialog_set_draw(int id, int background);
KIV_CORE_API void* LX_dialog_set_control(int id);
// Each updates every binding of the id; the dialog shows it at its next refresh.
KIV_CORE_API void LX_dialog_list_data(int id, CKivVoidList* strings);
KIV_CORE_API void LX_dialog_control_text(int id, const char* text);
// atoms: a list of CKivAtom*; the preview keeps clones.
KIV_CORE_API void LX_dialog_draw_atom(int id, CKivVoidList* atoms);
// A file dialog (a save dialog when save is not 0) in the drawing folder (folderKind 2) or the
// parts folder (3) of the installation, for files "*." + extension. The chosen path (CP932,
// folders divided by '/') goes to the buffer. 1 when confirmed; 0 when cancelled, and at once
// for any other folder kind.
KIV_CORE_API int LX_file_open_dialog(const char* title, const char* description,
                                     const char* extension, char* path, int length, int save,
                                     int folderKind);
// A message box with the text and an OK button: its result, 1 for OK.
KIV_CORE_API int LX_message_text(const char* text);
// The same box for a report of what went well, with an information icon: 1 for OK.
KIV_CORE_API int LX_message_info(const char* text);
// How far reading the file at path (CP932) has come: done of total, in bytes of the file or in
// its records. Cheap enough to call for every record: the program looks at the clock only now
// and then. The busy pointer shows from the first call; once the reading has taken half a
// second, the status bar names the file and the share done, a few times a second. Both go when
// the plug-in's call returns (a dialog callback's too) or before any dialog of this interface
// opens: a message box, the file dialog, and what LX_dbset_ole and LX_edit_ole ask. Nothing
// happens for a negative done or a total that is not positive.
KIV_CORE_API void LX_read_progress(const char* path, long long done, long long total);

// --- Element readers and iteration --------------------------------------------------------------
// A reader copies an element's definition into the caller's objects, converted to drawing units
// of the element's own drawing; it changes nothing. Call the reader that matches LX_dbget_id: a
// null element, or an element of another kind, leaves every out-argument as it was (list readers
// append nothing). List readers append new CKivPoint or CKivLine objects the caller owns.
KIV_CORE_API std::uint32_t LX_dbget_id(CKivObject* element);  // 0 for null
KIV_CORE_API int LX_dbget_layer(CKivObject* element);         // -1: no layer (or null)
// A copy of the element's tag, kept until sixteen more are asked for (null element: a static
// empty text). Writing to it renames nothing.
KIV_CORE_API CKivStream* LX_dbget_tag(CKivObject* element);
// The point kind (-1 when element is no mark).
KIV_CORE_API int LX_dbget_mark(CKivObject* mark, CKivPoint* position, int* kind);
KIV_CORE_API void LX_dbget_line(CKivObject* line, CKivLine* out, int* pattern, CKivArrow* ends);
KIV_CORE_API void LX_dbget_arc(CKivObject* arc, CKivArc* out, int* pattern, CKivArrow* ends);
KIV_CORE_API void LX_dbget_circle(CKivObject* circle, CKivCircle* out, int* pattern);
KIV_CORE_API void LX_dbget_ellipse(CKivObject* ellipse, CKivEllipse* out, int* pattern,
                                   CKivArrow* ends);
KIV_CORE_API void LX_dbget_oval(CKivObject* oval, CKivOval* out, int* pattern);
KIV_CORE_API void LX_dbget_text(CKivObject* text, CKivPoint* position, CKivFont* font,
                                CKivStream* out);
// Deletes the CKivPoint objects points holds and empties it before it appends the leader's.
// The line type (-1 when element is no leader).
KIV_CORE_API int LX_dbget_leader(CKivObject* leader, CKivVoidList* points, CKivAngle* angle,
                                 int* decoration, CKivPoint* textPos, CKivFont* font,
                                 CKivStream* text, CKivSize* style, int* pattern);
// The rectangle with its minimum corner first.
KIV_CORE_API void LX_dbget_ole(CKivObject* ole, CKivRect* rect, int* item);
KIV_CORE_API void LX_dbget_hatch_l(CKivObject* hatch, CKivVoidList* lines, int* pattern);
KIV_CORE_API void LX_dbget_spline(CKivObject* spline, CKivVoidList* points, int* pattern,
                                  CKivArrow* ends);
KIV_CORE_API void LX_dbget_loop(CKivObject* loop, CKivVoidList* points, int* pattern);
// Appends the members themselves (owned by the drawing), in member order.
KIV_CORE_API void LX_dbget_compose(CKivObject* group, CKivVoidList* members);
// The text comes with its prefix or suffix.
KIV_CORE_API void LX_dbget_size_n(CKivObject* size, int* kind, CKivLine* line, CKivPoint* pass,
                                  CKivPoint* textPos, CKivFont* font, int* position,
                                  CKivStream* text, CKivSize* style);
KIV_CORE_API void LX_dbget_size_c(CKivObject* size, int* kind, CKivCircle* circle,
                                  CKivAngle* direction, CKivPoint* textPos, CKivFont* font,
                                  int* position, CKivStream* text, CKivSize* style);
KIV_CORE_API void LX_dbget_size_a(CKivObject* size, int* kind, CKivArc* arc, CKivPoint* p1,
                                  CKivPoint* p2, CKivPoint* textPos, CKivFont* font,
                                  int* position, CKivStream* text, CKivSize* style);
// Iteration over the live elements in history order (a group after its members, which are
// returned as well): start with the head, then call LX_get_next until it gives null.
// Edit records, step markers and deleted elements are skipped.
KIV_CORE_API CKivNode* LX_get_head(CKivDoc* doc);
KIV_CORE_API CKivObject* LX_get_next(CKivDoc* doc, CKivNode** position);

// --- List edits, copies and tags ----------------------------------------------------------------
// Each edit is one record of the history (undone with the rest of the step), erases the elements
// in every view, marks the drawing modified and draws the result; it gives the record, or null
// when refused. Lists stay the caller's; a group in a list stands for its members. Elements
// that are null, deleted, of another drawing or inside a group are left out; a list with
// nothing left gives null and records nothing.
KIV_CORE_API CKivObject* LX_dbset_delete(CKivDoc* doc, CKivObject* element);
KIV_CORE_API CKivObject* LX_dbset_delete_list(CKivDoc* doc, CKivList<CKivObject*>* elements);
// Null when element is no group.
KIV_CORE_API CKivObject* LX_dbset_resolve(CKivDoc* doc, CKivObject* group);
// Displacement in drawing units.
KIV_CORE_API CKivObject* LX_dbset_move_list(CKivDoc* doc, CKivList<CKivObject*>* elements,
                                            CKivPoint* offset);
// Base point in drawing units, factors x and y.
KIV_CORE_API CKivObject* LX_dbset_magnify_list(CKivDoc* doc, CKivList<CKivObject*>* elements,
                                               CKivPoint* base, CKivPoint* factors);
KIV_CORE_API CKivObject* LX_dbset_roll_list(CKivDoc* doc, CKivList<CKivObject*>* elements,
                                            CKivPoint* centre, CKivAngle* angle);
KIV_CORE_API CKivObject* LX_dbset_mirror_list(CKivDoc* doc, CKivList<CKivObject*>* elements,
                                              CKivLine* axis);
// Copies each element (a group with its members) moved by offset (drawing units) and appends
// each copy (for a group: the new group) to copies, whose entries point into the drawing. The
// last entry of copies afterwards (null when it is empty), or null when refused.
KIV_CORE_API CKivObject* LX_dbset_copy_list(CKivDoc* doc, CKivVoidList* elements,
                                            CKivPoint* offset, CKivVoidList* copies);
// The same from source into target: each copy is moved by sourceOffset in source units, then
// placed at targetOffset in target units and scaled by the ratio of the two drawing scales.
// The source is not changed.
KIV_CORE_API CKivObject* LX_dbset_copy_list2(CKivDoc* source, CKivVoidList* elements,
                                             CKivPoint* sourceOffset, CKivDoc* target,
                                             CKivVoidList* copies, CKivPoint* targetOffset);
// Replaces the tag only: no record, no redraw, not taken back by undo.
KIV_CORE_API void LX_dbset_tag(CKivObject* element, CKivStream* tag);

// --- DXF export ---------------------------------------------------------------------------------
// Writes the drawing as an ASCII DXF file at path (CP932, folders divided by '/' or '\'): drawing
// units ($INSUNITS millimetres or metres) with the drawing units per paper millimetre as
// $DIMSCALE and $LTSCALE, texts in CP932 ($DWGCODEPAGE ANSI_932), the layers under names other
// programs accept, and the entities of the lines, circles, arcs, texts (one TEXT per line) and
// marks of the displayed elements. The file is written beside the old one and renamed over it.
// 0 when written; -1 when refused or when it could not be written completely (a file of that
// name then stays as it was). The drawing, its selection and its views stay as they are.
KIV_CORE_API int LX_save_DXF(const char* path, CKivDoc* doc);

// --- Embedded objects ---------------------------------------------------------------------------
// An embedded object is a file the drawing keeps, shown in the frame of an OLE element.
// Asks the user for a file (the dialog starts in the installation's parts folder) and embeds it
// in a new OLE element framing rect (drawing units, corners in any order), tagged "tagOle", on
// the current layer, or on the auxiliary one when aux is not 0. The element, drawn at once, or
// null when refused or cancelled or when the file cannot be read (nothing is made then).
KIV_CORE_API CKivObject* LX_dbset_ole(CKivDoc* doc, CKivRect* rect, int aux);
// Opens a copy of the element's file with the desktop's handler: 1 when one was started; 0 when
// not, when the element has no file, or when ole is no live OLE element of an open drawing.
// Changes made to the copy do not come back into the drawing.
KIV_CORE_API int LX_edit_ole(CKivObject* ole);
// Gives the element the rectangle (drawing units, corners in any order), keeping its layer and
// tag. It records no undo step and redraws nothing (LX_update_view does); the drawing counts as
// modified. Nothing happens when ole is no live OLE element of an open drawing.
KIV_CORE_API void LX_resize_ole(CKivObject* ole, CKivRect* rect);

}  // extern "C"
