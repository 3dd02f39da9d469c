/*
 * Checks that a scale read from text, built from two numbers or loaded from a profile key gives
 * the right ratio and text. Unusable text or a zero term falls back to 1/1, while a missing
 * profile key leaves the held scale alone.
 */
#include "model/settings/CKivScale.h"

#include <gtest/gtest.h>

#include "model/settings/KivProfile.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

class CKivScaleTest : public KivSettingsProfile {};

// Blanks around the terms are skipped, and 4294967295 is the largest 32-bit unsigned value.
constexpr struct {
    const char* text;
    unsigned numerator, denominator;
} kTexts[] = {
    {"3,7", 3, 7},
    {" 1 , 200 ", 1, 200},
    {"1\t100\r\n", 1, 100},
    {"4294967295,1", 4294967295u, 1},
    // A scale with a zero term, or one that is not two numbers, has no ratio: 1/1.
    {"5", 1, 1}, {"0,5", 1, 1}, {"5,0", 1, 1}, {"x,y", 1, 1}, {"", 1, 1}, {"-1,100", 1, 1},
};

}  // namespace

TEST(CKivScale, FromTextReadsNumeratorAndDenominator) {
    for (auto c : kTexts) {
        SCOPED_TRACE(c.text);
        CKivScale scale{CKivStream(c.text)};
        EXPECT_EQ(scale.GetNumerator(), c.numerator);
        EXPECT_EQ(scale.GetDenominator(), c.denominator);
        // Exact comparison works because both sides are the same division of doubles.
        EXPECT_EQ(scale.GetDouble(), double(c.numerator) / double(c.denominator));
    }
    EXPECT_EQ(CKivScale(CKivStream("3,7")).GetDouble(), 0.42857142857142855);
    EXPECT_EQ(CKivScale(CKivStream("3,7")).ToText(), "3,7");
    // Above the signed 32-bit range, so the terms must be written as unsigned.
    EXPECT_EQ(CKivScale(4000000000u, 3).ToText(), "4000000000,3");
    EXPECT_EQ(CKivScale(7, 0).ToText(), "1,1");
    EXPECT_EQ(CKivScale().GetDouble(), 1.0);
}

TEST_F(CKivScaleTest, ProfileKeyReadsOverTheHeldScaleAndWritesItsText) {
    WriteProfile("[Scale]\nA=1,250\nHalf=7\n");
    CKivScale scale(2, 3);
    EXPECT_EQ(scale.Load_INI("Missing"), 0);
    EXPECT_EQ(scale.ToText(), "2,3");
    EXPECT_EQ(scale.Load_INI("Half"), 1);  // the missing denominator stays
    EXPECT_EQ(scale.ToText(), "7,3");
    EXPECT_EQ(scale.Load_INI("A"), 1);
    EXPECT_EQ(scale.GetDouble(), 1.0 / 250.0);
    CKivScale(3, 50).Save_INI("B");
    EXPECT_EQ(ProfileGetText("Scale", "B", ""), "3,50");
}
