#pragma once

#include <cstdint>
#include <vector>

#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"

class CKivFont;
class CKivLine;

// The program's own stroke font: turns a CP932 text into straight segments, for faces that are
// not installed and for exclusive-or feedback. The font is two files of one base path: the offset
// file "<base>.vid", read whole when the font is loaded, and the stroke file "<base>.vdt", read
// glyph by glyph while a text is made. The table covers the double-byte characters of lead bytes
// 0x81-0x9F and 0xE0-0xEF; a single-byte character is drawn with the glyph of its full-width
// counterpart squeezed into a half-width cell.
//
// Both files are outside input: a code outside the table, a negative position, a position or
// record past the end of the stroke file, or a record of more strokes than a glyph may hold is a
// character without a glyph, which draws nothing and still takes its cell.
class KIV_OBJ_API CKivVec {
public:
    static constexpr int kGrid = 25;            // grid units across and down a character cell
    static constexpr int kRows = 47;            // lead bytes 0x81-0x9F, 0xE0-0xEF
    static constexpr int kColumns = 188;        // trail bytes 0x40-0x7E, 0x80-0xFC
    static constexpr int kEntries = kRows * kColumns;
    static constexpr int kMaxStrokes = 100;     // of one glyph

    // basePath: CP932, without extension; a Windows-style path ('\' divides folders) is taken.
    // A missing or unreadable offset file leaves the font unloaded (IsLoaded) without a message.
    explicit CKivVec(const CKivStream& basePath);
    CKivVec(const CKivVec& other);
    CKivVec& operator=(const CKivVec& other);
    virtual ~CKivVec();

    // The name the program lists among the text faces (CP932).
    const CKivStream& GetVecName() const { return name_; }
    // 1 when the offset file was read.
    int IsLoaded() const { return !strokePath_.IsEmpty(); }

    // Appends the strokes of text, placed with its top-left corner at base (drawing millimetres;
    // the program passes the fourth corner of CKivFont::GetCorner), as new segments the caller
    // owns. A backslash followed by "n" breaks the line; a single byte without a glyph mapping
    // (a control character, say) ends the text, keeping what was made before it. Throws
    // CKivFileException when the font is not loaded (naming the offset file) or the stroke file
    // cannot be opened.
    void VecMake(const CKivPoint& base, const CKivStream& text, const CKivFont& font,
                 CKivList<CKivLine*>& out);

private:
    // Reads the record of code into the stroke buffer from the open stroke file; the number of
    // strokes, 0 for a character without a glyph.
    int LoadGlyph(int fd, unsigned code);
    // Appends the first count strokes of the buffer, scaled by sx and sy, turned by the angle of
    // cosine c and sine s and moved to pen (relative to the origin).
    void Calc(CKivList<CKivLine*>& out, const CKivPoint& pen, double sx, double sy, double c,
              double s, int count);

    std::vector<std::int32_t> offsets_;  // byte positions in the stroke file; -1: no glyph
    std::vector<signed char> strokes_;   // x1, y1, x2, y2 of the glyph being drawn
    CKivStream name_;
    CKivPoint origin_;     // placing point of the text being made
    CKivStream strokePath_;  // empty while the font is not loaded
    CKivStream offsetPath_;
    int loadError_ = 0;  // errno of the failed load
};
