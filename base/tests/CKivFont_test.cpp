#include "base/CKivFont.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/CKivLine.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "base/KivArea.h"

namespace {

// The default face, "ＭＳ ゴシック" in CP932.
constexpr char kDefaultFace[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";

::testing::AssertionResult Near(const CKivPoint& got, const CKivPoint& want) {
    if (got.Distance(want) <= 1e-9) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << CKivStream(got) << " is not " << CKivStream(want);
}

CKivFont Style(double spacing, double lineSpacing, double degrees = 0, int basePos = 0) {
    CKivFont f;
    f.spacing = spacing;
    f.lineSpacing = lineSpacing;
    f.angle = CKivAngle(degrees, 0);
    f.basePos = basePos;
    return f;
}

}  // namespace

TEST(CKivFont, DefaultsAndTextForm) {
    const CKivFont f;
    EXPECT_EQ(f.width, 2.0);
    EXPECT_EQ(f.height, 4.0);
    EXPECT_EQ(f.spacing, 0.0);
    EXPECT_EQ(f.angle.GetDeg(0), 0.0);
    EXPECT_EQ(f.basePos, 0);
    EXPECT_EQ(f.lineSpacing, 4.0);
    EXPECT_EQ(f.face, kDefaultFace);
    EXPECT_EQ(CKivStream(f), CKivStream("2,4,0,0,0,4,") + CKivStream(kDefaultFace));
    EXPECT_TRUE(CKivFont(CKivStream(f)) == f);
}

TEST(CKivFont, FaceIsTheTrimmedRestOfTheText) {
    CKivStream text("1.5,3,0.25,-90,4,5, A b,c \r\n");
    CKivFont f;
    text >> f;
    EXPECT_EQ(f.width, 1.5);
    EXPECT_EQ(f.height, 3.0);
    EXPECT_EQ(f.spacing, 0.25);
    EXPECT_EQ(f.angle.GetDeg(0), -90.0);
    EXPECT_EQ(f.basePos, 4);
    EXPECT_EQ(f.lineSpacing, 5.0);
    EXPECT_EQ(f.face, "A b,c");
    EXPECT_EQ(text, "A b,c");  // the face stays in the string for the caller

    // A short text keeps what it does not reach, the face included; constructed, all is zero.
    CKivFont kept;
    CKivStream shortText("3");
    shortText >> kept;
    EXPECT_EQ(kept.width, 3.0);
    EXPECT_EQ(kept.height, 4.0);
    EXPECT_EQ(kept.face, kDefaultFace);
    const CKivFont fresh{CKivStream("3")};
    EXPECT_EQ(fresh.height, 0.0);
    EXPECT_EQ(fresh.lineSpacing, 0.0);
    EXPECT_TRUE(fresh.face.IsEmpty());
}

TEST(CKivFont, CopiesAndEquality) {
    const CKivFont source;
    CKivFont copy(source);
    copy.face = CKivStream("other");
    EXPECT_EQ(source.face, kDefaultFace);
    EXPECT_FALSE(copy == source);  // differs in the face only

    CKivFont assigned = Style(1, 4, 30, 7);
    assigned = source;
    EXPECT_TRUE(assigned == source);
    assigned.width += 1e-9;  // sizes within the tolerance
    EXPECT_TRUE(assigned == source);
    assigned.basePos = 1;
    EXPECT_TRUE(assigned != source);
}

TEST(CKivFont, MeasuresTextBlocks) {
    const struct {
        const char* text;
        double spacing, lineSpacing;
        CKivPoint want;
    } kCases[] = {
        {"", 0, 4, {0, 0}},
        {"AB", 0, 4, {4, 4}},
        {"\x82\xa0\x82\xa0", 0, 4, {8, 4}},  // two double-byte characters
        {"A\\nBC", 0, 4, {4, 8}},
        {"ABC", 0.5, 4, {7, 4}},
        {"AB\\nCDE", 0.5, 4, {7, 8}},  // no spacing before the first character of a line
        {"\\n", 0, 4, {0, 8}},
        {"AB\\n", 0, 4, {4, 8}},  // a closing break adds a line
        {"A\\nB\\nC", 0, 6, {2, 16}},
        {"A\\B", 0, 4, {6, 4}},  // a backslash not followed by n is a character
        // The trail byte 0x5C of a double-byte character is not a backslash: no line break.
        {"\x83\x5cn", 0, 4, {6, 4}},
        {"\x95\x5c\\nA", 0, 4, {4, 8}},
        {"\x82\xa0\\n\x82\xa0\x82\xa0" "A", 0.5, 4, {11, 8}},
        {"A\x82", 0, 4, {6, 4}},  // a lone lead byte at the end is one double-width character
    };
    for (auto c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Near(Style(c.spacing, c.lineSpacing).CalcSize(CKivStream(c.text)), c.want));
    }
    // The walk ends at the terminating zero, even when the length counts bytes behind it.
    CKivStream cut("ABCD");
    cut.SetAt(2, '\0');
    EXPECT_TRUE(Near(CKivFont().CalcSize(cut), {4, 4}));
}

TEST(CKivFont, BoxFollowsTheBasePosition) {
    const CKivPoint extent(4, 2);
    const struct {
        int basePos;
        CKivPoint p1, p2;
    } kCases[] = {
        {0, {0, 0}, {4, 2}},   {1, {-2, 0}, {2, 2}},   {2, {-4, 0}, {0, 2}},
        {3, {0, -1}, {4, 1}},  {4, {-2, -1}, {2, 1}},  {5, {-4, -1}, {0, 1}},
        {6, {0, -2}, {4, 0}},  {7, {-2, -2}, {2, 0}},  {8, {-4, -2}, {0, 0}},
    };
    for (auto c : kCases) {
        SCOPED_TRACE(c.basePos);
        const CKivRect box = Style(0, 4, 0, c.basePos).CalcRect(extent);
        EXPECT_TRUE(Near(box.p1, c.p1));
        EXPECT_TRUE(Near(box.p2, c.p2));
    }
    // The empty text's box is the placing point itself.
    const CKivRect empty = Style(0, 4, 0, 4).CalcRect(CKivFont().CalcSize(CKivStream("")));
    EXPECT_TRUE(empty.IsNull());
}

TEST(CKivFont, CornersAndBoundOfARotatedText) {
    const CKivStream ab("AB");
    CKivPoint c[4];
    Style(0, 4, 90).GetCorner({10, 20}, ab, c);
    EXPECT_TRUE(Near(c[0], {10, 20}));
    EXPECT_TRUE(Near(c[1], {10, 24}));
    EXPECT_TRUE(Near(c[2], {6, 24}));
    EXPECT_TRUE(Near(c[3], {6, 20}));

    // At 45 degrees no two corners span the bound alone.
    const double r = 2 * std::sqrt(2.0);
    const CKivRect bound = Style(0, 4, 45).GetBound({0, 0}, ab);
    EXPECT_TRUE(Near(bound.p1, {-r, 0}));
    EXPECT_TRUE(Near(bound.p2, {r, 2 * r}));
}

TEST(CKivFont, DistanceToThePlacedBlock) {
    const CKivStream ab("AB");
    const struct {
        double degrees;
        CKivPoint base, query;
        double want;
    } kCases[] = {
        {0, {10, 20}, {12, 22}, 0},   // inside
        {0, {10, 20}, {14, 22}, 0},   // on the border
        {0, {10, 20}, {15, 22}, 1},
        {0, {10, 20}, {17, 28}, 5},   // beyond a corner: to the corner
        {90, {0, 0}, {-2, 2}, 0},     // the block turned onto x in [-4, 0]
        {90, {0, 0}, {1, 2}, 1},
        {90, {0, 0}, {2, 2}, 2},      // inside the unturned block, outside the turned one
    };
    for (auto c : kCases) {
        SCOPED_TRACE(CKivStream(c.query));
        EXPECT_NEAR(Style(0, 4, c.degrees).Distance(c.base, ab, c.query), c.want, 1e-9);
    }
}

TEST(CKivFont, MirrorKeepsTheTextReadingForwards) {
    const CKivLine xAxis({0, 0}, {1, 0}), yAxis({0, 0}, {0, 1}), diagonal({0, 0}, {1, 1});
    const struct {
        double degrees;
        int basePos;
        CKivLine axis;
        double wantDegrees;
        int wantPos;
    } kCases[] = {
        {0, 0, xAxis, 180, 2},  // -180 normalised
        {0, 0, yAxis, 0, 2},
        {30, 4, xAxis, 150, 4},  // the centre column stays
        {0, 8, xAxis, 180, 6},
        {45, 5, diagonal, -135, 3},
    };
    for (auto c : kCases) {
        SCOPED_TRACE(c.basePos);
        CKivFont f = Style(0.5, 6, c.degrees, c.basePos);
        f.Mirror(c.axis);
        EXPECT_NEAR(f.angle.GetDeg(0), c.wantDegrees, 1e-9);
        EXPECT_EQ(f.basePos, c.wantPos);
        EXPECT_EQ(f.width, 2.0);
        EXPECT_EQ(f.spacing, 0.5);
        EXPECT_EQ(f.lineSpacing, 6.0);
    }
}

TEST(CKivFont, MagnifyAndRoll) {
    CKivFont f = Style(0.5, 6, 45);
    f.Magnify({2, 1});
    EXPECT_EQ(f.width, 4.0);
    EXPECT_EQ(f.spacing, 1.0);
    EXPECT_EQ(f.height, 4.0);
    EXPECT_EQ(f.lineSpacing, 6.0);
    EXPECT_NEAR(f.angle.GetDeg(0), 26.565051177, 1e-8);

    f.Roll(CKivAngle(170, 0));
    EXPECT_NEAR(f.angle.GetDeg(0), -163.434948823, 1e-8);
}

// A negative factor turns the text; the sizes keep their sign, so the block still measures.
TEST(CKivFont, MagnifyByNegativeFactorsTurnsTheText) {
    CKivFont flipped;
    flipped.Magnify({-1, 1});
    EXPECT_EQ(flipped.angle.GetDeg(0), 180.0);
    EXPECT_EQ(flipped.width, 2.0);
    EXPECT_TRUE(Near(flipped.CalcSize(CKivStream("AB")), {4, 4}));

    CKivFont upside;
    upside.Magnify({1, -2});
    EXPECT_EQ(upside.height, 8.0);
    EXPECT_EQ(CKivStream(upside.angle), "0");  // not "-0"
}

TEST(CKivRect, ClipTextOfPlacedText) {
    const CKivStream ab("AB");  // default style: the block (0, 0)-(4, 4) from its base
    CKivFont big;
    big.width = 20;
    big.height = 40;
    const struct {
        const char* name;
        CKivFont font;
        CKivPoint base;
        const char* text;
        CKivRect box;
        int want;
    } kCases[] = {
        {"inside", CKivFont(), {10, 20}, "AB", {{0, 0}, {50, 50}}, AREA_INSIDE},
        {"crossing", CKivFont(), {10, 20}, "AB", {{11, 19}, {13, 25}}, AREA_CROSS},
        {"apart", CKivFont(), {10, 20}, "AB", {{20, 20}, {30, 30}}, AREA_OUTSIDE},
        {"box within the text", big, {0, 0}, "AB", {{10, 10}, {20, 20}}, AREA_CROSS},
        // Within the turned text's bound but beside its block.
        {"beside a turned text", Style(0, 4, 45), {0, 0}, "AB", {{1.5, 0}, {3, 1}}, AREA_OUTSIDE},
        {"across a turned edge", Style(0, 4, 45), {0, 0}, "AB", {{0.5, 0}, {3, 1}}, AREA_CROSS},
        {"empty text inside", CKivFont(), {5, 5}, "", {{0, 0}, {10, 10}}, AREA_INSIDE},
        {"empty text outside", CKivFont(), {15, 5}, "", {{0, 0}, {10, 10}}, AREA_OUTSIDE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box.ClipText(c.base, CKivStream(c.text), c.font), c.want);
    }
}
