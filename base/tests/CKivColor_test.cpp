/*
 * Checks how CKivColor packs its components into one number, how it converts to and from
 * hexadecimal text, and how it combines and compares. The last test drives Dialog through a fake
 * KivColorChooser, installed with SetChooser, which stands in for the user.
 */
#include "base/CKivColor.h"

#include <gtest/gtest.h>

#include "base/CKivStream.h"

TEST(CKivColor, ComponentsAndTextForm) {
    constexpr struct {
        unsigned char r, g, b;
        // Red sits in the lowest byte and blue in the third: 1, 2, 3 gives 1 + 2 * 256 + 3 * 65536
        // = 0x030201.
        std::uint32_t value;
        const char* text;
    } kCases[] = {
        {255, 0, 0, 255, "ff"},
        {0, 0, 255, 16711680, "ff0000"},
        {0, 0, 0, 0, "0"},
        {1, 2, 3, 0x030201, "30201"},  // no leading zeros
    };
    for (auto c : kCases) {
        SCOPED_TRACE(c.text);
        const CKivColor colour(c.r, c.g, c.b);
        EXPECT_EQ(colour.GetRGB(), c.value);
        EXPECT_EQ(CKivStream(colour), c.text);
        EXPECT_TRUE(CKivColor(CKivStream(c.text)) == colour);
    }
}

TEST(CKivColor, ReadsHexadecimalText) {
    EXPECT_EQ(CKivColor(CKivStream("FF")).GetRGB(), 255u);
    EXPECT_EQ(CKivColor(CKivStream("")).GetRGB(), 0u);
    EXPECT_EQ(CKivColor(CKivStream("xyz")).GetRGB(), 0u);
    // A reader keeps the colour when the token does not convert, and consumes the token.
    CKivColor c(0x123u);
    CKivStream text("xyz,c0c0c0");
    text >> c;
    EXPECT_EQ(c.GetRGB(), 0x123u);
    // The first read used up "xyz", so this one starts at the next token.
    text >> c;
    EXPECT_EQ(c.GetRGB(), 0xc0c0c0u);
}

TEST(CKivColor, XorAndComparison) {
    const CKivColor a(0x00ff80u), b(0x0f0f0fu);
    EXPECT_EQ(a.Xor(a).GetRGB(), 0u);
    EXPECT_TRUE(a.Xor(CKivColor()) == a);
    // Byte by byte: 00 ^ 0f = 0f, ff ^ 0f = f0, 80 ^ 0f = 8f.
    EXPECT_EQ(a.Xor(b).GetRGB(), 0x0ff08fu);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a != CKivColor(0x80, 0xff, 0));
}

namespace {

// Answers like a user: confirms with `answer` or cancels; records the preset it was shown.
class FakeChooser final : public KivColorChooser {
public:
    FakeChooser(bool confirm, std::uint32_t answer) : confirm_(confirm), answer_(answer) {}
    // The argument works both ways: it brings in the current colour and takes the answer, but
    // stays untouched on cancel.
    bool Choose(std::uint32_t& rgb) override {
        preset = rgb;
        if (confirm_) rgb = answer_;
        return confirm_;
    }
    // Starts at a value none of the test's colours has, so a chooser that was not asked shows up.
    std::uint32_t preset = 0xFFFFFFFF;

private:
    bool confirm_;
    std::uint32_t answer_;
};

}  // namespace

TEST(CKivColor, DialogTellsConfirmFromCancel) {
    FakeChooser confirm(true, 0x00ff00);
    FakeChooser cancel(false, 0x00ff00);
    // SetChooser hands back the previous chooser. It is kept because both fakes live on this
    // test's stack and must not stay installed after it.
    KivColorChooser* before = CKivColor::SetChooser(&confirm);
    CKivColor c(0x0000ff);
    EXPECT_EQ(c.Dialog(), 1);
    EXPECT_EQ(confirm.preset, 0x0000ffu);
    EXPECT_EQ(c.GetRGB(), 0x00ff00u);

    EXPECT_EQ(CKivColor::SetChooser(&cancel), &confirm);
    EXPECT_EQ(c.Dialog(), 0);
    EXPECT_EQ(cancel.preset, 0x00ff00u);
    EXPECT_EQ(c.GetRGB(), 0x00ff00u);

    // Without a chooser nothing is chosen.
    CKivColor::SetChooser(nullptr);
    EXPECT_EQ(c.Dialog(), 0);
    EXPECT_EQ(c.GetRGB(), 0x00ff00u);
    CKivColor::SetChooser(before);
}
