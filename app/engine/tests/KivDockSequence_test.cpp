/*
 * Docks 35 bars through one sequence per row and compares the sides it hands out, spelled as
 * letters, with the expected string.
 */
#include "app/engine/KivDockSequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

char Letter(KivDockSide side) {
    switch (side) {
    case KivDockSide::Top: return 'T';
    case KivDockSide::Bottom: return 'B';
    case KivDockSide::Left: return 'L';
    case KivDockSide::Right: return 'R';
    }
    return '?';
}

TEST(KivDockSequence, EightOnTopThenFiveToEachOtherSideThenRoundFromTheBottom) {
    const struct {
        KivDockSide previous;
        const char* sides;  // of the first 35 bars docked beside another
    } cases[] = {
        {KivDockSide::Left, "TTTTTTTT" "BBBBB" "LLLLL" "RRRRR" "L" "BBBBB" "LLLLL" "R"},
        {KivDockSide::Top, "TTTTTTTT" "BBBBB" "LLLLL" "RRRRR" "T" "BBBBB" "LLLLL" "R"},
    };
    for (const auto& c : cases) {
        // Made anew for each row, since the answers depend on how many calls came before: 8 + 5 +
        // 5 + 5 = 23 fixed sides, then the 24th is the side passed in.
        KivDockSequence sequence;
        std::string sides;
        for (int i = 0; i < 35; ++i) sides += Letter(sequence.Next(c.previous));
        EXPECT_EQ(sides, c.sides);
    }
}

}  // namespace
