#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "model/settings/CKivVec.h"
#include "model/tests/KivVecStrokes.h"
#include "platform/Cp932.h"
#include "tools/vecfont/ConnectedComponents.h"

// The shipped vector font, glyph by glyph: what Japanese drafters write must draw strokes, within
// the character's cell, holding together as the glyph they are made from, and the whole font is
// drawn onto one sheet for review.
namespace {

std::string Code(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// 1 when the code is a double-byte character of code page 932.
bool IsCharacter(unsigned code) {
    const unsigned trail = code & 0xFF;
    return kiv::platform::IsLeadByte(static_cast<unsigned char>(code >> 8)) && trail >= 0x40 &&
           trail <= 0xFC && trail != 0x7F && kiv::platform::Cp932ToUtf8(Code(code)) != "?";
}

// Every double-byte code the font's table covers that code page 932 holds a character for.
std::vector<unsigned> TableCharacters() {
    std::vector<unsigned> codes;
    for (unsigned code = 0x8140; code <= 0xEFFC; ++code)
        if (IsCharacter(code)) codes.push_back(code);
    return codes;
}

// Segments of a glyph drawn at one drawing unit per grid unit of the cell: every end then lies
// on a half unit, so twice its coordinates are whole numbers and meeting is decided exactly.
struct Point {
    long x, y;
};
struct Segment {
    Point from, to;
};

class KivVectorFontTest : public testing::Test {
protected:
    // A double-width cell of 2.5 by 2.5 millimetres, the common size of a drawing's notes.
    void SetUp() override {
        style.width = 1.25;
        style.height = 2.5;
    }
    // The glyph's strokes, placed with the cell's top-left corner at (0, 0).
    std::vector<CKivLine> Strokes(unsigned code) {
        return KivVecStrokes(font, CKivPoint(0, 0), Code(code), style);
    }

    CKivVec font{CKivStream(KIV_TEST_VECTOR_FONT)};
    CKivFont style;
};

TEST_F(KivVectorFontTest, WhatDraftersWriteDrawsStrokes) {
    ASSERT_TRUE(font.IsLoaded());
    const struct {
        const char* what;
        unsigned first, last;
    } ranges[] = {
        {"hiragana", 0x829F, 0x82F1},
        {"katakana", 0x8340, 0x8396},
        {"kanji, first level", 0x889F, 0x9872},
        {"kanji, second level", 0x989F, 0xEAA4},
        {"circled numbers 1-20", 0x8740, 0x8753},
        {"Roman numerals", 0x8754, 0x875D},
        {"full-width digits", 0x824F, 0x8258},
        {"full-width capitals", 0x8260, 0x8279},
        {"full-width small letters", 0x8281, 0x829A},
        {"Greek capitals", 0x839F, 0x83B6},
    };
    // ° φ ± × ÷ ○ ● □ ■ △ ▲ ※ 〒 ～ ・ ◎ ◇ ◆ ▽ ▼ ☆ ★ ∠ ⊥ ￥ ＃ ％ ＆ ＠ 〃 々 ㎜ ㎝ ㎡ ㍉ ㌔ №
    const unsigned symbols[] = {0x818B, 0x83D3, 0x817D, 0x817E, 0x8180, 0x819B, 0x819C, 0x81A0,
                                0x81A1, 0x81A2, 0x81A3, 0x81A6, 0x81A7, 0x8160, 0x8145, 0x819D,
                                0x819E, 0x819F, 0x81A4, 0x81A5, 0x8199, 0x819A, 0x81DA, 0x81DB,
                                0x818F, 0x8194, 0x8193, 0x8195, 0x8197, 0x8156, 0x8158, 0x876F,
                                0x8770, 0x8775, 0x875F, 0x8760, 0x8782};
    std::vector<unsigned> listed(std::begin(symbols), std::end(symbols));
    for (const auto& r : ranges)
        for (unsigned code = r.first; code <= r.last; ++code)
            if (IsCharacter(code)) listed.push_back(code);
    for (unsigned code : listed) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        ASSERT_TRUE(IsCharacter(code));
        EXPECT_FALSE(Strokes(code).empty());
    }
}

TEST_F(KivVectorFontTest, EveryGlyphStaysInItsCellAndTheSheetShowsThemAll) {
    ASSERT_TRUE(font.IsLoaded());
    const std::vector<unsigned> codes = TableCharacters();
    // Kana, both kanji levels, the symbols, Greek and Cyrillic, row 13 and the extensions.
    EXPECT_GT(codes.size(), 7000u);

    constexpr int kColumns = 94, kCell = 24;  // pixels, for a 2.5 mm cell
    const double scale = 20.0 / style.height;   // pixels per millimetre
    const int rows = static_cast<int>(codes.size() + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setPen(Qt::black);
    int blank = 0;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const std::vector<CKivLine> strokes = Strokes(codes[k]);
        // Only the ideographic space is a character without ink.
        if (strokes.empty()) {
            EXPECT_EQ(codes[k], 0x8140u) << std::hex << codes[k];
            ++blank;
        }
        const QPointF corner(static_cast<double>(k % kColumns) * kCell + 2,
                             static_cast<double>(k / kColumns) * kCell + 2);
        for (const CKivLine& s : strokes) {
            for (const CKivPoint& p : {s.p1, s.p2}) {
                // Drawing coordinates: the cell runs right and down from its top-left corner.
                const double tolerance = 1e-9;
                if (p.x < -tolerance || p.x > 2 * style.width + tolerance || p.y > tolerance ||
                    p.y < -style.height - tolerance)
                    ADD_FAILURE() << std::hex << codes[k] << ": stroke outside its cell";
            }
            painter.drawLine(corner + QPointF(s.p1.x, -s.p1.y) * scale,
                             corner + QPointF(s.p2.x, -s.p2.y) * scale);
        }
    }
    painter.end();
    EXPECT_EQ(blank, 1);

    const std::filesystem::path out(KIV_TEST_GLYPH_SHEET);
    std::filesystem::create_directories(out.parent_path());
    EXPECT_TRUE(sheet.save(QString::fromStdString(out.string())));
}

// A glyph holds together as its source does: strokes meet where the outline's strokes meet,
// and no piece of a stroke lies loose. The generator counts each glyph's pieces in its source:
// a traced glyph's outline on the raster it is traced from, which sees gaps down to a
// hundredth of the em, or the lines of a Latin glyph.
TEST_F(KivVectorFontTest, EveryGlyphMakesAsManyPiecesAsItsOutline) {
    ASSERT_TRUE(font.IsLoaded());
    std::ifstream list(KIV_TEST_GLYPH_COMPONENTS);
    ASSERT_TRUE(list) << KIV_TEST_GLYPH_COMPONENTS;
    CKivFont unit;
    unit.width = 12.5;
    unit.height = 25;
    int glyphs = 0, one = 0;
    std::ostringstream wrong;
    int mismatches = 0;
    unsigned code = 0;
    int outline = 0;
    while (list >> std::hex >> code >> std::dec >> outline) {
        ++glyphs;
        one += outline == 1;
        std::vector<Segment> segments;
        for (const CKivLine& s : KivVecStrokes(font, CKivPoint(0, 0), Code(code), unit))
            segments.push_back({{std::lround(2 * s.p1.x), std::lround(2 * s.p1.y)},
                                {std::lround(2 * s.p2.x), std::lround(2 * s.p2.y)}});
        const int drawn = CountConnectedComponents(segments.size(), [&](std::size_t i, std::size_t j) {
            const Segment& s = segments[i];
            const Segment& t = segments[j];
            return SegmentsMeet(s.from, s.to, t.from, t.to);
        });
        if (drawn != outline && ++mismatches <= 40)
            wrong << ' ' << std::hex << code << std::dec << ':' << drawn << '/' << outline;
    }
    EXPECT_GT(glyphs, 7000);
    EXPECT_GT(one, 1000);  // the kana and most kanji are one piece
    EXPECT_EQ(mismatches, 0) << "code:strokes' pieces/outline's pieces" << wrong.str();
}

}  // namespace
