/*
 * Checks where a click lands for each point mode and whether the document accepts it. One drawing,
 * built before each test, serves all the cases: a case sets the point mode and the Unfind flag in
 * the settings, snaps a click, and compares the return value and the point. A snap that finds
 * nothing leaves the point as clicked, and Unfind decides whether that raw point is accepted.
 */
#include <gtest/gtest.h>

#include "app/engine/tests/KivDocFixture.h"

namespace {

// The pick radius is 2; each cluster lies far enough from the others to be alone in it.
class CKivDocSnapTest : public KivDocFixture {
protected:
    // The order of drawing matters for ties: "q" comes after "p", so its end point is the later of
    // two equally near ones. Layer 1 is switched off last, to give a line that snapping must pass
    // over.
    void SetUp() override {
        KivDocFixture::SetUp();
        Line({0, 0}, {10, 0}, "h");  // a corner at the origin
        Line({0, 0}, {0, 10}, "v");
        Line({20, -10}, {40, 10}, "x1");  // crossing at (30, 0)
        Line({20, 10}, {40, -10}, "x2");
        Line({45, -5}, {55, 5}, "y1");  // crossing at (50, 0), an end point at (52, 0)
        Line({45, 5}, {55, -5}, "y2");
        Line({52, 0}, {60, 0}, "short");
        Line({71, 100}, {80, 100}, "p");  // end points at (71, 100) and, later, (69, 100)
        Line({60, 100}, {69, 100}, "q");
        Circle({0, 50}, 5, "c");  // crossed by d at (-5, 50) and (5, 50)
        Line({-10, 50}, {-10, 60}, "far");
        Line({-10, 50}, {10, 50}, "d");
        CKivList<CKivObject*> members;
        members.AddTail(Circle({30, 50}, 5, "gc", 0, false));
        members.AddTail(Line({30, 60}, {40, 60}, "gl", 0, false));
        Group(members, "g");
        Text({0, 80}, "t");
        Line({0, 120}, {10, 120}, "unsearched", 1);
        SetSearch(1, 0);
    }

    // For a refused click, result repeats click, which checks that a failed snap does not move the
    // point.
    struct Case {
        const char* what;
        int mode;
        int unfind;
        CKivPoint click;
        int accepted;
        CKivPoint result;
    };
    void Run(const Case& c) {
        SCOPED_TRACE(c.what);
        inst_->Mode.Point = c.mode;
        inst_->Mode.Unfind = c.unfind;
        // Snap writes its result into the argument, so it gets a copy and the case keeps its
        // click.
        CKivPoint point = c.click;
        EXPECT_EQ(doc_->Snap(point, view_->state), c.accepted);
        EXPECT_NEAR(point.x, c.result.x, 1e-9);
        EXPECT_NEAR(point.y, c.result.y, 1e-9);
    }
};

// End points count up to and including the radius, unlike picked elements. Crossings are measured
// by true distance: (31.8, 1.8) is off by less than 2 in each direction but about 2.55 away from
// (30, 0). In automatic, (51, 0) is 1 from both the crossing and the end point, and the crossing
// wins; at (51.2, 0) the end point is 0.8 away against 1.2.
TEST_F(CKivDocSnapTest, EndPointsAndCrossings) {
    const Case cases[] = {
        {"corner: shared ends are no crossing", 2, 0, {0.5, 0.5}, 0, {0.5, 0.5}},
        {"corner as an end point", 1, 0, {0.5, 0.5}, 1, {0, 0}},
        {"corner in automatic", 0, 0, {0.5, 0.5}, 1, {0, 0}},
        {"end point exactly at the radius", 1, 0, {0, -2}, 1, {0, 0}},
        {"later of equal end points", 1, 0, {70, 100}, 1, {69, 100}},
        {"crossing within the radius", 2, 0, {31, 1}, 1, {30, 0}},
        {"crossing in the square, beyond the radius", 2, 0, {31.8, 1.8}, 0, {31.8, 1.8}},
        {"same, kept with Unfind", 2, 1, {31.8, 1.8}, 1, {31.8, 1.8}},
        {"line and circle", 2, 0, {5.5, 50.5}, 1, {5, 50}},
        {"automatic: a tie goes to the crossing", 0, 0, {51, 0}, 1, {50, 0}},
        {"automatic: a strictly nearer end point", 0, 0, {51.2, 0}, 1, {52, 0}},
        {"automatic far from all: raw and accepted", 0, 0, {500, 500}, 1, {500, 500}},
        {"end points of group members count", 1, 0, {30.5, 60}, 1, {30, 60}},
        {"layer not searchable in the view", 1, 0, {0.5, 120}, 0, {0.5, 120}},
    };
    for (const Case& c : cases) Run(c);
}

// These modes first pick an element, then take a point from it. The centre click (5.5, 51) is
// about 0.6 from the circle and 1 from the line "d", so the circle is picked and gives (0, 50).
TEST_F(CKivDocSnapTest, PickedElementModesAndTheUnfindRule) {
    const Case cases[] = {
        {"free", 3, 0, {3, 3}, 1, {3, 3}},
        {"nearest point", 4, 0, {5, 1}, 1, {5, 0}},
        {"element exactly at the radius is not picked", 4, 0, {5, -2}, 0, {5, -2}},
        {"centre", 5, 0, {5.5, 51}, 1, {0, 50}},
        {"centre of a group member fails", 5, 0, {35.5, 50}, 0, {35.5, 50}},
        {"same, raw point with Unfind", 5, 1, {35.5, 50}, 1, {35.5, 50}},
        {"midpoint", 6, 0, {2, 1}, 1, {5, 0}},
        {"reference point of a text", 7, 0, {0.2, 80.2}, 1, {0, 80}},
        {"reference point: lines are not taken", 7, 0, {5, 1}, 0, {5, 1}},
        {"mode outside the eight refused", 8, 0, {5, 1}, 0, {5, 1}},
        {"mode outside the eight, Unfind", 8, 1, {5, 1}, 1, {5, 1}},
    };
    for (const Case& c : cases) Run(c);
}

}  // namespace
