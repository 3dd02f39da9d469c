#pragma once

#include <memory>
#include <string>
#include <vector>

// Centre lines of the glyphs of an outline font: each glyph is rendered into a square raster as
// large as its em, thinned to a one-pixel skeleton and followed into polylines that meet at
// shared points wherever the glyph's strokes meet. A glyph that is
// a filled shape (a black circle or square) has no useful centre line; its outline and a
// hatching across its inside are traced instead, so it still reads as filled.
struct TracePt {
    double x, y;
};
using TraceLine = std::vector<TracePt>;

class OutlineTracer {
public:
    // font: a TrueType or OpenType file. raster: pixels across the em. Throws on a font that
    // cannot be opened.
    OutlineTracer(const std::string& font, int raster);
    ~OutlineTracer();
    OutlineTracer(const OutlineTracer&) = delete;
    OutlineTracer& operator=(const OutlineTracer&) = delete;

    // The font's family name, as the font gives it first.
    std::string Family() const;
    // 1 when the font has a glyph of its own for the character.
    bool Has(char32_t c) const;
    // The glyph's lines in pixels of the raster, x right and y down from the em's top-left
    // corner, each pixel's centre at +0.5; empty for a glyph without ink.
    // Lines that hold together as the glyph's ink does: one connected piece of lines for each
    // piece of ink, every junction a point the lines meeting there share.
    std::vector<TraceLine> Trace(char32_t c) const;
    // How many separate pieces the glyph's outline makes on the raster; 0 without ink.
    int Pieces(char32_t c) const;

private:
    struct Face;
    std::unique_ptr<Face> face_;
    int raster_;
};

// Douglas-Peucker: the points of line that keep every dropped point within tolerance.
TraceLine Simplified(const TraceLine& line, double tolerance);
