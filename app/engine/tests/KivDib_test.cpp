/*
 * Builds bitmaps byte by byte and checks what the KivDib functions make of them. Small helpers
 * write headers in file byte order, and Join strings header, colour table and rows together. The
 * tables then go through the decoder, the header readers and the file readers, with refusals
 * tested beside successes. One test also writes a real file to the temporary folder, to go through
 * name conversion and reading from disk.
 */
#include "app/engine/KivDib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as bitmap files store numbers, whatever the byte order of the machine: 0x1234
// becomes 34 12. Bits above the sixteenth are dropped.
void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// An information header of `size` bytes (40, or a successor's length, zero-filled beyond 40).
Bytes Info(std::int32_t width, std::int32_t height, unsigned bits, std::uint32_t used = 0,
           std::uint32_t compression = 0, std::uint32_t size = 40) {
    Bytes b;
    Put32(b, size);
    // The cast keeps the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE and read
    // back as negative, which marks rows stored from the top.
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, 0);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, used);
    Put32(b, 0);
    // The fields above fill exactly 40 bytes. A size of 124 adds 84 zero bytes; one below 40 would
    // cut fields off.
    b.resize(size, 0);
    return b;
}

// The 12-byte header has 16-bit dimensions and no field for the number of colours, so its table
// follows from the bit depth alone, at three bytes a colour.
Bytes Core(unsigned width, unsigned height, unsigned bits) {
    Bytes b;
    Put32(b, 12);
    Put16(b, width);
    Put16(b, height);
    Put16(b, 1);
    Put16(b, bits);
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A .bmp file of a bitmap in memory; offset 0 means "right after the colour table".
Bytes File(const Bytes& dib, std::uint32_t offset) {
    // Two letters and three 32-bit numbers make the 14-byte file header, which the stored length
    // counts too.
    Bytes b{'B', 'M'};
    Put32(b, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(b, 0);
    Put32(b, offset);
    return Join({b, dib});
}

// Expected pixels are 0xAARRGGBB with full alpha, while the bitmap bytes run blue, green, red: the
// bytes 255, 0, 0 are kBlue.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;
constexpr std::uint32_t kBlack = 0xff000000, kWhite = 0xffffffff;

// In the first case a row is 2 * 3 = 6 bytes padded to 8. The first row stored, red and green, is
// the bottom one, so it comes last in the expected pixels. In the 4-bit case the bytes 0x01 0x20
// hold the indices 0, 1 and 2, high half first, and index 2 lies beyond the two colours. In the
// 32-bit case the fourth byte, 77, does not reach the alpha.
TEST(KivDib, DecodesEveryPixelFormatItTakes) {
    const struct {
        const char* name;
        Bytes dib;
        int width, height;
        std::vector<std::uint32_t> pixels;  // rows from the top
    } cases[] = {
        // Rows bottom first, each padded to 4 bytes.
        {"24 bits", Join({Info(2, 2, 24), {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}}),
         2, 2, {kBlue, kWhite, kRed, kGreen}},
        {"top-down", Join({Info(1, -2, 24), {0, 0, 255, 0, 0, 255, 0, 0}}), 1, 2, {kRed, kGreen}},
        {"1 bit", Join({Info(3, 1, 1), {0, 0, 0, 0, 255, 255, 255, 0}, {0b01000000, 0, 0, 0}}),
         3, 1, {kBlack, kWhite, kBlack}},
        {"4 bits, two colours, an index beyond them is black",
         Join({Info(3, 1, 4, 2), {255, 0, 0, 0, 0, 255, 0, 0}, {0x01, 0x20, 0, 0}}), 3, 1,
         {kBlue, kGreen, kBlack}},
        {"8 bits", Join({Info(2, 1, 8, 3), {0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}, {2, 1, 0, 0}}),
         2, 1, {kBlue, kRed}},
        {"16 bits, 5 each", Join({Info(2, 1, 16), {0x00, 0x7c, 0x1f, 0x00}}), 2, 1, {kRed, kBlue}},
        {"32 bits", Join({Info(1, 1, 32), {0, 255, 0, 77}}), 1, 1, {kGreen}},
        {"core header, 3-byte colours",
         Join({Core(2, 1, 1), {0, 0, 255, 255, 0, 0}, {0b10000000, 0, 0, 0}}), 2, 1, {kBlue, kRed}},
        {"a successor of the information header",
         Join({Info(1, 1, 24, 0, 0, 124), {0, 0, 255, 0}}), 1, 1, {kRed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = KivDecodeDib(c.dib);
        // An assertion, not an expectation, because the lines below dereference the image; a
        // failure ends the test without running the later cases.
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(KivDib, RefusesWhatItsBytesDoNotBearOut) {
    // 40 bytes of header, two 4-byte colours and one row padded to 4 bytes, 52 in all. The last
    // case below drops only the final padding byte: the pixel is still there, but the row is not
    // complete.
    const Bytes eightBit = Join({Info(1, 1, 8, 2), Bytes(8, 0), {0, 0, 0, 0}});
    const Bytes info = Info(1, 1, 24);
    // Several cases bring all the bytes their header asks for, so that the field under test is
    // what gets them refused: 300 colours come with 1200 table bytes and a whole row. INT32_MIN is
    // there because its negation does not fit in 32 bits.
    const struct {
        const char* name;
        Bytes dib;
    } cases[] = {
        {"nothing", {}},
        {"a header size of no known header", Join({Info(1, 1, 24, 0, 0, 64), {0, 0, 0, 0}})},
        {"header cut short", Bytes(info.begin(), info.begin() + 30)},
        {"no width", Join({Info(0, 1, 24), {0, 0, 0, 0}})},
        {"negative width", Join({Info(-1, 1, 24), {0, 0, 0, 0}})},
        {"no height", Info(1, 0, 24)},
        {"the most negative height", Info(1, INT32_MIN, 24)},
        {"more pixels than any picture", Join({Info(4096, 4096, 1), Bytes(4096 * 512, 0)})},
        {"3 bits a pixel", Join({Info(1, 1, 3), {0, 0, 0, 0}})},
        {"run-length compressed", Join({Info(1, 1, 8, 0, 1), Bytes(1024 + 4, 0)})},
        {"more colours than 8 bits can name", Join({Info(1, 1, 8, 300), Bytes(1200 + 4, 0)})},
        {"three colours for 1 bit", Join({Info(1, 1, 1, 3), Bytes(12 + 4, 0)})},
        {"colour table past the end", Join({Info(1, 1, 8), Bytes(100, 0)})},
        {"core header with 16 bits", Join({Core(1, 1, 16), {0, 0, 0, 0}})},
        {"rows cut short", Bytes(eightBit.begin(), eightBit.end() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KivDecodeDib(c.dib).has_value());
    }
    // The uncut bitmap must decode, or the refusal of its shortened copy would prove nothing.
    EXPECT_TRUE(KivDecodeDib(eightBit).has_value());
}

// The cases hold header and table but no rows, so these functions must answer without them. A
// colour count of 0 at 8 bits means the full 256, or 1024 bytes; at 24 bits it means no table. The
// core header's 16 colours take 16 * 3 = 48 bytes.
TEST(KivDib, HeaderFunctionsReadTheCheckedHeader) {
    const struct {
        const char* name;
        Bytes dib;
        int width, height;
        unsigned colors, paletteSize;
    } cases[] = {
        {"8 bits, full table", Join({Info(3, 2, 8), Bytes(1024, 0)}), 3, 2, 256, 1024},
        {"24 bits with a table", Join({Info(5, 4, 24, 2), Bytes(8, 0)}), 5, 4, 2, 8},
        {"24 bits", Info(5, 4, 24), 5, 4, 0, 0},
        {"core, 4 bits", Join({Core(7, 9, 4), Bytes(48, 0)}), 7, 9, 16, 48},
        {"refused", Join({Info(5, 4, 24, 0, 2), Bytes(8, 0)}), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetDibWidth(c.dib), c.width);
        EXPECT_EQ(GetDibHeight(c.dib), c.height);
        EXPECT_EQ(GetDibColorCount(c.dib), c.colors);
        EXPECT_EQ(GetDibPaletteSize(c.dib), c.paletteSize);
        const std::uint8_t* bits = GetDibBits(c.dib);
        // Width 0 marks the refused case. Otherwise the rows start after header and table; the
        // first byte alone gives the header size, as 40 and 12 both fit in it. For the full table
        // that is 40 + 1024 = 1064.
        if (c.width == 0)
            EXPECT_EQ(bits, nullptr);
        else
            EXPECT_EQ(bits - c.dib.data(), std::ptrdiff_t(c.dib[0] + c.paletteSize));
    }
}

// In the first case the offset 14 + 44 = 58 skips the file header, the 40-byte header and the
// 4-byte gap; reading straight after the header would give the gap's nines instead of red. Offsets
// of 0, 20 and 4000 cannot point at the rows, so the place after the header is used.
TEST(KivDib, FileOffsetIsBelievedOnlyWhereTheRowsAre) {
    const Bytes header = Info(1, 1, 24);
    const Bytes red = {0, 0, 255, 0};
    const Bytes gap = {9, 9, 9, 9};
    const struct {
        const char* name;
        Bytes file;
        bool read;
    } cases[] = {
        {"rows after a gap", File(Join({header, gap, red}), 14 + 44), true},
        {"no offset", File(Join({header, red}), 0), true},
        {"offset into the header", File(Join({header, red}), 20), true},
        {"offset past the end", File(Join({header, red}), 4000), true},
        {"rows cut short", File(Join({header, {0, 0, 255}}), 0), false},
        {"not a bitmap", Join({{'B', 'N'}, Bytes(12, 0), header, red}), false},
        {"shorter than the file header", {'B', 'M', 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dib = KivDibFromFile(c.file);
        ASSERT_EQ(dib.has_value(), c.read);
        // A refused file leaves nothing to decode.
        if (!c.read) continue;
        // The bitmap in memory has the rows right after its header.
        auto image = KivDecodeDib(*dib);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixels, std::vector<std::uint32_t>{kRed});
    }
}

TEST(KivDib, ReadsAFileByItsCp932Name) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder =
        fs::path(testing::TempDir()) / ("KivDib_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Bytes file = File(Join({Info(1, 1, 24), {0, 255, 0, 0}}), 0);
    // "図" in CP932 is 0x90 0x7D; the file system sees its UTF-8.
    std::ofstream(folder / "\xe5\x9b\xb3.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // The temporary stream above has closed its file by now, so the bytes are on disk. The second
    // byte of the character, 0x7D, is a closing brace in ASCII, so the name converts correctly
    // only if both bytes are taken as a pair.
    const CKivStream name(std::string_view((folder.string() + "/\x90\x7d.bmp")));

    auto dib = KivReadBitmapFile(name);
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(KivDecodeDib(*dib)->pixels, std::vector<std::uint32_t>{kGreen});
    // An empty name and a missing file both give no bitmap rather than an exception.
    EXPECT_FALSE(KivReadBitmapFile(CKivStream()).has_value());
    EXPECT_FALSE(KivReadBitmapFile(CKivStream((folder.string() + "/missing.bmp").c_str())));
    fs::remove_all(folder);
}

// The closing .so gives way to .bmp and earlier dots stay, while a name without a suffix just
// gains .bmp.
TEST(KivDib, ButtonImageIsNamedAfterThePlugin) {
    const struct {
        const char* plugin;
        const char* name;
    } cases[] = {
        {"E_Fillet.so", "E_Fillet.bmp"},
        {"R.so", "R.bmp"},
        {"A_Two.dots.so", "A_Two.dots.bmp"},
        {"E_Bare", "E_Bare.bmp"},
        {"", ""},  // a command without a plug-in has no image
    };
    for (const auto& c : cases) EXPECT_EQ(KivToolBarBitmapName(c.plugin), c.name) << c.plugin;
}

}  // namespace
