// The JWC file as bytes: the layout of an empty file, a round trip of every record kind, the
// variant with 16-bit group scales, and damaged files (cut anywhere, absurd counts, addresses
// outside the string block), which must be refused or read without reading past the bytes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <tuple>

#include "plugins/standard/jwc/JwcFormat.h"

namespace kiv::jwc {
namespace {

std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::uint16_t U16At(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}
std::uint32_t U32At(const std::string& b, std::size_t at) {
    return U16At(b, at) | static_cast<std::uint32_t>(U16At(b, at + 2)) << 16;
}
float F32At(const std::string& b, std::size_t at) { return std::bit_cast<float>(U32At(b, at)); }
// The ASCII record at that offset, up to its first NUL.
std::string RecordAt(const std::string& b, std::size_t at) {
    return std::string(b.c_str() + at, strnlen(b.c_str() + at, 200));
}

JwcDrawing Empty() {
    JwcDrawing d;
    d.signature = std::string(40, 'S');
    d.paperCode = 3;
    d.styleFlags.fill(1);
    d.widths.fill(30);
    d.heights.fill(30);
    d.spacings.fill(5);
    d.groupScales.fill(100.0f);
    return d;
}

// One or two of every record kind, with texts of single and double bytes and named layers.
JwcDrawing Sample() {
    JwcDrawing d = Empty();
    d.lines = {{1.5f, 2.5f, 3.5f, 4.5f, 1, 2, 0x23}, {-1, -2, 600, 400, 7, 2, 255}};
    d.arcs = {{100, 200, 50, 10000, 0, 90u << 16, 0, 3, 2, 1},
              {10, 20, 5, 5000, 45u << 16, 135u << 16, 30u << 16, 5, 2, 0x10}};
    d.texts.resize(2);
    d.texts[0] = {10, 20, 30, 20, 0, 1, 0, "AB", true};
    d.texts[1] = {1, 1, 1, 9, 0, 10, 0, "\x93\xFA\x96\x7B", true};  // "日本"
    d.points = {{5, 6, 3, 2}};
    d.layerNames[0x23] = "WALL";
    d.layerNames[1] = "12345678";  // fills its slot: no NUL
    d.groupNames[2] = "GROUP2";
    return d;
}

TEST(JwcFormat, EmptyDrawingLaysOutTheFixedBlocks) {
    JwcDrawing d = Empty();
    const std::string b = EncodeJwc(d);
    ASSERT_EQ(b.size(), 4725u);  // 2421 + 2048 + 256: an empty block is no bytes at all
    EXPECT_EQ(b.substr(0, 40), std::string(40, 'S'));
    EXPECT_EQ(b.substr(40, 159), std::string(159, ' '));
    // Each of the four 200-byte header blocks ends with a line feed.
    for (std::size_t end : {199, 399, 599, 799}) EXPECT_EQ(b[end], '\n') << end;
    EXPECT_EQ(RecordAt(b, 200),
              "0,0,0,0,0,1,1,1,1,1,0,3,3,1,-4.20465,6.11582,5,10,106282,0,0,0,1,2,3,5,5,0,0,0,"
              "678,0");
    EXPECT_EQ(b.substr(400, 10), "0.5,0.0,3.");
    EXPECT_EQ(b.substr(532, 67), std::string(67, ' '));
    // The block starts at segment 4000, offset 0, and ends where it starts.
    EXPECT_EQ(RecordAt(b, 600),
              "4000:0000,4000:0000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0,0,-1,215,0");
    EXPECT_EQ(b.substr(800, 909), std::string(909, '\0'));
    EXPECT_EQ(U16At(b, 1709), 1);
    EXPECT_EQ(U16At(b, 1731), 30);
    EXPECT_EQ(U16At(b, 1775 + 20), 5);
    EXPECT_EQ(F32At(b, 1797 + 60), 100.0f);
    EXPECT_EQ(b.substr(1861, 560), std::string(560, '\1'));
    EXPECT_EQ(b.substr(2421), std::string(2048 + 256, '\0'));
}

TEST(JwcFormat, EveryRecordReadsBackAsWritten) {
    JwcDrawing written = Sample();
    const std::string b = EncodeJwc(written);
    EXPECT_EQ(written.texts[1].address, kBlockAddress + 3);  // after "AB" and its NUL

    JwcDrawing read;
    ASSERT_EQ(DecodeJwc(Span(b), read), JwcStatus::Ok);
    EXPECT_EQ(read.paperCode, 3);
    EXPECT_EQ(read.unitCount, 678);
    EXPECT_EQ(read.widths, written.widths);
    EXPECT_EQ(read.groupScales, written.groupScales);
    ASSERT_EQ(read.lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const JwcLine &w = written.lines[i], &r = read.lines[i];
        EXPECT_EQ(std::tie(r.x1, r.y1, r.x2, r.y2, r.type, r.colour, r.layer),
                  std::tie(w.x1, w.y1, w.x2, w.y2, w.type, w.colour, w.layer));
        const JwcArc &wa = written.arcs[i], &ra = read.arcs[i];
        EXPECT_EQ(std::tie(ra.x, ra.y, ra.radius, ra.flatness, ra.start, ra.end, ra.tilt, ra.type,
                           ra.colour, ra.layer),
                  std::tie(wa.x, wa.y, wa.radius, wa.flatness, wa.start, wa.end, wa.tilt, wa.type,
                           wa.colour, wa.layer));
        const JwcText &wt = written.texts[i], &rt = read.texts[i];
        EXPECT_EQ(std::tie(rt.x1, rt.y1, rt.x2, rt.y2, rt.address, rt.style, rt.bytes),
                  std::tie(wt.x1, wt.y1, wt.x2, wt.y2, wt.address, wt.style, wt.bytes));
        EXPECT_TRUE(rt.resolved);
    }
    ASSERT_EQ(read.points.size(), 1u);
    EXPECT_EQ(read.points[0].x, 5.0f);
    EXPECT_EQ(read.points[0].layer, 3);
    EXPECT_EQ(read.layerNames, written.layerNames);
    EXPECT_EQ(read.groupNames, written.groupNames);
}

TEST(JwcFormat, FullStopAtOffset22MeansShortGroupScales) {
    JwcDrawing shortForm = Sample();
    shortForm.signature[22] = '.';
    JwcDrawing floatForm = Sample();
    const std::string s = EncodeJwc(shortForm), f = EncodeJwc(floatForm);
    ASSERT_EQ(s.size() + 32, f.size());
    EXPECT_EQ(U16At(s, 1797), 100);
    // The line records start 32 bytes earlier.
    EXPECT_EQ(F32At(s, 2421 - 32), 1.5f);
    EXPECT_EQ(F32At(f, 2421), 1.5f);

    JwcDrawing read;
    ASSERT_EQ(DecodeJwc(Span(s), read), JwcStatus::Ok);
    EXPECT_EQ(read.groupScales[15], 100.0f);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[1].x2, 600.0f);
    EXPECT_EQ(read.layerNames[0x23], "WALL");
}

TEST(JwcFormat, AFileCutAnywhereIsRefused) {
    JwcDrawing d = Sample();
    const std::string b = EncodeJwc(d);
    for (std::size_t size = 0; size < b.size(); ++size) {
        JwcDrawing read;
        ASSERT_EQ(DecodeJwc(Span(b).first(size), read), JwcStatus::Truncated) << size;
    }
}

// The sample with its count record replaced.
std::string WithCounts(const std::string& record) {
    JwcDrawing d = Sample();
    std::string b = EncodeJwc(d);
    b.replace(200, 200, record + std::string(200 - record.size(), '\0'));
    return b;
}
std::string WithBlockRecord(const std::string& record) {
    JwcDrawing d = Sample();
    std::string b = EncodeJwc(d);
    b.replace(600, 200, record + std::string(200 - record.size(), '\0'));
    return b;
}

TEST(JwcFormat, DamagedRecordsAreRefusedBeforeAnyTableIsSized) {
    const std::string tail = ",0,1,1,1,1,1,0,3,3,1,-4.2,6.1,5,10,1,0,0,0,1,2,3,5,5,0,0,0,678,0";
    const auto units = [&](const char* n) {
        return WithCounts("2,2,2,1" + std::string(tail).replace(tail.find("678"), 3, n));
    };
    const struct {
        const char* what;
        std::string file;
        JwcStatus want;
    } cases[] = {
        {"negative count", WithCounts("2,-1,2,1" + tail), JwcStatus::BadCounts},
        {"count beyond the file", WithCounts("2,2,2,100000" + tail), JwcStatus::Truncated},
        {"count beyond 32 bits", WithCounts("99999999999999,2,2,1" + tail), JwcStatus::Truncated},
        {"paper code 15", WithCounts("2,2,2,1,0,1,1,1,1,1,0,15,3"), JwcStatus::BadPaper},
        {"paper code -1", WithCounts("2,2,2,1,0,1,1,1,1,1,0,-1,3"), JwcStatus::BadPaper},
        {"no unit count", WithCounts("2,2,2,1,0,1,1,1,1,1,0,3"), JwcStatus::BadUnits},
        {"unit count 0", units("0"), JwcStatus::BadUnits},
        {"unit count -5", units("-5"), JwcStatus::BadUnits},
        {"block end before start", WithBlockRecord("5CBA:0010,5CBA:0000,0"),
         JwcStatus::BadTextBlock},
        {"block beyond the file", WithBlockRecord("5CBA:0000,FFFF:0000,0"), JwcStatus::Truncated},
        {"empty record", WithCounts(""), JwcStatus::BadUnits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JwcDrawing read;
        EXPECT_EQ(DecodeJwc(Span(c.file), read), c.want);
    }
}

TEST(JwcFormat, CountFieldsReadAsLeadingIntegers) {
    // Blanks, a sign, and a real's integer part; the counts that result must fit the file.
    const std::string b = WithCounts(" +2,2.9,2,1,0,1,1,1,1,1,0, 3x,3,1,-4.2,6.1,5,10,1,0,0,0,1,2,"
                                     "3,5,5,0,0,0,678.5,0");
    JwcDrawing read;
    ASSERT_EQ(DecodeJwc(Span(b), read), JwcStatus::Ok);
    EXPECT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.arcs.size(), 2u);
    EXPECT_EQ(read.paperCode, 3);
    EXPECT_EQ(read.unitCount, 678);
}

TEST(JwcFormat, TextsOutsideTheBlockStayUnresolved) {
    JwcDrawing d = Sample();
    std::string b = EncodeJwc(d);
    // The text records follow 2 lines and 2 arcs; the address is at offset 16 of each.
    const std::size_t texts = 2421 + 2 * 22 + 2 * 32;
    const struct {
        std::uint32_t address;
        bool resolved;
        const char* bytes;
    } cases[] = {
        {kBlockAddress - 1, false, ""},
        {kBlockAddress + 7, true, ""},  // the last text's NUL, the block's last byte
        {kBlockAddress + 8, false, ""},
        {0, false, ""},
        {kBlockAddress + 1, true, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        for (int i = 0; i < 4; ++i)
            b[texts + 16 + i] = static_cast<char>(c.address >> (8 * i));
        JwcDrawing read;
        ASSERT_EQ(DecodeJwc(Span(b), read), JwcStatus::Ok);
        EXPECT_EQ(read.texts[0].resolved, c.resolved);
        EXPECT_EQ(read.texts[0].bytes, c.bytes);
    }
}

TEST(JwcFormat, ATextWithoutItsNulEndsWithTheBlock) {
    JwcDrawing d = Sample();
    std::string b = EncodeJwc(d);
    // "AB\0" and three bytes of the second text: the block stops inside it.
    b.replace(600, 20, "4000:0000,4000:0006,");
    JwcDrawing read;
    ASSERT_EQ(DecodeJwc(Span(b), read), JwcStatus::Ok);
    EXPECT_EQ(read.texts[1].bytes, "\x93\xFA\x96");
}

// As this program wrote files before: block addresses at segment 5CBA, one more NUL after the
// block that the block's size counts, and a NUL where the settings record now ends with a line
// feed.
TEST(JwcFormat, ReadsTheOlderFormWithItsExtraNul) {
    JwcDrawing d = Sample();
    std::string b = EncodeJwc(d);
    const std::size_t texts = 2421 + 2 * 22 + 2 * 32, block = texts + 2 * 24;
    b.insert(block + 8, 1, '\0');
    const std::string record = "5CBA:0000,5CBA:0009,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0";
    b.replace(600, 200, record + std::string(200 - record.size(), '\0'));
    b[599] = '\0';
    for (std::uint32_t i : {0u, 1u}) {
        const std::uint32_t address = 0x5CBA0000 + 3 * i;
        for (std::uint32_t k = 0; k < 4; ++k)
            b[texts + 24 * i + 16 + k] = static_cast<char>(address >> (8 * k));
    }
    JwcDrawing read;
    ASSERT_EQ(DecodeJwc(Span(b), read), JwcStatus::Ok);
    ASSERT_EQ(read.texts.size(), 2u);
    EXPECT_EQ(read.texts[0].bytes, "AB");
    EXPECT_EQ(read.texts[1].bytes, "\x93\xFA\x96\x7B");
    ASSERT_EQ(read.points.size(), 1u);
    EXPECT_EQ(read.points[0].x, 5.0f);
    EXPECT_EQ(read.layerNames[0x23], "WALL");
    EXPECT_EQ(read.groupNames[2], "GROUP2");
}

}  // namespace
}  // namespace kiv::jwc
