#pragma once

// The JWC drawing file as bytes: a flat little-endian binary file of fixed-size header blocks,
// three ASCII records, four record tables, a block of texts and two name tables. This is the
// form both the writer and the reader command share; what the numbers mean in a drawing (units,
// angles, line types) is JwcConvert.h.
//
// Coordinates in the records are JWC units (long side of the sheet / unitCount), angles 16.16
// fixed-point degrees. Texts and names are the drawing's own CP932 bytes, never converted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kiv::jwc {

inline constexpr int kStyleSlots = 11;   // slot 0 the default style, then ten of the drawing
inline constexpr int kGroups = 16;       // layer groups, of 16 layers each
inline constexpr int kLayers = 256;      // one per layer byte
inline constexpr std::size_t kSignatureSize = 40;
// The address the string block starts at, as segment 4000 offset 0 (what other programs write
// and readers of the format expect: some take the block's size from the offset half of the
// address past it). A text record points into the block with it.
inline constexpr std::uint32_t kBlockAddress = 0x40000000;
inline constexpr std::uint16_t kCircular = 10000;  // flatness of a circle or circular arc

struct JwcLine {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint8_t type = 0, colour = 0, layer = 0;
};

// Circles, circular arcs, ovals and elliptic arcs alike. Equal start and end angles: the whole
// curve. Circular records hold directions from the centre; the others eccentric angles from
// the oval's first axis, which is turned by tilt.
struct JwcArc {
    float x = 0, y = 0, radius = 0;
    std::uint16_t flatness = kCircular;  // second radius / first radius x 10000
    std::uint32_t start = 0, end = 0, tilt = 0;
    std::uint8_t type = 0, colour = 0, layer = 0;
};

struct JwcText {
    float x1 = 0, y1 = 0;  // base point
    float x2 = 0, y2 = 0;  // end of the base line: gives the direction
    // Where the text lies in the string block. The encoder sets it from the table's order; the
    // decoder keeps it as read.
    std::uint32_t address = 0;
    std::uint8_t style = 0, layer = 0;
    std::string bytes;  // the text without its NUL
    // Decoded only: whether address pointed into the string block (bytes empty when not).
    bool resolved = true;
};

struct JwcPoint {
    float x = 0, y = 0;
    std::uint8_t layer = 0, colour = 0;
};

struct JwcDrawing {
    std::string signature;  // 40 bytes; only its byte at offset 22 matters when reading
    int paperCode = 0;      // row of the paper table
    int unitCount = 678;    // the long side of the sheet in JWC units
    std::array<std::uint16_t, kStyleSlots> styleFlags{};
    // Text styles as stored: width in 1/20 mm, height and spacing in 1/10 mm.
    std::array<std::int16_t, kStyleSlots> widths{}, heights{}, spacings{};
    // Scale denominators of the layer groups. A signature with a full stop at offset 22 keeps
    // them as 16-bit integers, any other as floats.
    std::array<float, kGroups> groupScales{};
    std::vector<JwcLine> lines;
    std::vector<JwcArc> arcs;
    std::vector<JwcText> texts;
    std::vector<JwcPoint> points;
    std::array<std::string, kLayers> layerNames;  // at most 8 bytes each
    std::array<std::string, kGroups> groupNames;  // at most 16 bytes each
};

// The whole file. The string block is built from the texts in table order; each text's address
// is set to where its bytes land. Names longer than their slots are cut. The four 200-byte
// header blocks end with a line feed each, and the block ends with the last text's NUL.
std::string EncodeJwc(JwcDrawing& drawing);

enum class JwcStatus {
    Ok,
    Truncated,      // the file ends before what its counts announce
    BadCounts,      // a negative or absurd record count
    BadPaper,       // a paper code outside the table
    BadUnits,       // a long-side unit count that is not above 0
    BadTextBlock,   // the string block's end lies before its start
};

// Reads a whole file held in memory. Every count and size is checked against the bytes there
// before anything is taken; on any status but Ok, out is unspecified and nothing should be made
// of it. Texts whose address lies outside the string block come back unresolved. The string
// block is as long as its record says, so files whose block carries one more NUL (as this
// program wrote them before) read as well.
JwcStatus DecodeJwc(std::span<const std::uint8_t> file, JwcDrawing& out);

}  // namespace kiv::jwc
