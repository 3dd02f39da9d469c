// Reads any bytes as the stroke font and draws a text with it. The input is the offset file's
// length (two bytes, little-endian; what the input does not hold is cut), the offset file, then
// the stroke file. Beyond surviving (no crash, no undefined behaviour, no leak, no unbounded
// time or memory), a text must come out as at most the strokes its characters may hold, each
// inside the reach of its character's cell.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/CKivFileException.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "fuzz/KivFuzzSupport.h"
#include "model/settings/CKivVec.h"

namespace {

KivFuzzFolder& Folder() {
    static KivFuzzFolder folder("kivVecFuzz");
    return folder;
}

// Every single byte that has a glyph, a line break, double-byte characters of the first rows
// of the table (those a short offset file reaches) and of its last row, one outside the table,
// and a lead byte with nothing behind it.
std::string Text() {
    std::string text;
    for (int c = 0x20; c <= 0x7E; ++c) text += static_cast<char>(c);
    text += "\\n";
    for (int c = 0xA0; c <= 0xDF; ++c) text += static_cast<char>(c);
    for (int lead : {0x81, 0x82, 0x83, 0xEF}) {
        for (int trail : {0x40, 0x41, 0x7E, 0x80, 0x9F, 0xFC}) {
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
    }
    text += "\xF0\x40\x81";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KivFuzzFolder& folder = Folder();
    std::size_t offsetBytes = size >= 2 ? data[0] | (data[1] << 8) : 0;
    const std::uint8_t* rest = data + (size >= 2 ? 2 : size);
    const std::size_t restSize = size >= 2 ? size - 2 : 0;
    if (offsetBytes > restSize) offsetBytes = restSize;
    folder.Write("font.vid", rest, offsetBytes);
    folder.Write("font.vdt", rest + offsetBytes, restSize - offsetBytes);

    CKivVec vec(folder.Name("font"));
    KivFuzzCheck(vec.IsLoaded() == 1, "an offset file that is there loads");
    CKivVec copy(vec);

    static const std::string text = Text();
    CKivFont font;
    font.width = 2.0;
    font.height = 3.0;
    font.spacing = 0.5;
    font.lineSpacing = 4.0;
    font.angle = CKivAngle(30, 0);
    CKivList<CKivLine*> lines;
    copy.VecMake(CKivPoint(10, 20), CKivStream(text), font, lines);

    // Each character takes at most the strokes of a glyph, and a stroke byte reaches at most
    // 128 half grid units from its cell's corner: a stroke far beyond the text has been made
    // of bytes that were not the glyph's.
    KivFuzzCheck(lines.GetCount() <= static_cast<int>(text.size()) * CKivVec::kMaxStrokes,
                 "no more strokes than the characters hold");
    const double reach = static_cast<double>(text.size()) * (2 * font.width + font.spacing) +
                         2 * font.lineSpacing + 128.0 * 2 * font.width / CKivVec::kGrid +
                         128.0 * font.height / CKivVec::kGrid;
    for (CKivNode* pos = lines.GetHeadPosition(); pos != nullptr;) {
        const CKivLine* line = lines.GetNext(pos);
        for (const CKivPoint& p : {line->p1, line->p2}) {
            KivFuzzCheck(std::isfinite(p.x) && std::isfinite(p.y), "strokes are finite");
            KivFuzzCheck(std::hypot(p.x - 10, p.y - 20) <= reach, "strokes stay near the text");
        }
    }
    while (lines.GetCount() > 0) delete lines.RemoveHead();

    // A font whose offset file is missing draws nothing and says which file it lacks.
    CKivVec missing(folder.Name("none"));
    try {
        missing.VecMake(CKivPoint(), CKivStream("A"), font, lines);
        KivFuzzCheck(false, "a font without its offset file refuses to draw");
    } catch (const CKivFileException&) {
    }
    KivFuzzCheck(lines.GetCount() == 0, "a font without its offset file draws nothing");
    return 0;
}
