/*
 * Checks how a window's placement is kept as text between runs and when it may be used again. A
 * placement is written as ten comma-separated numbers under Settings, parsed back strictly, and
 * then judged on two points: whether it opens maximized, and whether enough of it lies on the
 * present screens to be reached.
 */
#include "app/engine/KivWindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/tests/KivSettingsProfile.h"

namespace {

TEST(KivWindowPlacement, TextReadsBackAsWritten) {
    KivWindowPlacement p;
    p.flags = KivWindowPlacement::kRestoreToMaximized;
    p.showCmd = KivWindowPlacement::kShowMaximized;
    p.normal = {-10, 20, 810, 620};
    const CKivStream text = KivFormatWindowPlacement(p);
    // Flags and show command come first and the normal rectangle last, as left, top, right,
    // bottom; the four -1 between them are fields this test leaves unset.
    EXPECT_EQ(text, "2,3,-1,-1,-1,-1,-10,20,810,620");
    EXPECT_EQ(KivParseWindowPlacement(text), p);
}

TEST(KivWindowPlacement, TextWithoutTenNumbersGivesNothing) {
    const struct {
        const char* text;
        // Each number must fit its type: 4294967296 is one past 32 unsigned bits, 2147483648 one
        // past 32 signed bits. Blanks before a number and text after the tenth do no harm.
        bool read;
    } cases[] = {
        {"", false},
        {"0,1,-1,-1,-1,-1,0,0,100", false},  // nine
        {"0,1,-1,-1,-1,-1,0,0,100,x", false},
        {"0;1;-1;-1;-1;-1;0;0;100;100", false},
        {"-1,1,-1,-1,-1,-1,0,0,100,100", false},  // flags are unsigned
        {"4294967296,1,-1,-1,-1,-1,0,0,100,100", false},
        {"0,1,-1,-1,-1,-1,0,0,100,2147483648", false},
        {" 0, 1, -1, -1, -1, -1, 0, 0, 100, 100", true},
        {"0,1,-1,-1,-1,-1,0,0,100,100,and more", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KivParseWindowPlacement(c.text).has_value(), c.read) << c.text;
}

TEST(KivWindowPlacement, OpensMaximizedOnlyFromAMaximizedState) {
    const struct {
        // Show command 3 is enough by itself; 2, minimised, opens maximized only if flag 2 says it
        // was maximized before.
        std::uint32_t flags, showCmd;
        bool maximized;
    } cases[] = {
        {0, 1, false}, {2, 3, true}, {0, 3, true},
        {0, 2, false},  // closed minimised: opens normal, never minimised
        {2, 2, true},   // minimised from maximised
    };
    for (const auto& c : cases) {
        KivWindowPlacement p;
        p.flags = c.flags;
        p.showCmd = c.showCmd;
        EXPECT_EQ(p.OpensMaximized(), c.maximized) << c.flags << "," << c.showCmd;
    }
}

TEST(KivWindowPlacement, RestoresOnlyWhereTheUserCanReachTheWindow) {
    // The second screen is lower, ending at 1024, so a window whose top is at 1030 there is out of
    // reach although the first screen goes down to 1080.
    const std::vector<KivPixelRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    const struct {
        const char* name;
        KivPixelRect normal;
        // A 40 x 40 corner is enough, a strip 10 wide and 600 high is not, yet a 20 x 20 window
        // passes because all of it shows.
        bool onScreen;
    } cases[] = {
        {"first screen", {100, 100, 900, 700}, true},
        {"second screen", {2000, 100, 2800, 700}, true},
        {"mostly off, a corner on", {-760, -560, 40, 40}, true},
        {"beyond every screen", {3300, 100, 4100, 700}, false},
        {"only 10 pixels on", {-790, 100, 10, 700}, false},
        {"below the second screen", {2000, 1030, 2800, 1600}, false},
        {"small and whole", {10, 10, 30, 30}, true},
        {"no size", {100, 100, 100, 700}, false},
        {"upside down", {900, 700, 100, 100}, false},
        {"vast", {-100000, -100000, 100000, 100000}, false},
    };
    for (const auto& c : cases) {
        KivWindowPlacement p;
        p.normal = c.normal;
        EXPECT_EQ(KivIsPlacementOnScreen(p, screens), c.onScreen) << c.name;
    }
    EXPECT_FALSE(KivIsPlacementOnScreen(KivWindowPlacement{}, {}));
    EXPECT_TRUE(KivTouchesAnyScreen({1910, 500, 1925, 510}, screens));
    // Right and bottom edges are exclusive: this rectangle ends where the first screen begins and
    // shares no pixel with it. The one above needs only its few pixels on either screen.
    EXPECT_FALSE(KivTouchesAnyScreen({-50, -50, 0, 0}, screens));
}

class KivWindowPlacementProfile : public KivSettingsProfile {};

TEST_F(KivWindowPlacementProfile, KeptInSettingsWindowPos) {
    EXPECT_FALSE(KivReadWindowPlacement().has_value());
    KivWindowPlacement p;
    // Only 2 x 2 pixels, yet stored and read back unchanged: reading does not judge whether the
    // window can be reached.
    p.normal = {1, 2, 3, 4};
    ASSERT_EQ(KivWriteWindowPlacement(p), 1);
    EXPECT_NE(Written().find("[Settings]\r\nWindowPos=0,1,-1,-1,-1,-1,1,2,3,4"), std::string::npos)
        << Written();
    EXPECT_EQ(KivReadWindowPlacement(), p);
    WriteProfile("[Settings]\r\nWindowPos=2,3,4\r\n");
    EXPECT_FALSE(KivReadWindowPlacement().has_value());
}

}  // namespace
