/*
 * Keeps a hatching as a list of heap-allocated lines and answers distance, bound, window and
 * drawing queries by walking that list. Lines enter through Set, which copies them, or through one
 * of the two loaders, which first drop the old ones. Transforms change the lines in place, then
 * call the base class with the same arguments. Both stored forms put the count ahead of the lines,
 * because loading needs it to know where they end.
 */
#include "model/elements/CKivObHatchL.h"

#include <cstdint>

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/KivArea.h"
#include "base/KivTokenReader.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivElementHelpers.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivObHatchL::CKivObHatchL(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_HATCH_L) {}

CKivObHatchL::~CKivObHatchL() { DeleteLines(); }

// The list holds bare pointers, so removing an entry frees nothing by itself. Each pointer leaves
// the list before its line is deleted.
void CKivObHatchL::DeleteLines() {
    while (lines_.GetCount() > 0) delete lines_.RemoveTail();
}

void CKivObHatchL::Set(const CKivList<CKivLine*>& lines, int pattern, int layer,
                       const CKivStream& tag) {
    // Nothing is cleared first: passing 2 lines to an element that has 3 leaves 5.
    for (CKivNode* pos = lines.GetHeadPosition(); pos != nullptr;) {
        lines_.AddTail(new CKivLine(*lines.GetNext(pos)));
    }
    pattern_ = KivPatternModulo(GetInst(), pattern);
    SetLayer(layer);
    SetTag(tag);
    SetObject();
}

double CKivObHatchL::Distance(const CKivPoint& p) const {
    double best = KIV_FAR;
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) {
        const double d = lines_.GetNext(pos)->Distance(p);
        if (d < best) best = d;
    }
    return best;
}

CKivRect CKivObHatchL::MakeBound() const {
    CKivNode* pos = lines_.GetHeadPosition();
    if (pos == nullptr) return {};
    // Start from the first line's box: a union with the null box would reach to the origin.
    CKivRect bound = lines_.GetNext(pos)->GetBound();
    while (pos != nullptr) bound |= lines_.GetNext(pos)->GetBound();
    return bound;
}

int CKivObHatchL::Xdf4Load(CKivFile& file) {
    DeleteLines();
    CKivStream head;
    if (!file.GetString(head)) return 0;
    int count = 0;
    // The pattern is kept as read, without the modulo that Set applies. A count of zero or less
    // reads no lines.
    head >> count >> pattern_;
    // A count from the file allocates nothing ahead: each line is taken as it is read, and a file
    // that ends early stops the loop.
    for (int i = 0; i < count; ++i) {
        std::string_view text;
        if (!file.GetLine(text)) {
            // With a count of 3 and only two lines left in the file, both lines already taken are
            // freed; the pattern just read stays.
            DeleteLines();
            return 0;
        }
        auto* line = new CKivLine();
        KivTokenReader(text) >> *line;
        lines_.AddTail(line);
    }
    return CKivObject::Xdf4Load(file);
}

int CKivObHatchL::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(lines_.GetCount()), CKivStream(pattern_)})))
        return 0;
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) {
        if (!file.PutString(KivXdf4Line({CKivStream(*lines_.GetNext(pos))}))) return 0;
    }
    return CKivObject::Xdf4Save(file);
}

int CKivObHatchL::IsInside(const CKivRect& r) const {
    const int area = CKivObject::IsInside(r);
    if (area != AREA_OUTSIDE) return area;
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) {
        // Even a line wholly within r gives AREA_CROSS, since the hatching as a whole is not
        // inside.
        if (lines_.GetNext(pos)->Clip(r) != AREA_OUTSIDE) return AREA_CROSS;
    }
    return AREA_OUTSIDE;
}

// The transforms copy their arguments first: a caller may pass a point of a hatch line itself.
void CKivObHatchL::Move(const CKivPoint& offset) {
    // If offset were the start of the first line, at (5, 0), shifting that line would turn it into
    // (10, 0) and the later lines would move twice as far.
    const CKivPoint d(offset);
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) *lines_.GetNext(pos) += d;
    CKivObject::Move(d);
}

void CKivObHatchL::Magnify(const CKivPoint& base, const CKivPoint& factors) {
    const CKivPoint b(base), f(factors);
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) {
        lines_.GetNext(pos)->Magnify(b, f);
    }
    CKivObject::Magnify(b, f);
}

void CKivObHatchL::Roll(const CKivPoint& centre, const CKivAngle& a) {
    const CKivPoint c(centre);
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) lines_.GetNext(pos)->Roll(c, a);
    CKivObject::Roll(c, a);
}

void CKivObHatchL::Mirror(const CKivLine& axis) {
    const CKivLine l(axis);
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) lines_.GetNext(pos)->Mirror(l);
    CKivObject::Mirror(l);
}

void CKivObHatchL::CloneObject(CKivConfig* target, const CKivPoint& offset,
                               CKivList<CKivObject*>& out) const {
    auto* copy = new CKivObHatchL(GetInst(), target);
    // Set makes new lines, so the two elements share none. It also reduces the pattern again: with
    // 8 installed patterns, a loaded 10 becomes 2 in the copy.
    copy->Set(lines_, pattern_, GetLayer(), GetTag());
    PlaceCopy(*copy, offset);
    out.AddTail(copy);
}

void CKivObHatchL::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << std::int32_t{lines_.GetCount()} << std::int32_t{pattern_};
        for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) ar << *lines_.GetNext(pos);
    } else {
        // If the archive throws partway, the old lines are gone and those read so far stay in the
        // list, to be freed with the element.
        DeleteLines();
        std::int32_t count = 0;
        ar >> count >> pattern_;
        // Each line is read before it is kept; a record cut short throws from the archive.
        for (std::int32_t i = 0; i < count; ++i) {
            CKivLine line;
            ar >> line;
            lines_.AddTail(new CKivLine(line));
        }
    }
    CKivObject::Serialize(ar);
}

void CKivObHatchL::DrawAtoms(KivDrawAtoms& out) const {
    for (CKivNode* pos = lines_.GetHeadPosition(); pos != nullptr;) {
        // Passes the pointer held in the list; the line still belongs to this element.
        out.emplace_back(lines_.GetNext(pos));
    }
}
