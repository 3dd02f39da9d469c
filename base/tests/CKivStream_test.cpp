/*
 * Checks how the text class writes numbers and geometry as text and reads them back, and how its
 * searches, edits, formatting and resource loading behave at their limits. A read with >> takes a
 * token off the front of the text, so the checks look at the value and at what is left. The last
 * test runs the same records through this class and through KivTokenReader, which leaves the
 * record itself alone, and requires equal fields and equal remainders.
 */
#include "base/CKivStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/KivTokenReader.h"

// The text is the value at six decimals without its trailing zeros: 1234.5678901 becomes
// 1234.567890 and then 1234.56789. A negative value that rounds to zero keeps its sign, so -1e-7
// gives -0.
constexpr struct {
    double value;
    const char* text;
} kDoubles[] = {
    {100.0, "100"},
    {0.25, "0.25"},
    {-0.0, "-0"},
    {-1e-7, "-0"},
    {1e-7, "0"},
    {1.0, "1"},
    {2.125, "2.125"},
    {1234.5678901, "1234.56789"},
    {123456789.123456789, "123456789.123457"},
    {1e20, "100000000000000000000"},
    {1e33, "999999999999999945575230987042816"},  // the digits of the binary value
    {2.5e-6, "0.000003"},  // stored just above the tie
    {0.0078125, "0.007812"},  // exact ties round half to even
    {0.0234375, "0.023438"},
};

TEST(CKivStream, WritesDoublesWithoutTrailingZeros) {
    for (auto c : kDoubles) {
        SCOPED_TRACE(c.text);
        char reference[400];
        std::snprintf(reference, sizeof reference, "%f", c.value);
        std::string want(reference);
        while (want.back() == '0') want.pop_back();
        // The trimming of zeros stops at the point at the latest: 100.000000 shrinks to "100." and
        // this line drops the bare point, so the zeros of 100 itself survive.
        if (want.back() == '.') want.pop_back();
        EXPECT_EQ(std::string(CKivStream(c.value)), want);  // the same digits as the C library
        EXPECT_EQ(std::string(CKivStream(c.value)), c.text);
    }
}

TEST(CKivStream, WritesTheLargestDoubleWhole) {
    CKivStream text(std::numeric_limits<double>::max());
    EXPECT_EQ(text.GetLength(), 309);
    EXPECT_EQ(text.Find('e'), -1);
    EXPECT_EQ(CKivStream(-std::numeric_limits<double>::max()).GetLength(), 310);
}

TEST(CKivStream, NumberTextIgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string the query returned.
    std::string saved = previous ? previous : "C";
    // The second name is tried when the first fails. If both fail, the locale has not changed and
    // the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    CKivStream formatted;
    formatted.Format("%.2f", 1.5);
    EXPECT_EQ(formatted, "1.50");
    EXPECT_EQ(CKivStream(2.5), "2.5");
    double d = 0;
    CKivStream("3.25") >> d;
    EXPECT_EQ(d, 3.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CKivStream, WritesIntegersAndValues) {
    EXPECT_EQ(CKivStream(-42), "-42");
    EXPECT_EQ(CKivStream(4000000000u), "4000000000");
    EXPECT_EQ(CKivStream(CKivPoint(1, -2.5)), "1,-2.5");
    EXPECT_EQ(CKivStream(CKivAngle(270, 0)), "-90");
}

// Each case reads one double off the text and checks the value and what is left.
constexpr struct {
    const char* text;
    double want;  // 7 means unchanged
    // Leading separators and the whole token are removed, but the separator after the token stays.
    // From "12abc 1" the value is 12 and " 1" remains, the unread abc having gone with its token.
    const char* rest;
} kDoubleReads[] = {
    {" ,\t 3.5,4", 3.5, ",4"},
    {"", 7, ""},
    {" , ", 7, ""},
    {"abc,5", 7, ",5"},
    {"12abc 1", 12, " 1"},
    {"+2.5", 2.5, ""},
    {"-.5", -0.5, ""},
    {".5e1", 5, ""},
    {"1e3", 1000, ""},
    {"inf", 7, ""},
    {"-infinity", 7, ""},
    {"nan", 7, ""},
    {"0x1p3", 0, ""},     // decimal only: the 0 before the x
    {"1e999", 7, ""},     // out of range does not convert
    {"-", 7, ""},
    {".", 7, ""},
};

TEST(CKivStream, ReadsDoubleTokens) {
    for (auto c : kDoubleReads) {
        SCOPED_TRACE(c.text);
        CKivStream text(c.text);
        // No row yields 7 by conversion, so a 7 afterwards means the read left the variable alone.
        double d = 7;
        text >> d;
        EXPECT_EQ(d, c.want);
        EXPECT_EQ(text, c.rest);
    }
}

// A number outside int is rejected, not clamped: 2147483647 is read, while 2147483648 leaves the
// 7. Conversion stops at the first character that does not fit, so 1.5 gives 1.
constexpr struct {
    const char* text;
    long long want;  // 7 means unchanged
} kIntReads[] = {
    {"12abc", 12},       {"1.5", 1},          {"-2147483648", -2147483648LL},
    {"2147483647", 2147483647}, {"2147483648", 7}, {"-2147483649", 7},
    {"+5", 5},           {"+-5", 7},          {"99999999999999999999", 7},
    {"x", 7},
};

TEST(CKivStream, ReadsIntTokensWithinRange) {
    for (auto c : kIntReads) {
        SCOPED_TRACE(c.text);
        int i = 7;
        CKivStream(c.text) >> i;
        EXPECT_EQ(i, c.want);
    }
    unsigned u = 7;
    CKivStream("-5") >> u;
    EXPECT_EQ(u, 7u);  // never wraps round
    CKivStream("4294967295") >> u;
    EXPECT_EQ(u, 4294967295u);
    CKivStream("4294967296") >> u;
    EXPECT_EQ(u, 4294967295u);
    unsigned char b = 1;
    // Cut to eight bits, 300 would become 44; the old 1 shows that the target's own range is
    // checked.
    CKivStream("300") >> b;
    EXPECT_EQ(b, 1);
    CKivStream("200") >> b;
    EXPECT_EQ(b, 200);
    char ch = 'x';
    CKivStream(" ,abc") >> ch;
    EXPECT_EQ(ch, 'a');
}

TEST(CKivStream, ChainedReadsKeepFieldsOfMissingTokens) {
    CKivStream text("abc,5");
    int i = 3;
    // The token abc is used up although it holds no number, which lets the next read reach the 5
    // instead of failing on the same text again.
    text >> i;
    EXPECT_EQ(i, 3);
    EXPECT_EQ(text, ",5");
    text >> i;
    EXPECT_EQ(i, 5);

    CKivPoint p(9, 9);
    CKivStream("7") >> p;
    EXPECT_TRUE(p == CKivPoint(7, 9));

    CKivAngle a(45, 0);
    CKivStream("270") >> a;
    EXPECT_EQ(a.GetDeg(0), -90.0);
    CKivStream("") >> a;
    EXPECT_EQ(a.GetDeg(0), -90.0);

    CKivStream token("keep");
    CKivStream("\tname, rest") >> token;
    EXPECT_EQ(token, "name");
    CKivStream("  ") >> token;
    EXPECT_EQ(token, "name");
}

TEST(CKivStream, GetTrimsTheTextItself) {
    CKivStream text(" ,abc ,\r\n");
    // Get changes the object and returns a reference to it, so a caller who still needs the
    // untrimmed text must copy it beforehand.
    const CKivStream& same = text.Get();
    EXPECT_EQ(&same, &text);
    EXPECT_EQ(text, "abc");
}

// "ソ" is 0x83 0x5C in CP932: its trail byte is a backslash.
const char kSo[] = "\x83\x5C";

TEST(CKivStream, SearchesStepOverDoubleByteCharacters) {
    // Byte positions: a at 0, the first double-byte character at 1 and 2, the backslash at 3, b at
    // 4, the second double-byte character at 5 and 6, the bar at 7, the last backslash at 8. A
    // plain byte search would report 2 for the first backslash.
    CKivStream text(std::string("a") + kSo + "\\b" + kSo + "|\\");
    EXPECT_EQ(text.Find('\\'), 3);
    EXPECT_EQ(text.ReverseFind('\\'), 8);
    EXPECT_EQ(CKivStream(kSo).Find('\\'), -1);
    EXPECT_EQ(CKivStream(kSo).ReverseFind('\\'), -1);
    EXPECT_EQ(text.Find(CKivStream("\\b")), 3);
    EXPECT_EQ(text.Find(CKivStream("\\")), 3);
    // "\x5C\x83" straddles a character boundary and must not match inside "ソソ".
    EXPECT_EQ(CKivStream("\x83\x5C\x83\x5C").Find(CKivStream("\x5C\x83")), -1);
    EXPECT_EQ(text.Find(CKivStream("zz")), -1);
}

TEST(CKivStream, EditsAndComparisons) {
    CKivStream text("hello");
    EXPECT_EQ(text.Left(-1), "");
    EXPECT_EQ(text.Left(100), "hello");
    EXPECT_EQ(text.Left(2), "he");
    EXPECT_EQ(text + CKivStream(" you"), "hello you");
    EXPECT_TRUE(CKivStream() == static_cast<const char*>(nullptr));
    EXPECT_FALSE(text == static_cast<const char*>(nullptr));
    EXPECT_TRUE(text != CKivStream("Hello"));
    // The length does not follow the terminator: a NUL written inside leaves five characters,
    // although the C string now ends after h.
    text.SetAt(1, '\0');
    EXPECT_EQ(text.GetLength(), 5);
    EXPECT_STREQ(static_cast<const char*>(text), "h");
    text.SetAt(5, 'x');
    text.SetAt(-1, 'x');
    EXPECT_EQ(text.GetAt(5), '\0');
    EXPECT_EQ(text[4], 'o');
    // Assigned to itself through a reference, which clang does not take for a slip.
    const CKivStream& self = text;
    text = self;
    EXPECT_EQ(text.GetLength(), 5);
    text.Empty();
    EXPECT_TRUE(text.IsEmpty());
}

TEST(CKivStream, FormatNeverOverrunsAndNeverCuts) {
    CKivStream text;
    text.Format("Type%02d", 7);
    EXPECT_EQ(text, "Type07");
    std::string longer(300, 'x');
    longer += kSo;
    text.Format("%s", longer.c_str());
    EXPECT_EQ(text.GetLength(), 302);
    EXPECT_EQ(text.Str(), longer);
}

TEST(CKivStream, LoadsStringResources) {
    CKivStream face;
    face.LoadStringA(1);
    EXPECT_EQ(face, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
    // face still holds the text loaded above, so this shows that an unknown id clears it.
    face.LoadStringA(999999);
    EXPECT_TRUE(face.IsEmpty());
}

// Records as the drawing file has them; the loaders read them in place, and every field and
// what is left must come out as the string's readers give them.
const std::string kRecords[] = {
    "\t1.5,-2.25,3,4 7 1,2",
    "-175.070577,-50.55653,bad,-51.829199 0 0",  // an unreadable field keeps its value
    "1,2,3,400,-30 5 \x83\x5C tag, with blanks ,\r\n",  // angles normalised; the rest a tag
    std::string("1,2\0,3 4", 8),  // a NUL ends the number but not the token
    "1e999,.5,-,+7 2147483648 -2147483648",
    "",
    " , ",
};

TEST(KivTokenReader, ReadsARecordAsTheStringDoes) {
    for (const std::string& record : kRecords) {
        SCOPED_TRACE(record);
        CKivLine lineWant, lineGot;
        // Both sides start from the same values, none of them zero, so a field that one reader
        // keeps and the other sets to zero is caught.
        lineWant.p1 = lineGot.p1 = CKivPoint(9, 9);
        lineWant.p2 = lineGot.p2 = CKivPoint(8, 8);
        int patternWant = 7, patternGot = 7;
        CKivArrow arrowWant(3, 3), arrowGot(3, 3);
        // Built from a view with a length, since a C string would lose what follows the NUL in one
        // record.
        CKivStream text{std::string_view(record)};
        text >> lineWant >> patternWant >> arrowWant;
        KivTokenReader reader(record);
        reader >> lineGot >> patternGot >> arrowGot;
        EXPECT_EQ(lineGot.p1.x, lineWant.p1.x);
        EXPECT_EQ(lineGot.p1.y, lineWant.p1.y);
        EXPECT_EQ(lineGot.p2.x, lineWant.p2.x);
        EXPECT_EQ(lineGot.p2.y, lineWant.p2.y);
        EXPECT_EQ(patternGot, patternWant);
        EXPECT_EQ(arrowGot.start, arrowWant.start);
        EXPECT_EQ(arrowGot.end, arrowWant.end);
        // Must come before the next check, because text.Get() trims text in place and a tail
        // ending in separators would then no longer match.
        EXPECT_EQ(record.substr(reader.Consumed()), text.Str());
        EXPECT_EQ(reader.Rest(), text.Get().Str());

        CKivArc arcWant(CKivCircle(CKivPoint(5, 5), 5), CKivAngle(10, 0), CKivAngle(20, 0));
        CKivArc arcGot(arcWant);
        long numberWant = 6, numberGot = 6;
        CKivStream again{std::string_view(record)};
        again >> arcWant >> numberWant;
        KivTokenReader(record) >> arcGot >> numberGot;
        EXPECT_EQ(arcGot.circle.centre.x, arcWant.circle.centre.x);
        EXPECT_EQ(arcGot.circle.centre.y, arcWant.circle.centre.y);
        EXPECT_EQ(arcGot.circle.radius, arcWant.circle.radius);
        EXPECT_EQ(arcGot.start.GetDeg(0), arcWant.start.GetDeg(0));
        EXPECT_EQ(arcGot.end.GetDeg(0), arcWant.end.GetDeg(0));
        EXPECT_EQ(numberGot, numberWant);
    }
}
