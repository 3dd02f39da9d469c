#include "model/settings/CKivVec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivFileException.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "model/settings/CKivInstFile.h"
#include "model/tests/KivVecStrokes.h"
#include "platform/Cp932.h"
#include "platform/Profile.h"

namespace fs = std::filesystem;

namespace {

struct Stroke {
    int x1, y1, x2, y2;
};

// Writes a font of the test's own. Entries start without a glyph (-1); a glyph's record is
// appended to the stroke file and its entry pointed at it.
class FontWriter {
public:
    static int Entry(unsigned code) {
        const unsigned lead = code >> 8, trail = code & 0xFF;
        const int row = lead <= 0x9F ? int(lead) - 0x81 : int(lead) - 0xC1;
        const int column = trail < 0x80 ? int(trail) - 0x40 : int(trail) - 0x41;
        return row * 188 + column;
    }
    void Glyph(unsigned code, const std::vector<Stroke>& strokes) {
        Raw(code, static_cast<int>(strokes.size()), strokes);
    }
    // A record whose count byte need not match the strokes that follow it.
    void Raw(unsigned code, int count, const std::vector<Stroke>& strokes) {
        Point(code, static_cast<std::int32_t>(strokes_.size()));
        strokes_ += static_cast<char>(count);
        for (const Stroke& s : strokes)
            for (int v : {s.x1, s.y1, s.x2, s.y2}) strokes_ += static_cast<char>(v);
    }
    void Point(unsigned code, std::int32_t position) { offsets_[Entry(code)] = position; }
    std::size_t StrokeBytes() const { return strokes_.size(); }

    // vidBytes: how much of the offset table reaches the file.
    void Write(const fs::path& base, std::size_t vidBytes = 8836 * 4) const {
        std::string table;
        for (std::int32_t v : offsets_)
            for (int k = 0; k < 4; ++k)
                table += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
        std::ofstream(base.string() + ".vid", std::ios::binary) << table.substr(0, vidBytes);
        std::ofstream(base.string() + ".vdt", std::ios::binary) << strokes_;
    }

private:
    std::vector<std::int32_t> offsets_ = std::vector<std::int32_t>(8836, -1);
    std::string strokes_;
};

// A style whose cell is 25 mm, so that a glyph's half units become half millimetres, and a
// double-byte glyph's twice that across.
CKivFont UnitFont() {
    CKivFont f;
    f.width = 25;
    f.height = 25;
    f.lineSpacing = 25;
    return f;
}

// Every code of the table gets a glyph that names it: one stroke from (2, lead - 0x80) to
// (4, trail - 0x80).
void WriteIdentityFont(const fs::path& base) {
    FontWriter w;
    for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F)
                w.Glyph(lead << 8 | trail, {{2, int(lead) - 0x80, 4, int(trail) - 0x80}});
    }
    w.Write(base);
}

// What an identity glyph drawn with UnitFont tells: its code, its cell, where its cell began.
struct Drawn {
    unsigned code;
    bool wide;
    CKivPoint pen;
};
Drawn Decode(const CKivLine& l, double lineTop = 0.0) {
    const double sx = l.p2.x - l.p1.x;  // 1 in a single cell, 2 in a double one
    const int lead = static_cast<int>(-2 * (l.p1.y - lineTop)) + 0x80;
    const int trail = static_cast<int>(-2 * (l.p2.y - lineTop)) + 0x80;
    return {unsigned(lead << 8 | trail), sx > 1.5, {l.p1.x - sx, lineTop}};
}

class CKivVecTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivVecXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Path(const std::string& name) const { return folder_ / name; }
    static CKivStream Base(const fs::path& p) { return CKivStream(p.string()); }

    // A font whose glyphs are one stroke across the cell, from its top-left to its bottom-right
    // corner.
    CKivVec DiagonalFont(std::initializer_list<unsigned> codes) {
        FontWriter w;
        for (unsigned code : codes) w.Glyph(code, {{0, 0, 50, 50}});
        w.Write(Path("diagonal"));
        return CKivVec(Base(Path("diagonal")));
    }

    fs::path folder_;
};

TEST_F(CKivVecTest, SingleBytesDrawTheGlyphsOfTheirFullWidthCodes) {
    WriteIdentityFont(Path("id"));
    CKivVec vec(Base(Path("id")));
    ASSERT_TRUE(vec.IsLoaded());

    unsigned want[256] = {};
    want[0x20] = want[0x7F] = want[0xA0] = 0x8140;
    for (int c = '0'; c <= '9'; ++c) want[c] = 0x824F + (c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) want[c] = 0x8260 + (c - 'A');
    for (int c = 'a'; c <= 'z'; ++c) want[c] = 0x8281 + (c - 'a');
    const struct {
        int first;
        std::vector<unsigned> codes;
    } kRuns[] = {
        {0x21, {0x8149, 0x818D, 0x8194, 0x8190, 0x8193, 0x8195, 0x814C, 0x8169, 0x816A, 0x8196,
                0x817B, 0x8143, 0x817C, 0x8144, 0x815E}},
        {0x3A, {0x8146, 0x8147, 0x8171, 0x8181, 0x8172, 0x8148, 0x8197}},
        {0x5B, {0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D}},
        {0x7B, {0x816F, 0x8162, 0x8170, 0x8150}},
        {0xA1, {0x8142, 0x8175, 0x8176, 0x8141, 0x8145}},
        {0xA6, {0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362}},
        {0xB0, {0x815B}},
        {0xB1, {0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
                0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
                0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A,
                0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,
                0x838B, 0x838C, 0x838D, 0x838F, 0x8393}},
        {0xDE, {0x814A, 0x814B}},
    };
    for (const auto& run : kRuns)
        for (std::size_t k = 0; k < run.codes.size(); ++k) want[run.first + k] = run.codes[k];

    for (int c = 0; c < 256; ++c) {
        if (kiv::platform::IsLeadByte(static_cast<unsigned char>(c))) continue;
        SCOPED_TRACE(c);
        // A byte without a mapping ends the text: the letter after it is not drawn.
        const auto lines = KivVecStrokes(vec, {}, std::string(1, char(c)) + "A", UnitFont());
        if (want[c] == 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        const Drawn d = Decode(lines[0]);
        EXPECT_EQ(d.code, want[c]);
        EXPECT_FALSE(d.wide);
        EXPECT_NEAR(Decode(lines[1]).pen.x, 25.0, 1e-12);
    }
}

TEST_F(CKivVecTest, DoubleByteCharactersFindTheirEntries) {
    WriteIdentityFont(Path("id"));
    CKivVec vec(Base(Path("id")));
    // The corners of both blocks of rows and of both runs of trail bytes, and a trail byte that
    // is a backslash.
    for (unsigned code : {0x8140u, 0x817Eu, 0x8180u, 0x9FFCu, 0xE040u, 0xEFFCu, 0x835Cu}) {
        SCOPED_TRACE(code);
        const std::string text{char(code >> 8), char(code & 0xFF)};
        const auto lines = KivVecStrokes(vec, {}, text, UnitFont());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Decode(lines[0]).code, code);
        EXPECT_TRUE(Decode(lines[0]).wide);
    }
    // The trail byte 0x5C followed by "n" is no line break: the letter n follows on the line.
    const auto lines = KivVecStrokes(vec, {}, "\x83\x5Cn", UnitFont());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Decode(lines[1]).code, 0x828Eu);
    EXPECT_NEAR(Decode(lines[1]).pen.x, 50.0, 1e-12);
}

TEST_F(CKivVecTest, CharactersOutsideTheTableDrawNothingButKeepTheirCell) {
    WriteIdentityFont(Path("id"));
    CKivVec vec(Base(Path("id")));
    const char* kOutside[] = {"\xF0\x40", "\xFC\xFC", "\x81\x3F", "\x81\x7F", "\x81\xFD",
                              "\xEF\x0A"};
    for (const char* pair : kOutside) {
        SCOPED_TRACE(testing::PrintToString(pair));
        const auto lines = KivVecStrokes(vec, {}, std::string(pair) + "A", UnitFont());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Decode(lines[0]).code, 0x8260u);
        EXPECT_NEAR(Decode(lines[0]).pen.x, 50.0, 1e-12);
    }
    // A lead byte at the very end has no trail byte to read.
    EXPECT_EQ(KivVecStrokes(vec, {}, "A\x81", UnitFont()).size(), 1u);
}

TEST_F(CKivVecTest, PlacesCellsFromTheTopLeftCornerAlongTheTextDirection) {
    CKivVec vec = DiagonalFont({0x8260, 0x8261, 0x8140});
    ASSERT_TRUE(vec.IsLoaded());
    const struct {
        const char* text;
        double angle;
        CKivPoint base;
        std::vector<CKivLine> want;
    } kCases[] = {
        // default style: cells 2 wide and 4 high
        {"AB", 0, {0, 0}, {{{0, 0}, {2, -4}}, {{2, 0}, {4, -4}}}},
        {"AB", 0, {10, 20}, {{{10, 20}, {12, 16}}, {{12, 20}, {14, 16}}}},
        {"A\\nB", 0, {0, 0}, {{{0, 0}, {2, -4}}, {{0, -4}, {2, -8}}}},
        {"\x82\x60" "B", 0, {0, 0}, {{{0, 0}, {4, -4}}, {{4, 0}, {6, -4}}}},
        // turned a quarter: the pen goes along +y, a line break along +x
        {"AB", 90, {0, 0}, {{{0, 0}, {4, 2}}, {{0, 2}, {4, 4}}}},
        {"A\\nB", 90, {0, 0}, {{{0, 0}, {4, 2}}, {{4, 0}, {8, 2}}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.angle);
        CKivFont font;
        font.angle = CKivAngle(c.angle, 0);
        const auto lines = KivVecStrokes(vec, c.base, c.text, font);
        ASSERT_EQ(lines.size(), c.want.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_NEAR(lines[k].p1.x, c.want[k].p1.x, 1e-12);
            EXPECT_NEAR(lines[k].p1.y, c.want[k].p1.y, 1e-12);
            EXPECT_NEAR(lines[k].p2.x, c.want[k].p2.x, 1e-12);
            EXPECT_NEAR(lines[k].p2.y, c.want[k].p2.y, 1e-12);
        }
    }
}

// Placed at the fourth corner the style gives, the cells fill exactly the block the style
// measures, whatever the base position, spacing, line spacing and direction.
TEST_F(CKivVecTest, TextFillsTheBlockOfTheTextStyle) {
    CKivVec vec = DiagonalFont({0x8260, 0x8261, 0x8262, 0x8263, 0x82A0});
    // The third is one text, split where its escape ends.
    const char* kTexts[] = {"AB", "A\\nBCD", ("\x82\xA0" "A\\n\x82\xA0\x82\xA0")};
    for (const char* text : kTexts)
        for (double angle : {0.0, 30.0})
            for (int pos = 0; pos < 9; ++pos) {
                SCOPED_TRACE(testing::Message() << text << " at " << angle << " pos " << pos);
                CKivFont font;
                font.spacing = 0.5;
                font.lineSpacing = 6;
                font.basePos = pos;
                font.angle = CKivAngle(angle, 0);
                const CKivPoint place(3, -7);
                CKivPoint corner[4];
                font.GetCorner(place, CKivStream(text), corner);
                const auto lines = KivVecStrokes(vec, corner[3], text, font);
                ASSERT_FALSE(lines.empty());
                // Back into the block's own unturned frame about the placing point.
                CKivPoint lo(1e9, 1e9), hi(-1e9, -1e9);
                for (const CKivLine& l : lines)
                    for (const CKivPoint& q : {l.p1, l.p2}) {
                        const CKivPoint r = (-font.angle)._1ji(q - place);
                        lo = {std::min(lo.x, r.x), std::min(lo.y, r.y)};
                        hi = {std::max(hi.x, r.x), std::max(hi.y, r.y)};
                    }
                const CKivRect want = font.CalcRect(font.CalcSize(CKivStream(text)));
                EXPECT_NEAR(lo.x, want.p1.x, 1e-9);
                EXPECT_NEAR(lo.y, want.p1.y, 1e-9);
                EXPECT_NEAR(hi.x, want.p2.x, 1e-9);
                EXPECT_NEAR(hi.y, want.p2.y, 1e-9);
            }
}

TEST_F(CKivVecTest, EmptyStrokesAndGlyphsDrawNothingAndControlBytesEndTheText) {
    FontWriter w;
    w.Glyph(0x8260, {{0, 0, 50, 50}, {10, 10, 10, 10}});  // the second has coinciding ends
    w.Glyph(0x8140, {});
    w.Write(Path("f"));
    CKivVec vec(Base(Path("f")));
    const auto lines = KivVecStrokes(vec, {}, "A A", CKivFont());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1].p1.x, 4.0, 1e-12);  // the blank kept its cell
    EXPECT_EQ(KivVecStrokes(vec, {}, "A\tA", CKivFont()).size(), 1u);
    EXPECT_TRUE(KivVecStrokes(vec, {}, "", CKivFont()).empty());
}

// A record the program cannot hold or read whole is a character without a glyph: nothing past
// the stroke buffer is written, and no stroke of an earlier glyph is drawn again.
TEST_F(CKivVecTest, BrokenGlyphRecordsAreCharactersWithoutGlyph) {
    const std::vector<Stroke> kA = {{0, 0, 50, 50}, {0, 50, 50, 0}, {0, 25, 50, 25}};
    FontWriter w;
    w.Glyph(0x8260, kA);                                           // A
    w.Raw(0x8261, 101, std::vector<Stroke>(101, {0, 0, 40, 40}));  // B: over the buffer
    w.Raw(0x8262, 255, {{0, 0, 40, 40}});                          // C: over it and short
    w.Point(0x8263, static_cast<std::int32_t>(w.StrokeBytes() + 1000));  // D: past the end
    w.Point(0x8264, -5);                                           // E: negative
    w.Point(0x8265, INT32_MAX);                                    // F
    w.Raw(0x8266, 3, {{0, 0, 40, 40}, {0, 40, 40, 0}});            // G: cut short by the end
    w.Write(Path("broken"));
    CKivVec vec(Base(Path("broken")));

    for (char broken : {'B', 'C', 'D', 'E', 'F', 'G'}) {
        SCOPED_TRACE(broken);
        const auto lines = KivVecStrokes(vec, {}, std::string("A") + broken + "A", CKivFont());
        ASSERT_EQ(lines.size(), 6u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(lines[3 + k].p1.x - lines[k].p1.x, 4.0, 1e-12);
            EXPECT_NEAR(lines[3 + k].p2.y, lines[k].p2.y, 1e-12);
        }
    }
}

TEST_F(CKivVecTest, ShortOffsetFileGivesOnlyTheEntriesItHolds) {
    FontWriter w;
    for (unsigned code = 0x8140; code <= 0x8145; ++code) w.Glyph(code, {{0, 0, 50, 50}});
    w.Glyph(0x8260, {{0, 0, 50, 50}});
    w.Write(Path("short"), 5 * 4 + 2);  // five entries and half of the sixth
    CKivVec vec(Base(Path("short")));
    ASSERT_TRUE(vec.IsLoaded());
    EXPECT_EQ(KivVecStrokes(vec, {}, "\x81\x44", CKivFont()).size(), 1u);
    EXPECT_TRUE(KivVecStrokes(vec, {}, "\x81\x45", CKivFont()).empty());
    EXPECT_TRUE(KivVecStrokes(vec, {}, "A", CKivFont()).empty());
}

TEST_F(CKivVecTest, MissingFilesAreReportedAsFileFailures) {
    CKivVec missing(Base(Path("none")));
    EXPECT_FALSE(missing.IsLoaded());
    CKivList<CKivLine*> out;
    try {
        missing.VecMake({}, "A", CKivFont(), out);
        ADD_FAILURE() << "no exception";
    } catch (const CKivFileException& e) {
        EXPECT_EQ(e.GetCause(), CKivFileException::Cause::FileNotFound);
        EXPECT_EQ(e.GetFileName(), Base(Path("none.vid")));
    }
    EXPECT_EQ(out.GetCount(), 0);

    // An offset file without its stroke file is loaded, but nothing can be drawn with it.
    FontWriter().Write(Path("half"));
    fs::remove(Path("half.vdt"));
    CKivVec half(Base(Path("half")));
    EXPECT_TRUE(half.IsLoaded());
    EXPECT_THROW(half.VecMake({}, "A", CKivFont(), out), CKivFileException);

    // A folder named like the offset file is no font either.
    fs::create_directory(Path("dir.vid"));
    EXPECT_FALSE(CKivVec(Base(Path("dir"))).IsLoaded());
}

// Each font reads its own stroke file: loading another font, or failing to, changes nothing for
// a font already loaded.
TEST_F(CKivVecTest, FontsDrawFromTheirOwnFiles) {
    FontWriter one, two;
    one.Glyph(0x8260, {{0, 0, 50, 50}});
    two.Glyph(0x8260, {{0, 0, 50, 50}, {0, 50, 50, 0}});
    one.Write(Path("one"));
    two.Write(Path("two"));
    CKivVec first(Base(Path("one")));
    CKivVec second(Base(Path("two")));
    CKivVec failed(Base(Path("none")));
    EXPECT_EQ(KivVecStrokes(first, {}, "A", CKivFont()).size(), 1u);
    EXPECT_EQ(KivVecStrokes(second, {}, "A", CKivFont()).size(), 2u);
    EXPECT_THROW(KivVecStrokes(failed, {}, "A", CKivFont()), CKivFileException);
}

TEST_F(CKivVecTest, CopiesAreIndependent) {
    FontWriter w;
    w.Glyph(0x8260, {{0, 0, 50, 50}});
    w.Write(Path("f"));
    auto original = std::make_unique<CKivVec>(Base(Path("f")));
    CKivVec copy(*original);
    CKivVec assigned(Base(Path("none")));
    assigned = *original;
    const auto want = KivVecStrokes(*original, {1, 1}, "A", CKivFont());
    original.reset();
    for (CKivVec* v : {&copy, &assigned}) {
        const auto lines = KivVecStrokes(*v, {1, 1}, "A", CKivFont());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], want[0]);
        EXPECT_EQ(v->GetVecName(), copy.GetVecName());
    }
}

TEST_F(CKivVecTest, DisplayNameIsTheLibrarysString) {
    EXPECT_EQ(CKivVec(Base(Path("none"))).GetVecName(),
              "Tavrin \xCD\xDE\xB8\xC4\xD9\xCC\xAB\xDD\xC4");
}

// The font the build lays beside bin/, found through the installation's default font path the
// way the program joins it to its own folder.
class CKivVecShippedTest : public CKivVecTest {
protected:
    void SetUp() override {
        CKivVecTest::SetUp();
        previousProfile_ = kiv::platform::ApplicationProfile().Path();
        kiv::platform::SetApplicationProfilePath(Path("tavKiv.ini").string());
        CKivInstFile file;
        file.Load_INI();
        const CKivStream folder(kiv::platform::Utf8ToCp932(KIV_TEST_DIST_DIR "/bin"));
        vec_ = std::make_unique<CKivVec>(folder + "\\" + file.VectorFile);
    }
    void TearDown() override {
        kiv::platform::SetApplicationProfilePath(previousProfile_);
        CKivVecTest::TearDown();
    }

    std::string previousProfile_;
    std::unique_ptr<CKivVec> vec_;
};

TEST_F(CKivVecShippedTest, DefaultPathFindsTheFontAndItsNotice) {
    EXPECT_TRUE(vec_->IsLoaded());
    std::ifstream notice(KIV_TEST_DIST_DIR "/Vector/NOTICE");
    const std::string text(std::istreambuf_iterator<char>(notice), {});
    EXPECT_NE(text.find("Dr. A. V. Hershey"), std::string::npos);
    EXPECT_NE(text.find("James Hurt"), std::string::npos);
    // The Japanese glyphs are traced from IPA Gothic, whose licence travels with them.
    EXPECT_NE(text.find("IPA Font License Agreement v1.0"), std::string::npos);
}

TEST_F(CKivVecShippedTest, DrawsAsciiAndKanaInTheirCells) {
    ASSERT_TRUE(vec_->IsLoaded());
    const CKivFont font;  // cells 2 wide, 4 high
    std::vector<unsigned char> drawable;
    for (int c = 0x21; c <= 0x7E; ++c) drawable.push_back(static_cast<unsigned char>(c));
    for (int c = 0xA1; c <= 0xDF; ++c) drawable.push_back(static_cast<unsigned char>(c));
    for (unsigned char c : drawable) {
        SCOPED_TRACE(int(c));
        const auto lines = KivVecStrokes(*vec_, {}, std::string(1, char(c)), font);
        EXPECT_FALSE(lines.empty());
        // Within its cell, where the text's box says the text is.
        for (const CKivLine& l : lines)
            for (const CKivPoint& p : {l.p1, l.p2}) {
                EXPECT_GE(p.x, 0.0);
                EXPECT_LE(p.x, 2.0);
                EXPECT_GE(p.y, -4.0);
                EXPECT_LE(p.y, 0.0);
            }
    }
    EXPECT_TRUE(KivVecStrokes(*vec_, {}, " ", font).empty());
    // Full-width kana, a kana whose trail byte is a backslash, hiragana and a kanji.
    for (const char* wide : {"\x83\x41", "\x83\x5C", "\x82\xA0", "\x93\xFA"}) {
        SCOPED_TRACE(testing::PrintToString(wide));
        EXPECT_FALSE(KivVecStrokes(*vec_, {}, wide, font).empty());
    }
}

TEST_F(CKivVecShippedTest, SingleBytesSqueezeTheGlyphOfTheirFullWidthForm) {
    const CKivFont font;
    const struct {
        const char *narrow, *wide;
    } kPairs[] = {{"A", "\x82\x60"}, {"0", "\x82\x4F"}, {"\xB1", "\x83\x41"},
                  {"\xB0", "\x81\x5B"}, {"\\", "\x81\x8F"}};
    for (const auto& p : kPairs) {
        SCOPED_TRACE(testing::PrintToString(p.narrow));
        const auto narrow = KivVecStrokes(*vec_, {}, p.narrow, font);
        const auto wide = KivVecStrokes(*vec_, {}, p.wide, font);
        ASSERT_EQ(narrow.size(), wide.size());
        ASSERT_FALSE(narrow.empty());
        for (std::size_t k = 0; k < narrow.size(); ++k) {
            EXPECT_NEAR(2 * narrow[k].p1.x, wide[k].p1.x, 1e-12);
            EXPECT_NEAR(2 * narrow[k].p2.x, wide[k].p2.x, 1e-12);
            EXPECT_NEAR(narrow[k].p1.y, wide[k].p1.y, 1e-12);
        }
    }
    // The backslash trail byte of "so" keeps the following n on the first line.
    const auto so = KivVecStrokes(*vec_, {}, "\x83\x5C", font);
    const auto soN = KivVecStrokes(*vec_, {}, "\x83\x5Cn", font);
    ASSERT_GT(soN.size(), so.size());
    for (std::size_t k = so.size(); k < soN.size(); ++k) {
        EXPECT_GE(std::min(soN[k].p1.x, soN[k].p2.x), 4.0);
        EXPECT_GE(std::min(soN[k].p1.y, soN[k].p2.y), -4.0);
    }
}

}  // namespace
