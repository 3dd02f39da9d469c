#pragma once

// What the numbers of a JWC file mean in a drawing: the paper table, the line-type and colour
// codes, 16.16 fixed-point angles, eccentric angles of elliptic arcs, and how records become the
// program's shapes on reading.
//
// JWC coordinates count in units of long side / unitCount and have their origin in the lower
// left corner of the sheet; real sizes have theirs in the sheet's centre. The sheet is always
// landscape.

#include <array>
#include <cstdint>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "plugins/standard/jwc/JwcFormat.h"

namespace kiv::jwc {

// A row of the paper table: sides in mm.
struct JwcSheet {
    int code = 0;
    double longSide = 1189, shortSide = 841;
};

// The row of a paper code; false for a code outside the table (0-14).
bool SheetOfCode(int code, JwcSheet& out);
// The row the writer gives a paper (mm, either way round): A1 to A4 when the sides match one of
// them exactly, A0 for every other size.
JwcSheet SheetForPaper(const CKivPoint& size);

// Line types: the program's pattern number and the JWC code, each way.
std::uint8_t JwcLineType(int pattern);
int PatternOfJwcLineType(std::uint8_t type);
// The JWC colour of a pen number.
std::uint8_t JwcColour(int pen);
// An element's layer number as a layer byte: its signed remainder by 256.
std::uint8_t LayerByte(int layer);

// 16.16 fixed-point degrees of a direction in [0, 360), truncated; 0 for one that is not finite.
std::uint32_t FixedDegrees(const CKivAngle& angle);

// On an oval of flatness f (second radius / first radius), the eccentric angle of the point in
// polar direction phi from the first axis, and back. Degrees; a direction straight across the
// axis keeps its value exactly.
double EccentricOfDirection(double phi, double f);
double DirectionOfEccentric(double t, double f);

// Reading: the drawing's position of a point of the file. A point's real size in mm is its
// sheet position (mm from the sheet's centre, long side / unitCount to a file unit) times its
// layer group's scale; the drawing takes real sizes in its own units, unitMm mm each, so that a
// point lands where it was drawn whatever the drawing's scale and grid origin. A group scale
// that is no positive number counts as 1.
class JwcPlacement {
public:
    JwcPlacement(const JwcSheet& sheet, int unitCount,
                 const std::array<float, kGroups>& groupScales, double unitMm);
    // layer: the record's layer byte, whose group gives the scale.
    CKivPoint Place(float x, float y, std::uint8_t layer) const;
    double Length(float v, std::uint8_t layer) const { return v * k_ * Units(layer); }

private:
    double Units(std::uint8_t layer) const { return units_[layer / kGroups]; }

    double k_;            // sheet mm per file unit
    CKivPoint half_;      // the sheet's centre, in sheet mm from its lower left corner
    std::array<double, kGroups> units_;  // drawing units per sheet mm, by group
};

// What an arc record stands for on reading.
struct JwcCurve {
    enum Kind { Circle, Arc, Oval, Ellipse } kind = Circle;
    CKivCircle circle;  // Circle
    CKivArc arc;        // Arc
    CKivEllipse ellipse;  // Oval (its oval only) and Ellipse
};
JwcCurve CurveOfArc(const JwcArc& record, const JwcPlacement& at);

// Reading: the text style of a slot (an unknown slot reads as the default, slot 0), turned to
// the text's direction.
CKivFont StyleOfSlot(const JwcDrawing& drawing, int slot, const CKivAngle& direction);

// Whether a record can be drawn: every coordinate a number (a damaged record may hold NaN or
// infinity) and a radius not below 0.
bool IsSound(const JwcLine& record);
bool IsSound(const JwcArc& record);
bool IsSound(const JwcText& record);
bool IsSound(const JwcPoint& record);

}  // namespace kiv::jwc
