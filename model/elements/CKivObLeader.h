#pragma once

#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// How a leader's note is set off.
inline constexpr int DECO_LINE = 0;    // the text stands on an underline
inline constexpr int DECO_CIRCLE = 1;  // the text sits centred in a balloon touching the last point

// A leader note: a polyline of leader points with an arrow head at the first point, ending at a
// note that stands on an underline or sits in a balloon. The text style and the dimension style
// (its text gap and arrow kind) are kept with it. CalcPoints derives the segments to draw, the
// underline or the balloon, the point the text is drawn at and the arrow head; it also sets the
// style's base position and, for an underline, its angle, so the style is read back as it left
// it. Snap points are the leader points; there are no hit-test atoms. Coordinates are paper
// millimetres.
class KIV_OBJ_API CKivObLeader : public CKivObject {
public:
    CKivObLeader(CKivInst* inst, CKivConfig* config);
    // Deletes the leader points.
    ~CKivObLeader() override;

    // The nearest of the drawn text, the segments and (for a balloon) the balloon circle.
    double Distance(const CKivPoint& p) const override;
    CKivPoint BasePoint() const override { return pos_; }
    CKivRect MakeBound() const override;
    // The leader points become the terminal points.
    void MakeAtom() override;
    // Count, angle, decoration and pattern; one line per point; text position, dimension style
    // and style; the text; then the trailing line.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    int IsInside(const CKivRect& r) const override;
    int GetPattern() const override { return pattern_; }
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Count, angle, decoration, pattern, the points, text position, dimension style, style,
    // text, then the base record.
    void Serialize(CKivArchive& ar) override;
    void CalcPoints() override;
    // The segments (an underline last), the balloon, the arrow head on the first segment, the
    // text.
    void DrawAtoms(KivDrawAtoms& out) const override;

    static const char* Name() { return "LEADER"; }

    // Replaces the points with copies of the given ones (the caller keeps its own), takes the
    // pattern modulo the installed patterns, and ends with SetObject.
    void Set(const CKivList<CKivPoint*>& points, const CKivAngle& angle, int deco,
             const CKivPoint& pos, const CKivStream& text, const CKivFont& font,
             const CKivSize& size, int pattern, int layer, const CKivStream& tag);
    const CKivList<CKivPoint*>& GetList() const { return points_; }
    // For an underline its direction; for a balloon the direction from its centre to the last
    // point.
    const CKivAngle& GetAngle() const { return angle_; }
    int GetDeco() const { return deco_; }
    // The start of the underline, or where the balloon's text was measured.
    const CKivPoint& GetPos() const { return pos_; }
    const CKivStream& GetStr() const { return text_; }
    // As CalcPoints left it.
    const CKivFont& GetFont() const { return font_; }
    const CKivSize& GetSize() const { return size_; }

    // Derived by CalcPoints.
    const std::vector<CKivLine>& GetSegments() const { return segments_; }
    const CKivPoint& GetTextPoint() const { return textPoint_; }
    // Meaningful for DECO_CIRCLE with at least one point only.
    const CKivCircle& GetBalloon() const { return balloon_; }
    const CKivArrow& GetArrow() const { return arrow_; }

private:
    void DeletePoints();
    // A balloon needs a last point to touch.
    bool HasBalloon() const { return deco_ == DECO_CIRCLE && points_.GetCount() > 0; }

    // The definition.
    CKivList<CKivPoint*> points_;  // owned
    CKivAngle angle_;
    int deco_ = DECO_LINE;
    CKivSize size_;
    CKivPoint pos_;
    CKivStream text_;
    CKivFont font_;
    int pattern_ = 0;

    // Derived from the definition by CalcPoints.
    std::vector<CKivLine> segments_;
    CKivPoint textPoint_;
    CKivCircle balloon_;  // its radius is the balloon radius
    CKivArrow arrow_;
};
