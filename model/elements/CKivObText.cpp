/*
 * Places a string by a point and a style, and leaves all measuring to the style. Distance, bound
 * and window test pass the position and the text to the metrics on each call, so nothing derived
 * is kept and CalcPoints is not overridden. Set stores the three values and then calls SetObject;
 * the transforms change position and style together before calling the base.
 */
#include "model/elements/CKivObText.h"

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivArea.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObText::CKivObText(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_TEXT) {}

CKivObText::~CKivObText() = default;

void CKivObText::Set(const CKivPoint& pos, const CKivStream& text, const CKivFont& font,
                     int layer, const CKivStream& tag) {
    pos_ = pos;
    text_ = text;
    font_ = font;
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

double CKivObText::Distance(const CKivPoint& p) const { return font_.Distance(pos_, text_, p); }

CKivRect CKivObText::MakeBound() const { return font_.GetBound(pos_, text_); }

// Clearing is all there is to do: the text has neither segments nor terminal points.
void CKivObText::MakeAtom() { Clear(); }

int CKivObText::Xdf4Load(CKivFile& file) {
    CKivStream head;
    if (!file.GetString(head)) return 0;
    head >> pos_ >> font_;
    // The file hands the line back trimmed: that is the text.
    CKivStream text;
    // The text has a line of its own, so blanks and commas within it are not taken as separators.
    // If this line is missing, text_ keeps its old value although position and style have already
    // changed.
    if (!file.GetString(text)) return 0;
    text_ = text;
    return CKivObject::Xdf4Load(file);
}

int CKivObText::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(pos_), CKivStream(font_)}))) return 0;
    if (!file.PutString(KivXdf4Line({text_}))) return 0;
    return CKivObject::Xdf4Save(file);
}

int CKivObText::IsInside(const CKivRect& r) const {
    const int area = CKivObject::IsInside(r);
    // The base answer stands unless it is AREA_OUTSIDE. After that, contact found by ClipText
    // counts as AREA_CROSS whatever its kind, so full containment is reported only by the base.
    if (area != AREA_OUTSIDE) return area;
    return r.ClipText(pos_, text_, font_) == AREA_OUTSIDE ? AREA_OUTSIDE : AREA_CROSS;
}

// The transforms copy their arguments first: a caller may pass the element's own position or
// angle.
void CKivObText::Move(const CKivPoint& offset) {
    const CKivPoint d(offset);
    pos_ += d;
    CKivObject::Move(d);
}

void CKivObText::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    pos_.Magnify(b, f);
    // The style takes the factors without the base point, since it holds sizes and a direction but
    // no position.
    font_.Magnify(f);
    CKivObject::Magnify(b, f);
}

void CKivObText::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    const CKivAngle turn(a);
    pos_.Roll(c, turn);
    font_.Roll(turn);
    CKivObject::Roll(c, turn);
}

void CKivObText::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    pos_.Mirror(l);
    font_.Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObText::CloneObject(CKivConfig* target, const CKivPoint& offset,
                             CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObText(GetInst(), target);
    copy->Set(pos_, text_, font_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObText::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << pos_ << font_ << text_;
    } else {
        // The order must equal the storing branch above, with the base record last in both.
        ar >> pos_ >> font_ >> text_;
    }
    CKivObject::Serialize(ar);
}

void CKivObText::DrawAtoms(KivDrawAtoms& out) const {
    // The addresses are those of members, not of locals, so they stay valid as long as this
    // element exists.
    out.emplace_back(&pos_, &text_, &font_);
}
