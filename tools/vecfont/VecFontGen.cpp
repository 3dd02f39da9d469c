// Builds the vector stroke font the program ships (an offset file ".vid" and a stroke file
// ".vdt"). The Latin letters, digits and ASCII punctuation come from the simplex Roman Hershey
// stroke font (".jhf" text form); every other double-byte character of code page 932 that the
// table holds (kana, both kanji levels of JIS X 0208, the symbols, Greek and Cyrillic, the
// circled numbers and units of row 13 and the extension kanji of rows 89-92) is the centre line
// of its glyph in a Gothic outline font, so the Japanese text reads in one even stroke as the
// drafter's hand writes it. Glyphs are stored under their CP932 codes; every code without a
// glyph points at one empty record, so it draws nothing but still takes its cell.
//
// The Hershey fonts are free for any use on two conditions, which this program keeps by writing
// the acknowledgement below into a NOTICE file beside the font it makes; the data may be
// converted into any format except the one distributed by the U.S. NTIS (eight bytes "xxx yyy:"
// per point), which this format is not. A font made from a Gothic outline font is a derived
// font program under that font's licence: the NOTICE carries its licence text, taken from the
// Debian copyright file given, and says where the original font is found.
//
// The font file format:
// - offset file: 8836 little-endian signed 32-bit byte positions into the stroke file, one per
//   double-byte code of lead bytes 0x81-0x9F, 0xE0-0xEF (47 rows) and trail bytes 0x40-0x7E,
//   0x80-0xFC (188 columns);
// - stroke file: at each position a glyph record, one unsigned count byte n and n strokes of four
//   signed bytes x1, y1, x2, y2, in half units of a 25-unit cell (0 to 50 spans it), x along the
//   text, y downward from the cell's top. The reader holds at most 100 strokes per glyph; a glyph
//   that needs more is simplified until it fits.
//
// Usage: vecfont_gen <latin.jhf> <gothic.ttf> <its Debian copyright file> <output base path>
//        [<components file>]
// writes <base>.vid, <base>.vdt and NOTICE in the folder of <base>. The components file, for the
// tests, lists each glyph as its CP932 code in hex and the number of separate pieces of its
// source (the outline of a traced glyph, the lines of a Latin one), one glyph a line: the
// strokes of the glyph should hold together just as much.

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "OutlineTracer.h"
#include "ConnectedComponents.h"

namespace {

constexpr int kRows = 47;
constexpr int kColumns = 188;
constexpr int kEntries = kRows * kColumns;
constexpr int kMaxStrokes = 100;

const char kHersheyNotice[] =
    "The vector stroke font tavKiv (tavKiv.vid, tavKiv.vdt) takes its Latin letters, digits\n"
    "and ASCII punctuation from the Hershey stroke fonts (the simplex Roman face).\n"
    "\n"
    "- The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the\n"
    "  U. S. National Bureau of Standards.\n"
    "- The format of the Font data in this distribution was originally created by\n"
    "      James Hurt\n"
    "      Cognition, Inc.\n"
    "      900 Technology Park Drive\n"
    "      Billerica, MA 01821\n"
    "      (mit-eddie!ci-dandelion!hurt)\n";

struct Pt {
    double x, y;
};
using Polyline = std::vector<Pt>;

// One glyph of a .jhf face, in the face's own units: x to the right, y downward, the glyph's
// advance from left to right.
struct HersheyGlyph {
    int left = 0, right = 0;
    std::vector<Polyline> lines;
};

struct Stroke {
    int x1, y1, x2, y2;
};
using Strokes = std::vector<Stroke>;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A character as its code point is usually written: U+ and four hexadecimal digits or more.
std::string CodePoint(char32_t c) {
    std::ostringstream text;
    text << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
         << static_cast<std::uint32_t>(c);
    return text.str();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A glyph is a five-character number, a three-character count of coordinate pairs, then the
// pairs: the first gives the left and right edge, " R" lifts the pen, any other pair is a point
// of letters offset from 'R'. Long glyphs may continue on the following lines.
std::vector<HersheyGlyph> ParseJhf(const std::string& path) {
    const std::string text = ReadFile(path);
    std::vector<HersheyGlyph> glyphs;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == '\n' || text[i] == '\r')) ++i;
        if (i >= text.size()) break;
        if (i + 8 > text.size()) Fail(path + ": truncated glyph header");
        const std::string countText = text.substr(i + 5, 3);
        int pairs = 0;
        try {
            pairs = std::stoi(countText);
        } catch (const std::exception&) {
            Fail(path + ": bad pair count '" + countText + "'");
        }
        if (pairs < 1) Fail(path + ": glyph without edges");
        i += 8;
        std::string data;
        while (data.size() < static_cast<std::size_t>(2 * pairs)) {
            if (i >= text.size()) Fail(path + ": truncated glyph");
            if (text[i] != '\n' && text[i] != '\r') data += text[i];
            ++i;
        }
        HersheyGlyph g;
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        Polyline line;
        for (int k = 1; k < pairs; ++k) {
            const char a = data[2 * k], b = data[2 * k + 1];
            if (a == ' ' && b == 'R') {
                if (!line.empty()) g.lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            line.push_back({double(a - 'R'), double(b - 'R')});
        }
        if (!line.empty()) g.lines.push_back(std::move(line));
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// The Latin face reaches from y = -16 (the tops of brackets) to 16 (descenders), with the
// capitals from -12 to the baseline at 9. That whole height fills the cell, as a system font's
// glyphs fill their em, so a text is as high in this font as in any other. Across, the glyphs
// are condensed so that a single-byte character, drawn in a half-width cell, keeps a usual
// proportion; a glyph too wide for that is narrowed to fit the cell.
constexpr double kLatinScaleY = 50.0 / 32.0;
constexpr double kLatinScaleX = 2.25;
constexpr double kLatinMaxInk = 46.0;

Strokes ToStrokes(const std::vector<Polyline>& lines, double sx, double sy, double x0, double y0,
                  double cx, double cy, const char* what) {
    Strokes out;
    for (const Polyline& line : lines) {
        for (std::size_t k = 1; k < line.size(); ++k) {
            const Stroke s{static_cast<int>(std::lround(x0 + (line[k - 1].x - cx) * sx)),
                           static_cast<int>(std::lround(y0 + (line[k - 1].y - cy) * sy)),
                           static_cast<int>(std::lround(x0 + (line[k].x - cx) * sx)),
                           static_cast<int>(std::lround(y0 + (line[k].y - cy) * sy))};
            // A step shorter than the cell's resolution would draw nothing.
            if (s.x1 == s.x2 && s.y1 == s.y2) continue;
            // Every glyph stays in its cell, where the text's box says the text is.
            for (int v : {s.x1, s.y1, s.x2, s.y2})
                if (v < 0 || v > 50) Fail(std::string(what) + ": stroke outside the cell");
            out.push_back(s);
        }
    }
    if (out.size() > static_cast<std::size_t>(kMaxStrokes))
        Fail(std::string(what) + ": more strokes than a glyph may hold");
    return out;
}

// The face's lines end on other lines (the bar of an A, the arms of a K) at points that lie on
// them only as closely as the face's coarse grid allows; scaled and rounded to the cell, the
// end and the line it touches would round apart. Each such end is moved onto the line it
// touches, and that line gets a vertex there, so both round to the very same point.
std::vector<Polyline> Joined(std::vector<Polyline> lines) {
    constexpr double kReach = 0.5;  // face units: half a step of its grid
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (bool front : {true, false}) {
            if (lines[i].size() < 2) continue;
            const Pt p = front ? lines[i].front() : lines[i].back();
            bool done = false;
            for (std::size_t j = 0; j < lines.size() && !done; ++j)
                for (std::size_t k = 0; k + 1 < lines[j].size() && !done; ++k) {
                    const Pt a = lines[j][k], b = lines[j][k + 1];
                    // Not the segment the end itself belongs to.
                    if (j == i && (front ? k == 0 : k + 2 == lines[i].size())) continue;
                    const double dx = b.x - a.x, dy = b.y - a.y, span = dx * dx + dy * dy;
                    if (span == 0) continue;
                    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span,
                                                0.0, 1.0);
                    const Pt q{a.x + t * dx, a.y + t * dy};
                    if (std::hypot(p.x - q.x, p.y - q.y) > kReach) continue;
                    done = true;
                    const Pt at = t == 0 ? a : t == 1 ? b : q;
                    (front ? lines[i].front() : lines[i].back()) = at;
                    if (t > 0 && t < 1)
                        lines[j].insert(lines[j].begin() + std::ptrdiff_t(k) + 1, at);
                }
        }
    return lines;
}

// How many separate pieces the lines make: lines that share a point or cross are one.
int LinePieces(const std::vector<Polyline>& lines) {
    auto meet = [](const Polyline& u, const Polyline& v) {
        for (std::size_t k = 1; k < u.size(); ++k)
            for (std::size_t m = 1; m < v.size(); ++m)
                if (SegmentsMeet(u[k - 1], u[k], v[m - 1], v[m])) return true;
        return false;
    };
    return CountConnectedComponents(lines.size(),
                  [&](std::size_t i, std::size_t j) { return meet(lines[i], lines[j]); });
}

Strokes LatinStrokes(const HersheyGlyph& g, const char* what) {
    double lo = 0, hi = 0;
    bool any = false;
    for (const Polyline& line : g.lines)
        for (const Pt& p : line) {
            lo = any ? std::min(lo, p.x) : p.x;
            hi = any ? std::max(hi, p.x) : p.x;
            any = true;
        }
    double sx = kLatinScaleX;
    if (any && (hi - lo) * sx > kLatinMaxInk) sx = kLatinMaxInk / (hi - lo);
    return ToStrokes(g.lines, sx, kLatinScaleY, 25.0, 25.0, (g.left + g.right) / 2.0, 0.0, what);
}

// Where the Latin face's glyphs go: the full-width form of each printable ASCII character, and
// the codes a single-byte character is drawn with where those differ (the double prime for '"',
// the acute accent for '\'', the angle brackets for '<' and '>'). The yen sign and the overline,
// which stand for 0x5C and 0x7E in this code page, are made below, and so is the caret, which
// the face draws as an arrow.
struct LatinPlace {
    char c;
    uint16_t codes[2];
};
constexpr LatinPlace kLatinPunctuation[] = {
    {'!', {0x8149}},         {'"', {0x818D, 0xEEFC}}, {'#', {0x8194}},  {'$', {0x8190}},
    {'%', {0x8193}},         {'&', {0x8195}},         {'\'', {0x814C, 0xEEFB}},
    {'(', {0x8169}},         {')', {0x816A}},         {'*', {0x8196}},  {'+', {0x817B}},
    {',', {0x8143}},         {'-', {0x817C}},         {'.', {0x8144}},  {'/', {0x815E}},
    {':', {0x8146}},         {';', {0x8147}},         {'<', {0x8171, 0x8183}},
    {'=', {0x8181}},         {'>', {0x8172, 0x8184}}, {'?', {0x8148}},  {'@', {0x8197}},
    {'[', {0x816D}},         {'\\', {0x815F}},        {']', {0x816E}},
    {'_', {0x8151}},         {'`', {0x814D}},         {'{', {0x816F}},  {'|', {0x8162}},
    {'}', {0x8170}},         {'~', {0x8160}},
};

int TableIndex(uint16_t code) {
    const int lead = code >> 8, trail = code & 0xFF;
    int row = -1, column = -1;
    if (lead >= 0x81 && lead <= 0x9F) row = lead - 0x81;
    if (lead >= 0xE0 && lead <= 0xEF) row = lead - 0xC1;
    if (trail >= 0x40 && trail <= 0x7E) column = trail - 0x40;
    if (trail >= 0x80 && trail <= 0xFC) column = trail - 0x41;
    return row < 0 || column < 0 ? -1 : row * kColumns + column;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) Fail("cannot write " + path);
}

class FontBuilder {
public:
    bool Holds(uint16_t code) const { return glyphs_.count(code) != 0; }
    void Put(uint16_t code, Strokes strokes) {
        if (TableIndex(code) < 0) Fail("code outside the table");
        if (!glyphs_.emplace(code, std::move(strokes)).second) Fail("code given twice");
    }

    void Write(const std::string& base, const std::string& notice) const {
        // Position 0 holds the empty record every code without a glyph points at.
        std::string strokes(1, '\0');
        std::vector<int32_t> offsets(kEntries, 0);
        for (const auto& [code, glyph] : glyphs_) {
            offsets[TableIndex(code)] = static_cast<int32_t>(strokes.size());
            strokes += static_cast<char>(glyph.size());
            for (const Stroke& s : glyph)
                for (int v : {s.x1, s.y1, s.x2, s.y2})
                    strokes += static_cast<char>(static_cast<signed char>(v));
        }
        std::string table;
        for (int32_t v : offsets) {
            const uint32_t u = static_cast<uint32_t>(v);
            for (int k = 0; k < 4; ++k) table += static_cast<char>((u >> (8 * k)) & 0xFF);
        }
        WriteFile(base + ".vid", table);
        WriteFile(base + ".vdt", strokes);
        const std::filesystem::path folder = std::filesystem::path(base).parent_path();
        WriteFile((folder / "NOTICE").string(), notice);
    }

private:
    std::map<uint16_t, Strokes> glyphs_;
};

void AddLatin(FontBuilder& font, const std::vector<HersheyGlyph>& latin, std::ostream& pieces) {
    // The face holds the 95 printable ASCII characters from the blank on, in code order.
    if (latin.size() < 95) Fail("the Latin face has fewer than 95 glyphs");
    auto glyph = [&](char c) -> const HersheyGlyph& { return latin[c - ' ']; };
    auto put = [&](uint16_t code, HersheyGlyph g, const char* what) {
        g.lines = Joined(std::move(g.lines));
        font.Put(code, LatinStrokes(g, what));
        pieces << std::hex << code << ' ' << std::dec << LinePieces(g.lines) << '\n';
    };
    for (char c = '0'; c <= '9'; ++c)
        put(static_cast<uint16_t>(0x824F + (c - '0')), glyph(c), "digit");
    for (char c = 'A'; c <= 'Z'; ++c)
        put(static_cast<uint16_t>(0x8260 + (c - 'A')), glyph(c), "capital");
    for (char c = 'a'; c <= 'z'; ++c)
        put(static_cast<uint16_t>(0x8281 + (c - 'a')), glyph(c), "letter");
    for (const LatinPlace& p : kLatinPunctuation)
        for (uint16_t code : p.codes)
            if (code != 0) put(code, glyph(p.c), "punctuation");

    // The yen sign: a Y with two bars across its stem.
    HersheyGlyph yen = glyph('Y');
    yen.lines.push_back({{-6, -1}, {6, -1}});
    yen.lines.push_back({{-6, 3}, {6, 3}});
    put(0x818F, yen, "yen sign");
    // The overline, at the height of the capitals.
    HersheyGlyph overline;
    overline.left = -10;
    overline.right = 10;
    overline.lines.push_back({{-9, -12}, {9, -12}});
    put(0x8150, overline, "overline");
    HersheyGlyph caret;
    caret.left = -8;
    caret.right = 8;
    caret.lines.push_back({{-6, -5}, {0, -11}, {6, -5}});
    put(0x814F, caret, "caret");
}

// The outline font's raster: pixels across the em. Fine enough that the narrowest gaps of
// the densest kanji stay open, coarse enough that the whole table traces within seconds.
constexpr int kRaster = 100;

// Tolerances (half units of the cell) a glyph's lines are simplified with, finest first: the
// first that brings the glyph within the record's strokes is taken.
constexpr double kTolerances[] = {0.7, 1.0, 1.5, 2.0, 3.0, 4.5, 6.5, 10.0};

// Characters the Gothic font lacks, drawn with a character of the same shape.
constexpr struct {
    char32_t missing, like;
} kLookAlikes[] = {
    {U'\u2211', U'\u03A3'},  // n-ary summation of row 13: the capital sigma
};

// The Unicode character of a CP932 double-byte code, or 0 where the code page has none.
char32_t Unicode(iconv_t cd, uint16_t code) {
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    char32_t out[2] = {0, 0};
    char* from = in;
    char* to = reinterpret_cast<char*>(out);
    std::size_t left = sizeof in, room = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || left != 0 ||
        room != sizeof(char32_t))
        return 0;
    return out[0];
}

Strokes ToCell(const std::vector<TraceLine>& lines, double tolerance) {
    const double unit = 50.0 / kRaster;
    auto cell = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 50); };
    Strokes out;
    auto add = [&](const Stroke& s) {
        const bool again = std::any_of(out.begin(), out.end(), [&](const Stroke& o) {
            return (o.x1 == s.x1 && o.y1 == s.y1 && o.x2 == s.x2 && o.y2 == s.y2) ||
                   (o.x1 == s.x2 && o.y1 == s.y2 && o.x2 == s.x1 && o.y2 == s.y1);
        });
        if (!again) out.push_back(s);
    };
    // Lines that meet share their end points exactly, and each point rounds to the cell alike,
    // so lines that meet on the raster still meet in the cell.
    std::vector<std::pair<int, int>> shrunk;
    for (const TraceLine& line : lines) {
        const TraceLine kept = Simplified(line, tolerance / unit);
        bool drawn = false;
        for (std::size_t k = 1; k < kept.size(); ++k) {
            const Stroke s{cell(kept[k - 1].x * unit), cell(kept[k - 1].y * unit),
                           cell(kept[k].x * unit), cell(kept[k].y * unit)};
            if (s.x1 == s.x2 && s.y1 == s.y2) continue;
            add(s);
            drawn = true;
        }
        if (!drawn && !kept.empty())
            shrunk.emplace_back(cell(kept.front().x * unit), cell(kept.front().y * unit));
    }
    // A line shorter than the cell's resolution is kept as the shortest stroke there is,
    // unless it lies where another stroke ends, which then stands for it.
    for (const auto& point : shrunk) {
        // Named copies: a lambda takes structured bindings only from clang 16 on.
        const int x = point.first, y = point.second;
        const bool held = std::any_of(out.begin(), out.end(), [&](const Stroke& o) {
            return (o.x1 == x && o.y1 == y) || (o.x2 == x && o.y2 == y);
        });
        if (!held) add({x, y, x < 50 ? x + 1 : x - 1, y});
    }
    return out;
}

// The strokes of a traced glyph within the record's limit: simplified more coarsely until they
// fit. Leaving strokes out would break the glyph apart, so a glyph that cannot be made to fit
// stops the build.
Strokes Fitted(const std::vector<TraceLine>& lines, char32_t c) {
    for (double tolerance : kTolerances) {
        Strokes out = ToCell(lines, tolerance);
        if (out.size() <= static_cast<std::size_t>(kMaxStrokes)) return out;
    }
    Fail("the glyph of " + CodePoint(c) + " needs more strokes than a glyph may hold");
}

std::string Paragraph(const std::string& path, const std::string& head) {
    std::ifstream in(path);
    if (!in) Fail("cannot open " + path);
    std::string line, text;
    bool inside = false, start = true;
    while (std::getline(in, line)) {
        if (inside) {
            if (line.empty() || line[0] != ' ') break;
            text += line == " ." ? "" : line.substr(1);
            text += '\n';
        } else if (start && line.rfind(head, 0) == 0) {
            inside = true;
        }
        start = line.empty();
    }
    if (text.empty()) Fail(path + ": no stand-alone \"" + head + "\" paragraph");
    return text;
}

std::string Notice(const OutlineTracer& gothic, const std::string& fontPath,
                   const std::string& copyright) {
    return std::string(kHersheyNotice) + "\n" +
           "Every other glyph is the centre line of its glyph in the font " + gothic.Family() +
           ",\n" + fontPath + " of Debian's package of that font, traced by\n"
           "tools/vecfont/VecFontGen in tavKiv's sources, which reads the font file as it is;\n"
           "no other file is made on the way. tavKiv.vid and tavKiv.vdt are thus a derived\n"
           "program of that font and are licensed under its licence, given below. To draw with\n"
           "the original font instead, choose it as the text face: tavKiv draws texts with the\n"
           "installed fonts.\n\n" +
           Paragraph(copyright, "License:");
}

void AddTraced(FontBuilder& font, const OutlineTracer& gothic, std::ostream& pieces) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) Fail("no CP932 conversion");
    for (int lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead == 0xA0) lead = 0xE0;  // the single-byte katakana lie between
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const auto code = static_cast<uint16_t>(lead << 8 | trail);
            if (trail == 0x7F || font.Holds(code)) continue;
            char32_t c = Unicode(cd, code);
            if (c == 0) continue;
            if (!gothic.Has(c))
                for (const auto& l : kLookAlikes)
                    if (l.missing == c) c = l.like;
            if (!gothic.Has(c)) {
                std::cerr << "vecfont_gen: " << CodePoint(c)
                          << " is not in the font; its code draws nothing\n";
                continue;
            }
            const std::vector<TraceLine> lines = gothic.Trace(c);
            // The ideographic space is the one character without ink.
            if (lines.empty() && c != U'\u3000')
                Fail("the glyph of " + CodePoint(c) + " has no ink");
            font.Put(code, Fitted(lines, c));
            pieces << std::hex << code << ' ' << std::dec << gothic.Pieces(c) << '\n';
        }
    }
    iconv_close(cd);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: vecfont_gen <latin.jhf> <gothic.ttf> <its copyright file> "
                     "<output base path> [<components file>]\n";
        return 2;
    }
    try {
        FontBuilder font;
        std::ostringstream pieces;
        AddLatin(font, ParseJhf(argv[1]), pieces);
        const OutlineTracer gothic(argv[2], kRaster);
        AddTraced(font, gothic, pieces);
        font.Write(argv[4], Notice(gothic, argv[2], argv[3]));
        if (argc == 6) WriteFile(argv[5], pieces.str());
    } catch (const std::exception& e) {
        std::cerr << "vecfont_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
