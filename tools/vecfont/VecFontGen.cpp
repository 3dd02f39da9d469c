// Builds the vector stroke font the program ships (an offset file ".vid" and a stroke file
// ".vdt") from two Hershey stroke fonts in the ".jhf" text form: a simplex Latin face for the
// letters, digits and punctuation, and the Japanese face for the kana, a few kanji and the
// Japanese punctuation. Glyphs are stored under their code-page 932 (Shift-JIS) codes; every code
// without a glyph points at one empty record, so it draws nothing but still takes its cell.
//
// The Hershey fonts are free for any use on two conditions, which this program keeps by writing
// the acknowledgement below into a NOTICE file beside the font it makes:
//
//   - The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the
//     U. S. National Bureau of Standards.
//   - The format of the Font data in this distribution was originally created by
//     James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821
//     (mit-eddie!ci-dandelion!hurt)
//
// and the data may be converted into any format except the one distributed by the U.S. NTIS
// (eight bytes "xxx yyy:" per point), which this format is not.
//
// The font file format:
// - offset file: 8836 little-endian signed 32-bit byte positions into the stroke file, one per
//   double-byte code of lead bytes 0x81-0x9F, 0xE0-0xEF (47 rows) and trail bytes 0x40-0x7E,
//   0x80-0xFC (188 columns);
// - stroke file: at each position a glyph record, one unsigned count byte n and n strokes of four
//   signed bytes x1, y1, x2, y2, in half units of a 25-unit cell (0 to 50 spans it), x along the
//   text, y downward from the cell's top. The reader holds at most 100 strokes per glyph.
//
// Usage: vecfont_gen <latin.jhf> <japanese.jhf> <output base path>
// writes <base>.vid, <base>.vdt and NOTICE in the folder of <base>.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 47;
constexpr int kColumns = 188;
constexpr int kEntries = kRows * kColumns;
constexpr int kMaxStrokes = 100;

const char kNotice[] =
    "The vector stroke font tavKiv (tavKiv.vid, tavKiv.vdt) is made from the Hershey\n"
    "stroke fonts (the simplex Roman and the Japanese faces).\n"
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

// The Japanese face spans about x -11 to 13 and y -13 to 11; it is centred in the square cell.
constexpr double kJapaneseScale = 1.75;

Strokes JapaneseStrokes(const std::vector<Polyline>& lines, const char* what) {
    return ToStrokes(lines, kJapaneseScale, kJapaneseScale, 25.0, 25.0, 1.0, -1.5, what);
}

// A small kana is its full-size form shrunk towards the middle of its foot, as small kana sit
// low in the line.
std::vector<Polyline> Shrunk(const std::vector<Polyline>& lines) {
    constexpr double kFactor = 0.7;
    constexpr Pt kFoot{1.0, 10.0};
    std::vector<Polyline> out = lines;
    for (Polyline& line : out)
        for (Pt& p : line) {
            p.x = kFoot.x + (p.x - kFoot.x) * kFactor;
            p.y = kFoot.y + (p.y - kFoot.y) * kFactor;
        }
    return out;
}

// Codes of the Japanese face's glyphs in the face's order; 0 skips a glyph (the face repeats a
// few kana in the gaps of the syllable table and fills unused places with a dot).
constexpr uint16_t kJapaneseCodes[] = {
    0x8142, 0x8141, 0x815B,  // 。、ー
    // 日円年大国人東中本京出時上者十一二三四五六七入九
    0x93FA, 0x897E, 0x944E, 0x91E5, 0x8D91, 0x906C, 0x938C, 0x9286, 0x967B, 0x8B9E, 0x8F6F,
    0x8E9E, 0x8FE3, 0x8ED2, 0x8F5C, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5,
    0x93FC, 0x8BE3,
    0, 0, 0, 0, 0, 0,
    // あいうえお かきくけこ さしすせそ たちつてと なにぬねの はひふへほ まみむめも
    0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1,
    0x82B3, 0x82B5, 0x82B7, 0x82B9, 0x82BB, 0x82BD, 0x82BF, 0x82C2, 0x82C4, 0x82C6,
    0x82C8, 0x82C9, 0x82CA, 0x82CB, 0x82CC, 0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9,
    0x82DC, 0x82DD, 0x82DE, 0x82DF, 0x82E0,
    // や(い)ゆ(え)よ らりるれろ わゐ(う)ゑを ん
    0x82E2, 0, 0x82E4, 0, 0x82E6, 0x82E7, 0x82E8, 0x82E9, 0x82EA, 0x82EB,
    0x82ED, 0x82EE, 0, 0x82EF, 0x82F0, 0x82F1,
    0, 0, 0, 0,
    // がぎぐげご ざじずぜぞ だぢづでど ばびぶべぼ ぱぴぷぺぽ
    0x82AA, 0x82AC, 0x82AE, 0x82B0, 0x82B2, 0x82B4, 0x82B6, 0x82B8, 0x82BA, 0x82BC,
    0x82BE, 0x82C0, 0x82C3, 0x82C5, 0x82C7, 0x82CE, 0x82D1, 0x82D4, 0x82D7, 0x82DA,
    0x82CF, 0x82D2, 0x82D5, 0x82D8, 0x82DB,
    // アイウエオ カキクケコ サシスセソ タチツテト ナニヌネノ ハヒフヘホ マミムメモ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A,
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382,
    // ヤ(イ)ユ(エ)ヨ ラリルレロ ワヰ(ウ)ヱヲ ン
    0x8384, 0, 0x8386, 0, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D,
    0x838F, 0x8390, 0, 0x8391, 0x8392, 0x8393,
    0, 0, 0, 0,
    // ガギグゲゴ ザジズゼゾ ダヂヅデド バビブベボ パピプペポ
    0x834B, 0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835B, 0x835D,
    0x835F, 0x8361, 0x8364, 0x8366, 0x8368, 0x836F, 0x8372, 0x8375, 0x8378, 0x837B,
    0x8370, 0x8373, 0x8376, 0x8379, 0x837C,
};
constexpr std::size_t kJapaneseGlyphs = std::size(kJapaneseCodes);

// Small kana and the full-size kana they are made from.
constexpr struct {
    uint16_t small, full;
} kSmallKana[] = {
    {0x829F, 0x82A0}, {0x82A1, 0x82A2}, {0x82A3, 0x82A4}, {0x82A5, 0x82A6},  // ぁぃぅぇ
    {0x82A7, 0x82A8}, {0x82C1, 0x82C2}, {0x82E1, 0x82E2}, {0x82E3, 0x82E4},  // ぉっゃゅ
    {0x82E5, 0x82E6}, {0x82EC, 0x82ED},                                      // ょゎ
    {0x8340, 0x8341}, {0x8342, 0x8343}, {0x8344, 0x8345}, {0x8346, 0x8347},  // ァィゥェ
    {0x8348, 0x8349}, {0x8362, 0x8363}, {0x8383, 0x8384}, {0x8385, 0x8386},  // ォッャュ
    {0x8387, 0x8388}, {0x838E, 0x838F}, {0x8395, 0x834A}, {0x8396, 0x8350},  // ョヮヵヶ
};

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

class FontBuilder {
public:
    void Put(uint16_t code, Strokes strokes) {
        if (TableIndex(code) < 0) Fail("code outside the table");
        if (!glyphs_.emplace(code, std::move(strokes)).second) Fail("code given twice");
    }

    void Write(const std::string& base) const {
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
        WriteFile((folder / "NOTICE").string(), kNotice);
    }

private:
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) Fail("cannot write " + path);
    }

    std::map<uint16_t, Strokes> glyphs_;
};

void AddLatin(FontBuilder& font, const std::vector<HersheyGlyph>& latin) {
    // The face holds the 95 printable ASCII characters from the blank on, in code order.
    if (latin.size() < 95) Fail("the Latin face has fewer than 95 glyphs");
    auto glyph = [&](char c) -> const HersheyGlyph& { return latin[c - ' ']; };
    for (char c = '0'; c <= '9'; ++c)
        font.Put(static_cast<uint16_t>(0x824F + (c - '0')), LatinStrokes(glyph(c), "digit"));
    for (char c = 'A'; c <= 'Z'; ++c)
        font.Put(static_cast<uint16_t>(0x8260 + (c - 'A')), LatinStrokes(glyph(c), "capital"));
    for (char c = 'a'; c <= 'z'; ++c)
        font.Put(static_cast<uint16_t>(0x8281 + (c - 'a')), LatinStrokes(glyph(c), "letter"));
    for (const LatinPlace& p : kLatinPunctuation)
        for (uint16_t code : p.codes)
            if (code != 0) font.Put(code, LatinStrokes(glyph(p.c), "punctuation"));

    // The yen sign: a Y with two bars across its stem.
    HersheyGlyph yen = glyph('Y');
    yen.lines.push_back({{-6, -1}, {6, -1}});
    yen.lines.push_back({{-6, 3}, {6, 3}});
    font.Put(0x818F, LatinStrokes(yen, "yen sign"));
    // The overline, at the height of the capitals.
    HersheyGlyph overline;
    overline.left = -10;
    overline.right = 10;
    overline.lines.push_back({{-9, -12}, {9, -12}});
    font.Put(0x8150, LatinStrokes(overline, "overline"));
    HersheyGlyph caret;
    caret.left = -8;
    caret.right = 8;
    caret.lines.push_back({{-6, -5}, {0, -11}, {6, -5}});
    font.Put(0x814F, LatinStrokes(caret, "caret"));
}

void AddJapanese(FontBuilder& font, const std::vector<HersheyGlyph>& japanese) {
    if (japanese.size() != kJapaneseGlyphs) Fail("the Japanese face has an unexpected size");
    std::map<uint16_t, const HersheyGlyph*> byCode;
    for (std::size_t k = 0; k < kJapaneseGlyphs; ++k) {
        if (kJapaneseCodes[k] == 0) continue;
        font.Put(kJapaneseCodes[k], JapaneseStrokes(japanese[k].lines, "Japanese glyph"));
        byCode[kJapaneseCodes[k]] = &japanese[k];
    }
    for (const auto& k : kSmallKana)
        font.Put(k.small, JapaneseStrokes(Shrunk(byCode.at(k.full)->lines), "small kana"));

    // Corner brackets, the middle dot and the sound marks, drawn here in the face's units.
    font.Put(0x8175, JapaneseStrokes({{{11, -12}, {5, -12}, {5, 2}}}, "opening bracket"));
    font.Put(0x8176, JapaneseStrokes({{{-3, -4}, {-3, 10}, {-9, 10}}}, "closing bracket"));
    font.Put(0x8145, JapaneseStrokes({{{0, -2.5}, {2, -2.5}, {2, -0.5}, {0, -0.5}, {0, -2.5}}},
                                     "middle dot"));
    font.Put(0x814A, JapaneseStrokes({{{-9, -12}, {-7, -8}}, {{-5, -13}, {-3, -9}}}, "voiced mark"));
    Polyline ring;
    for (int k = 0; k <= 8; ++k) {
        const double a = k * 3.141592653589793 / 4;
        ring.push_back({-6 + 2.5 * std::cos(a), -10 + 2.5 * std::sin(a)});
    }
    font.Put(0x814B, JapaneseStrokes({ring}, "semi-voiced mark"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: vecfont_gen <latin.jhf> <japanese.jhf> <output base path>\n";
        return 2;
    }
    try {
        FontBuilder font;
        AddLatin(font, ParseJhf(argv[1]));
        AddJapanese(font, ParseJhf(argv[2]));
        font.Write(argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "vecfont_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
