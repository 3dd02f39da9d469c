#pragma once

// A rebar balloon: a circle holding a one-character bar symbol and a small subscript, a label
// beside it naming the bars (count, bar, total length), and for a rebar balloon a leader from
// the bars to the mark with an underline under circle and label. A balloon is written as one
// group whose tag carries the data, so that the balloon commands can read it back, change the
// record and write it again.
//
// Two kinds, told apart by the total length: 0 gives a rebar balloon (leader and underline, tag
// "CH_symbol_subscript_count_kind"); above 0 a fabrication balloon (no leader, no underline,
// tag "CK_symbol_subscript_count_kind_length_shape"). A direction pointing left turns the
// texts half round to read: a rebar balloon's mark then lies at the far end of its underline,
// a fabrication balloon stays laid out from its point.
//
// Units: work point, leader points and total length are drawing units; size and text height
// are paper mm and meet coordinates divided by the drawing scale. Texts are CP932.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

class CKivDoc;
class CKivObject;
struct RubberData;

// The profile section and keys the balloon commands share.
inline constexpr char kRebarSection[] = "tavRC";
inline constexpr char kBalloonSymbolKey[] = "BALLOON_KIGOU";
inline constexpr char kBalloonSubscriptKey[] = "BALLOON_SOEJI";
inline constexpr char kBalloonBarKindKey[] = "BALLOON_SYURUI";
inline constexpr char kBalloonSizeKey[] = "BALLOON_SIZE";
inline constexpr char kBalloonTextHeightKey[] = "STRING_HEIGHT";

// The diameter sign (phi, CP932) that opens a round bar's name and its part of a label; a
// deformed bar's is "D".
inline constexpr char kRoundBar[] = "\x83\xd3";

class CRebarBalloon {
public:
    // Symbol and subscript buffers, terminator included: dialogs bind 99 characters to them.
    static constexpr int kTextSize = 100;
    // The label GetLabel writes, terminator included.
    static constexpr int kLabelSize = 40;
    // What a balloon keeps of its texts (CutTexts, Load).
    static constexpr int kSubscriptBytes = 3;

    // Load's answers.
    enum Kind { kNotBalloon = 0, kRebar = 1, kFabrication = 2 };

    // The record. Commands bind dialog controls straight to these members.
    CKivPoint workPoint;               // where the mark is laid out from
    char symbol[kTextSize] = {};       // the character in the circle
    char subscript[kTextSize] = {};    // the small text beside it
    int count = 0;                     // number of bars; shown from 2 up
    int barKind = 0;                   // nominal diameter, + 100 for a deformed bar
    std::int32_t totalLength = 0;      // 0: rebar balloon; above 0: fabrication balloon
    int shapeNumber = 0;               // bar-shape file of a fabrication balloon
    double size = 7.0;                 // circle diameter, paper mm
    double textHeight = 4.0;           // paper mm
    CKivAngle direction;               // of the underline and the text base lines
    int arrowedCount = 0;              // leading leader segments with an arrowhead
    // Leader points: the first at the bars, the last where the underline starts. Create and
    // DrawRubber need at least one; they clamp arrowedCount into [0, points - 1].
    std::vector<CKivPoint> points;

    // Everything zero and empty, then symbol, subscript, bar kind, size and text height from
    // the shared profile section.
    CRebarBalloon();

    int PointCount() const { return static_cast<int>(points.size()); }
    // The leader becomes the single point p with no arrowhead.
    void SetSinglePoint(const CKivPoint& p);
    void ReleasePoints() { points.clear(); }

    // Keeps the symbol's first character and at most kSubscriptBytes of the subscript, never
    // splitting a double-byte character. Every command calls it before Create.
    void CutTexts();
    // The parts of symbol and subscript that CutTexts keeps.
    std::string_view KeptSymbol() const;
    std::string_view KeptSubscript() const;
    // False when what CutTexts keeps holds a "_": the tag's fields are joined by it, so such a
    // balloon could never be read back.
    bool TextsFitTag() const;

    // The label, e.g. "3-D13\x81\x7e" "4500" (CP932), cut to length - 1 bytes and terminated.
    void GetLabel(char* out, int length = kLabelSize) const;
    // The tag Create gives the group.
    CKivStream GetTag() const;

    // Writes the balloon into doc as one group (not closing the undo step) and remembers its
    // symbol, subscript and bar kind in the profile. The group, or null when none could be made
    // (an invalid document, no leader point). aux goes to every element writer.
    CKivObject* Create(CKivDoc* doc, int aux);
    // Reads a balloon back from a group of doc: kRebar, kFabrication or kNotBalloon. Fields are
    // stored as they are read, so a failed load may leave some of them changed.
    int Load(CKivObject* element, CKivDoc* doc);
    // Circle, leader and underline (rebar balloon only) as feedback; no texts.
    void DrawRubber(RubberData* rubber);

    // p, given in the balloon frame about the work point, turned about the work point by the
    // direction.
    CKivPoint ToDrawing(const CKivPoint& p) const;
    // base + v turned by a.
    static CKivPoint AddRotated(const CKivAngle& a, const CKivPoint& base, const CKivPoint& v);
    // Whether the texts must be turned half round to read: direction above 90 or at most -90.
    static bool IsFolded(const CKivAngle& direction);

private:
    struct Layout;
    Layout MakeLayout(CKivDoc* doc);
};
