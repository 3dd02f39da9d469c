// The wall-line clean-up run through the real engine: a window framed around a junction, the
// face lines joined at their crossings and cut where they run through it, as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

struct Seg {
    CKivPoint a, b;
};

class A_EnvelopeTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        // Clicks land where they are given, not on the ends of the wall lines.
        ClickExactly();
        ASSERT_TRUE(Start("A_Envelope.so", 49701));
    }
    // The walls of the drawing, written as one step before the command runs.
    void Draw(const std::vector<Seg>& walls, int aux = 0) {
        for (const Seg& s : walls) {
            CKivLine line(s.a, s.b);
            ASSERT_NE(LX_dbset_line(&Doc(), &line, aux), nullptr);
        }
        LX_dbset_count(&Doc());
    }
    void Frame(const CKivPoint& a, const CKivPoint& b) {
        ClickAt(a);
        ClickAt(b);
    }
    // The drawing's lines are those expected, in any order and either direction.
    void ExpectLines(std::vector<Seg> want) {
        std::vector<CKivLine> got = Lines();
        ASSERT_EQ(got.size(), want.size());
        for (const CKivLine& g : got) {
            auto same = [&](const Seg& w) {
                auto near = [](const CKivPoint& p, const CKivPoint& q) {
                    return std::fabs(p.x - q.x) < 1e-7 && std::fabs(p.y - q.y) < 1e-7;
                };
                return (near(g.p1, w.a) && near(g.p2, w.b)) ||
                       (near(g.p1, w.b) && near(g.p2, w.a));
            };
            auto it = std::find_if(want.begin(), want.end(), same);
            EXPECT_NE(it, want.end()) << "unexpected line " << g.p1.x << "," << g.p1.y << " - "
                                      << g.p2.x << "," << g.p2.y;
            if (it != want.end()) want.erase(it);
        }
    }
};

TEST_F(A_EnvelopeTest, CleansUpJunctionsAsOneUndoStep) {
    struct Case {
        const char* name;
        std::vector<Seg> walls;
        std::vector<Seg> want;
    };
    const Case cases[] = {
        // Two walls meeting at a corner, their faces running into each other.
        {"corner",
         {{{-100, 10}, {10, 10}}, {{-100, 0}, {10, 0}}, {{0, -100}, {0, 10}},
          {{10, -100}, {10, 10}}},
         {{{-100, 0}, {0, 0}}, {{0, -100}, {0, 0}}, {{10, -100}, {10, 10}},
          {{-100, 10}, {10, 10}}}},
        // A wall running into one that passes: the near face opens, the far face stays whole.
        {"tee",
         {{{-100, 10}, {100, 10}}, {{-100, 0}, {100, 0}}, {{0, -100}, {0, 10}},
          {{10, -100}, {10, 10}}},
         {{{-100, 0}, {0, 0}}, {{0, -100}, {0, 0}}, {{10, -100}, {10, 0}},
          {{100, 0}, {10, 0}}, {{-100, 10}, {100, 10}}}},
        // Two lines through the window are split where they cross.
        {"cross",
         {{{-100, 0}, {100, 0}}, {{0, -100}, {0, 100}}},
         {{{-100, 0}, {0, 0}}, {{100, 0}, {0, 0}}, {{0, -100}, {0, 0}}, {{0, 100}, {0, 0}}}},
        // A line ending in the window keeps only its part from its outer end to the crossing.
        {"end inside",
         {{{-100, 0}, {3, 0}}, {{0, -100}, {0, 100}}},
         {{{-100, 0}, {0, 0}}, {{0, -100}, {0, 0}}, {{0, 100}, {0, 0}}}},
        // A line through the window loses the stretch between two crossings.
        {"two crossings",
         {{{-100, 0}, {100, 0}}, {{-2, -3}, {-2, 3}}, {{2, -3}, {2, 3}}},
         {{{-100, 0}, {-2, 0}}, {{100, 0}, {2, 0}}, {{-2, -3}, {-2, 0}}, {{-2, 3}, {-2, 0}},
          {{2, -3}, {2, 0}}, {{2, 3}, {2, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CKivObject* e : Elements(OB_LINE))
            LX_dbset_delete(&Doc(), const_cast<CKivObject*>(e));
        LX_dbset_count(&Doc());
        Draw(c.walls);
        const int steps = UndoSteps();
        Frame({-5, -5}, {15, 15});
        EXPECT_EQ(Request().prompt, 50);
        ExpectLines(c.want);
        EXPECT_EQ(UndoSteps(), steps + 1);
        Undo();
        ExpectLines(c.walls);
    }
    EXPECT_EQ(Beeps(), 0);
}

// Window (-5,-5)-(5,5) around two lines through it and two parallel lines crossing one of them
// inside: the pairs of records that cannot meet leave the walls' outer parts where they were.
TEST_F(A_EnvelopeTest, NeverDropsAWallOutsideTheWindow) {
    Draw({{{-100, 0}, {100, 0}}, {{-2, -100}, {-2, 100}}, {{2, -100}, {2, 100}}});
    Frame({-5, -5}, {5, 5});
    ExpectLines({{{-100, 0}, {-2, 0}}, {{-2, -100}, {-2, 0}}, {{2, -100}, {2, 0}},
                 {{100, 0}, {2, 0}}, {{-2, 100}, {-2, 5}}, {{2, 100}, {2, 5}}});
}

TEST_F(A_EnvelopeTest, LeavesStretchesAuxiliaryLinesAndUnframedLinesAlone) {
    Draw({{{-100, 0}, {100, 0}}, {{-100, 0}, {0, 0}}, {{50, -100}, {50, 100}}});
    Draw({{{0, -100}, {0, 100}}}, 1);
    const std::vector<const CKivObject*> before = Elements(OB_LINE);
    Frame({-5, -5}, {5, 5});
    const std::vector<const CKivObject*> after = Elements(OB_LINE);
    // The stretch of the through line, the line outside the window and the auxiliary line are
    // the same elements; only the through line was written again, whole.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NE(std::find(after.begin(), after.end(), before[1]), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), before[2]), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), before[3]), after.end());
    ExpectLines({{{-100, 0}, {100, 0}}, {{-100, 0}, {0, 0}}, {{50, -100}, {50, 100}},
                 {{0, -100}, {0, 100}}});
}

TEST_F(A_EnvelopeTest, RefusesWindowsThatCannotBeCleanedUp) {
    Draw({{{-100, 0}, {100, 0}}, {{0, -100}, {0, 100}}});
    const int steps = UndoSteps();
    // A window without area beeps and asks for its second point again.
    for (CKivPoint second : {CKivPoint(0, 0), CKivPoint(0, 5), CKivPoint(5, 0)}) {
        ClickAt({0, 0});
        ClickAt(second);
        EXPECT_EQ(Request().prompt, 51);
        Cancel();
    }
    EXPECT_EQ(Beeps(), 3);
    // Nothing in the window.
    Frame({20, 20}, {30, 30});
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(A_EnvelopeTest, TooManyLinesOrCrossingsChangeNothing) {
    // 21 lines through the window.
    std::vector<Seg> many;
    for (int i = 0; i < 21; ++i) many.push_back({{-100, i * 0.2 - 2}, {100, i * 0.2 - 2}});
    Draw(many);
    const int steps = UndoSteps();
    Frame({-5, -5}, {5, 5});
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Lines().size(), 21u);
    EXPECT_EQ(Request().prompt, 50);

    // 14 lines through one window corner cross three edges each: 42 crossings.
    for (const CKivObject* e : Elements(OB_LINE))
        LX_dbset_delete(&Doc(), const_cast<CKivObject*>(e));
    LX_dbset_count(&Doc());
    std::vector<Seg> corner;
    for (int i = 1; i <= 14; ++i) {
        const double a = i * 6.0 * std::numbers::pi / 180.0;
        const CKivPoint d(20 * std::cos(a), 20 * std::sin(a));
        corner.push_back({CKivPoint(-5, -5) - d, CKivPoint(-5, -5) + d});
    }
    Draw(corner);
    const int before = UndoSteps();
    Frame({-5, -5}, {5, 5});
    EXPECT_EQ(UndoSteps(), before);
    EXPECT_EQ(Lines().size(), 14u);
}

TEST_F(A_EnvelopeTest, CancelAtTheSecondCornerAsksForTheFirstAgain) {
    Cancel();
    EXPECT_EQ(Request().prompt, 50);
    ClickAt({0, 0});
    EXPECT_EQ(Request().prompt, 51);
    EXPECT_EQ(Request().restriction, &Doc());
    Cancel();
    EXPECT_EQ(Request().prompt, 50);
    EXPECT_EQ(Beeps(), 0);
}

}  // namespace
