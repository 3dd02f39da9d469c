#pragma once

#include <cstdint>
#include <span>

#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

class CKivAtom;

// The kinds of dimension. The linear dimension draws 0 to 2, the radius and diameter dimension 3
// and 4, the angular dimension 5 and 6.
inline constexpr int SIZE_HORIZONTAL = 0;
inline constexpr int SIZE_VERTICAL = 1;
inline constexpr int SIZE_ALIGNED = 2;
inline constexpr int SIZE_RADIUS = 3;
inline constexpr int SIZE_DIAMETER = 4;
inline constexpr int SIZE_ANGLE = 5;
inline constexpr int SIZE_ARC_LENGTH = 6;

// What every dimension has: its kind, the dimension style, the centring flag, the line pattern,
// the text position (also the base point), the text and its style. The text is kept as the
// program composed it; the element never measures or formats a value.
//
// The concrete dimensions (linear, radius/diameter, angular) derive their dimension lines, arrow
// shafts and text point from their definition in CalcPoints with the rules shared here. The text
// style's angle and base position are outputs of CalcPoints: whatever the caller gives, they
// follow the geometry. Coordinates are paper millimetres.
class KIV_OBJ_API CKivObSize : public CKivObject {
public:
    ~CKivObSize() override;
    CKivPoint BasePoint() const override;
    // The kind's line, then the two lines of the dimension, then the object's trailing line.
    int Xdf4Load(CKivFile& file) override;
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override;
    void Serialize(CKivArchive& ar) override;

    static const char* Name() { return "SIZE"; }

    int GetType() const { return type_; }
    const CKivSize& GetSize() const { return size_; }
    int GetCenter() const { return center_; }
    const CKivPoint& GetPos() const { return pos_; }
    // CP932.
    const CKivStream& GetStr() const { return str_; }
    // With the angle and base position of the last CalcPoints.
    const CKivFont& GetFont() const { return font_; }

protected:
    // A dimension is always one of the concrete kinds: id is OB_SIZE_N, OB_SIZE_C or OB_SIZE_A.
    CKivObSize(CKivInst* inst, CKivConfig* config, std::uint32_t id);

    // The part of every Set that all dimensions share; the pattern is reduced modulo the
    // installed line patterns. The caller stores its geometry first and calls SetObject after.
    void SetCommon(int type, const CKivPoint& pos, const CKivStream& str, const CKivFont& font,
                   const CKivSize& size, int center, int pattern, int layer, const CKivStream& tag);

    // The text beside a straight dimension line from a to b: base position 1 (bottom centre),
    // the angle that reads the line from left to right (upwards when it is vertical), and
    // textPoint_, textGap across the line from the anchor. f0 and f1 are the feet of the text's
    // bottom-left and bottom-right corners on the endless line.
    void PlaceStraightText(const CKivPoint& a, const CKivPoint& b, CKivPoint& f0, CKivPoint& f1);
    // 0 when the dimension line needs no prolongation: the feet both lie on it, or it has no
    // length to prolong (a parameter along it would divide by that length). Else 1 with the
    // parameters of the feet ordered (t0 <= t1) and m = overshoot / length, the least
    // prolongation as a parameter.
    int ProlongParameters(const CKivLine& line, const CKivPoint& f0, const CKivPoint& f1,
                          double& t0, double& t1, double& m) const;
    // From the measured point m towards d, where it meets the dimension line or arc: starts
    // pointGap off m and runs extension past d. A distance of exactly 0, or below `below`, gives
    // the empty segment at m.
    CKivLine ExtensionLine(const CKivPoint& m, const CKivPoint& d, double below) const;

    // The shared hit tests over the placed text and the class's pieces (the lines and arcs it
    // draws first).
    double PiecesDistance(std::span<const CKivAtom* const> pieces, const CKivPoint& p) const;
    CKivRect PiecesBound(std::span<const CKivAtom* const> pieces) const;
    int PiecesInside(std::span<const CKivAtom* const> pieces, const CKivRect& r) const;
    // Appends the DRAW_TEXT atom.
    void AppendTextAtom(KivDrawAtoms& out) const;

    // The definition.
    int type_ = SIZE_HORIZONTAL;  // set by Set and the loaders before the first CalcPoints
    CKivSize size_;
    int center_ = 0;
    int pattern_ = 1;
    CKivPoint pos_;
    CKivStream str_;
    CKivFont font_;

    // Derived by the concrete class's CalcPoints.
    CKivPoint textPoint_;
};
