/*
 * Checks the CP932 helpers at the encoding's edges: which bytes open a double-byte character,
 * conversion both ways, and cutting between characters.
 */
#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(Cp932, LeadBytes) {
    constexpr struct {
        unsigned char byte;
        bool lead;
    } kCases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xDF, false},
                  {0xE0, true},  {0xFC, true}, {0xFD, false}, {0x5C, false}};
    for (auto c : kCases) EXPECT_EQ(kiv::platform::IsLeadByte(c.byte), c.lead) << int(c.byte);
}

TEST(Cp932, ConvertsBothWaysAndReplacesWhatItCannot) {
    // The literal is split because the hex escape would otherwise take the a as another digit.
    EXPECT_EQ(kiv::platform::Utf8ToCp932("ソa\\"), "\x83\x5C" "a\\");
    EXPECT_EQ(kiv::platform::Cp932ToUtf8("\x83\x5C" "a"), "ソa");
    EXPECT_EQ(kiv::platform::Cp932ToUtf8("\xB1"), "ｱ");  // half-width katakana
    EXPECT_EQ(kiv::platform::Utf8ToCp932("a😀b"), "a?b");
    EXPECT_EQ(kiv::platform::Cp932ToUtf8("a\x83"), "a?");  // cut double-byte character
    EXPECT_EQ(kiv::platform::Cp932ToUtf8(""), "");
}

TEST(Cp932, CharBoundaryNeverSplitsACharacter) {
    std::string text = "ab\x83\x5C" "c";
    // Index 3 is the trail byte 0x5C, so the boundary falls back to 2; 100 is held to the length,
    // 5.
    EXPECT_EQ(kiv::platform::CharBoundaryBefore(text, 3), 2u);
    EXPECT_EQ(kiv::platform::CharBoundaryBefore(text, 4), 4u);
    EXPECT_EQ(kiv::platform::CharBoundaryBefore(text, 100), 5u);
}
