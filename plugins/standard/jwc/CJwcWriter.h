#pragma once

// The tables a save collects a drawing's elements into, and the file they make. Elements go in
// as the plug-in interface reports them (drawing units, the program's line types) and are kept
// as sheet millimetres from the sheet's centre: a drawing unit is the drawing's scale (paper mm
// per unit) on the sheet, whatever the grid origin. Encode places them on the sheet of the paper
// code and gives every layer group the scale that turns them back into real millimetres.

#include <cstdint>
#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"

class CKivArc;
class CKivArrow;
class CKivCircle;
class CKivEllipse;
class CKivFont;
class CKivLine;
class CKivOval;
class CKivStream;

namespace kiv::jwc {

// The records hold positions and lengths in sheet mm.
struct JwcPointRec {
    CKivPoint position;
    int layer = 0;  // layer byte
};

struct JwcLineRec {
    CKivPoint p1, p2;
    int layer = 0;
    int pattern = 0;  // the program's line type
};

struct JwcArcRec {
    CKivPoint centre;
    double radius = 0.0;
    std::uint16_t flatness = 10000;
    std::uint32_t start = 0, end = 0, tilt = 0;  // 16.16 fixed-point degrees
    int layer = 0;
    int pattern = 0;
};

struct JwcTextRec {
    CKivPoint base, end;  // the base line
    int layer = 0;        // always 0
    int style = 0;        // of the style table
    std::string bytes;    // CP932
};

struct JwcTextStyle {
    double width = 0.0, height = 0.0, spacing = 0.0;  // mm
};

// The text styles a file can hold: ten besides the default. Once they are taken, a text of
// another style takes the nearest by height and width.
class CJwcStyleTable {
public:
    static constexpr int kMaxStyles = 10;
    static constexpr JwcTextStyle kDefault{1.5, 3.0, 0.5};

    // The number of the style with these values: an equal one, else a new one while there is
    // room, else the nearest.
    int FindOrAdd(double width, double height, double spacing);
    void Clear() { styles.clear(); }

    std::vector<JwcTextStyle> styles;
};

class CJwcWriter {
public:
    // Empties every table, so that each save starts afresh, and takes the elements that follow
    // in drawing units of sheetPerUnit sheet mm each (the drawing's scale); a scale that is no
    // positive number counts as 1.
    void Begin(double sheetPerUnit);
    // Empties every table.
    void Clear();

    void AddPoint(const CKivPoint& position, int layer);
    // Line ends of any kind become the same open head, drawn as two lines.
    void AddLine(const CKivLine& line, int layer, int pattern, const CKivArrow& ends);
    void AddCircle(const CKivCircle& circle, int layer, int pattern);
    void AddArc(const CKivArc& arc, int layer, int pattern);
    void AddOval(const CKivOval& oval, int layer, int pattern);
    void AddEllipse(const CKivEllipse& ellipse, int layer, int pattern);
    // The base line runs along the style's angle for the text's length in that style.
    void AddText(const CKivPoint& base, const CKivFont& style, const CKivStream& text);

    // The whole file for a paper of that size (mm, either way round), every layer group at
    // groupScale real mm per sheet mm (100 for a drawing of 1/100; 1 when it is no positive
    // number).
    std::string Encode(const CKivPoint& paperSize, double groupScale) const;

    std::vector<JwcPointRec> points;
    std::vector<JwcLineRec> lines;
    std::vector<JwcArcRec> arcs;
    std::vector<JwcTextRec> texts;
    CJwcStyleTable styles;
    CKivPoint arrowSize{3.0, 1.5};  // sheet mm along the line and half across it

private:
    CKivPoint Sheet(const CKivPoint& p) const { return p * sheetPerUnit_; }
    double Sheet(double length) const { return length * sheetPerUnit_; }
    void AddHead(const CKivPoint& tip, const CKivPoint& toward, int layer);
    // An oval's record without its angles: the axis whose ratio fits 16 bits comes first.
    // turn receives what the tilt gained over the oval's rotation (0 or 90 degrees).
    JwcArcRec OvalRecord(const CKivOval& oval, int layer, int pattern, double& turn) const;

    double sheetPerUnit_ = 1.0;
};

}  // namespace kiv::jwc
