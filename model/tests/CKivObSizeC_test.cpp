/*
 * Checks the radius and diameter dimension of a circle. A straight dimension line runs to the
 * measured point P on the circle, from the centre for a radius or from the opposite point for a
 * diameter; that other end is called A in the table. The text position decides whether a piece is
 * added beyond P or beyond A and whether the heads turn outwards. The tests set an element through
 * Make or Set, read its lines, heads and terminals back in the order the element gives them, and
 * then check that resetting, turning and reflecting leave no stale pieces.
 */
#include "model/elements/CKivObSizeC.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "model/tests/KivDimensionTests.h"

namespace {

using kivdim::Atoms;
using kivdim::ExpectLine;
using kivdim::ExpectPoint;
using kivdim::Head;

// Characters 2 wide and 4 high: "R10" is 6 wide.
CKivFont Font() {
    CKivFont font;
    font.face = "Gothic";
    return font;
}

// The circle with centre (0, 0) and radius 10, in the constructor's dimension style
// (text gap 2, overshoot 5).
void Make(CKivObSizeC& e, int type, double direction, const CKivPoint& pos) {
    e.Set(type, CKivCircle(CKivPoint(0, 0), 10), CKivAngle(direction, 0), pos, "R10", Font(),
          kivdim::ConstructorStyle(), 0, 0, 0, "");
}

// Copies the lines out, since the atoms only point to them and the local Atoms ends here. The
// tests index the result: the dimension line, the piece beyond P, the piece beyond A.
std::vector<CKivLine> Lines(const CKivObSizeC& e) {
    std::vector<CKivLine> lines;
    Atoms atoms(e);
    for (const CKivDrawAtom* atom : atoms.OfKind(DRAW_LINE)) lines.push_back(*atom->GetLine());
    return lines;
}

std::vector<CKivPoint> Terminals(const CKivObSizeC& e) {
    std::vector<CKivPoint> points;
    // GetNext returns the current point and moves pos on to the next node, which is why the loop
    // header has no step.
    for (CKivNode* pos = e.GetTerminals().GetHeadPosition(); pos != nullptr;) {
        points.push_back(*e.GetTerminals().GetNext(pos));
    }
    return points;
}

// "R10" reaches 3 to either side of its position. At 20 it ends at 23, so the piece beyond P runs
// there; at 11 it ends at 14, less than the overshoot 5 beyond the circle, so 15 is used. Beyond
// the centre the same rule gives -8 for a text at -5, and -5 for one at 0. For a diameter, text
// beyond P also adds an overshoot beyond A, to -15, and turns both heads; for a radius the end at
// the centre stays as it is. Heads are listed from P, but a diameter's terminals start with A.
const struct {
    const char* why;
    int type;
    double direction;
    CKivPoint pos;
    CKivLine dimension, beyondP, beyondA;
    size_t arrowAtoms;
    std::vector<Head> heads;
    std::vector<CKivPoint> terminals;
} kExamples[] = {
    {"radius, text inside", SIZE_RADIUS, 0, {5, 0},
     {{0, 0}, {10, 0}}, {{10, 0}, {10, 0}}, {{0, 0}, {0, 0}},
     1, {{{10, 0}, {0, 0}}}, {{10, 0}}},
    {"diameter, text inside", SIZE_DIAMETER, 0, {0, 0},
     {{-10, 0}, {10, 0}}, {{10, 0}, {10, 0}}, {{-10, 0}, {-10, 0}},
     2, {{{10, 0}, {-10, 0}}, {{-10, 0}, {10, 0}}}, {{-10, 0}, {10, 0}}},
    {"radius at 180 degrees: not reversed", SIZE_RADIUS, 180, {-5, 0},
     {{0, 0}, {-10, 0}}, {{-10, 0}, {-10, 0}}, {{0, 0}, {0, 0}},
     1, {{{-10, 0}, {0, 0}}}, {{-10, 0}}},
    {"radius, text wholly beyond P", SIZE_RADIUS, 0, {20, 0},
     {{0, 0}, {10, 0}}, {{10, 0}, {23, 0}}, {{0, 0}, {0, 0}},
     1, {{{10, 0}, {23, 0}}}, {{10, 0}}},
    {"radius, text just beyond P: at least overshoot", SIZE_RADIUS, 0, {11, 0},
     {{0, 0}, {10, 0}}, {{10, 0}, {15, 0}}, {{0, 0}, {0, 0}},
     1, {{{10, 0}, {15, 0}}}, {{10, 0}}},
    {"radius, text wholly beyond the centre", SIZE_RADIUS, 0, {-5, 0},
     {{0, 0}, {10, 0}}, {{10, 0}, {10, 0}}, {{0, 0}, {-8, 0}},
     1, {{{10, 0}, {0, 0}}}, {{10, 0}}},
    {"radius, text over the centre: at least overshoot", SIZE_RADIUS, 0, {0, 0},
     {{0, 0}, {10, 0}}, {{10, 0}, {10, 0}}, {{0, 0}, {-5, 0}},
     1, {{{10, 0}, {0, 0}}}, {{10, 0}}},
    {"diameter, text beyond P", SIZE_DIAMETER, 0, {20, 0},
     {{-10, 0}, {10, 0}}, {{10, 0}, {23, 0}}, {{-10, 0}, {-15, 0}},
     2, {{{10, 0}, {23, 0}}, {{-10, 0}, {-15, 0}}}, {{-10, 0}, {10, 0}}},
};

TEST(CKivObSizeC, WorkedExamples) {
    for (const auto& c : kExamples) {
        SCOPED_TRACE(c.why);
        CKivObSizeC e(nullptr, nullptr);
        Make(e, c.type, c.direction, c.pos);
        const std::vector<CKivLine> lines = Lines(e);
        ASSERT_EQ(lines.size(), 3u);
        const CKivLine* want[] = {&c.dimension, &c.beyondP, &c.beyondA};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ExpectLine(lines[i], want[i]->p1.x, want[i]->p1.y, want[i]->p2.x, want[i]->p2.y);
        }
        Atoms atoms(e);
        EXPECT_EQ(atoms.OfKind(DRAW_ARROW).size(), c.arrowAtoms);
        const auto heads = kivdim::Heads(atoms);
        ASSERT_EQ(heads.size(), c.heads.size());
        for (size_t i = 0; i < heads.size(); ++i) {
            ExpectPoint(heads[i].tip, c.heads[i].tip.x, c.heads[i].tip.y);
            ExpectPoint(heads[i].wings, c.heads[i].wings.x, c.heads[i].wings.y);
        }
        const std::vector<CKivPoint> terminals = Terminals(e);
        ASSERT_EQ(terminals.size(), c.terminals.size());
        for (size_t i = 0; i < terminals.size(); ++i) {
            ExpectPoint(terminals[i], c.terminals[i].x, c.terminals[i].y);
        }
        // The text stays level even in the row at 180 degrees, where the dimension line runs to
        // the left, so it is not drawn upside down. Its point lies the text gap 2 above the given
        // position.
        EXPECT_NEAR(e.GetFont().angle.GetDeg(0), 0, 1e-9);
        EXPECT_EQ(e.GetFont().basePos, 1);
        ExpectPoint(*atoms.OfKind(DRAW_TEXT)[0]->GetPosition(), c.pos.x, c.pos.y + 2);
    }
}

TEST(CKivObSizeC, TextMovedBackInsideTakesThePieceAndTheHeadBack) {
    CKivObSizeC e(nullptr, nullptr);
    Make(e, SIZE_RADIUS, 0, CKivPoint(20, 0));
    // Makes sure there is a piece to take back; otherwise the check after the second Make would
    // prove nothing.
    ASSERT_FALSE(Lines(e)[1].IsEmpty());
    // The same element is set again on purpose: Set has to clear the piece left by the first
    // position and turn the head back.
    Make(e, SIZE_RADIUS, 0, CKivPoint(5, 0));
    EXPECT_TRUE(Lines(e)[1].IsEmpty());
    Atoms atoms(e);
    const auto heads = kivdim::Heads(atoms);
    ASSERT_EQ(heads.size(), 1u);
    ExpectPoint(heads[0].wings, 0, 0);  // inside, pointing out to the circle

    // A scaling that keeps the radius (the mean of the factors is 1) and brings the text
    // position from (20, 0) to (6, 0) does the same.
    Make(e, SIZE_RADIUS, 0, CKivPoint(20, 0));
    // The mean of 0.3 and 1.7 is 1, so the radius stays 10, while the text moves to 20 * 0.3 = 6
    // and covers 3 to 9, inside the dimension line. The pieces must therefore be worked out anew
    // even when the circle itself has not changed size.
    e.Magnify(CKivPoint(0, 0), CKivPoint(0.3, 1.7));
    EXPECT_DOUBLE_EQ(e.GetCircle().radius, 10);
    EXPECT_TRUE(Lines(e)[1].IsEmpty());
    const auto scaled = kivdim::Heads(Atoms(e));
    ASSERT_EQ(scaled.size(), 1u);
    ExpectPoint(scaled[0].wings, 0, 0);
}

TEST(CKivObSizeC, TurnsAndReflectionsUndoThemselves) {
    CKivObSizeC e(nullptr, nullptr);
    e.Set(SIZE_DIAMETER, CKivCircle(CKivPoint(3, 4), 10), CKivAngle(20.0, 0), CKivPoint(25, 9),
          "R10", Font(), kivdim::ConstructorStyle(), 0, 0, 0, "");
    const std::vector<CKivLine> before = Lines(e);

    e.Roll(CKivPoint(3, 4), CKivAngle(90.0, 0));
    EXPECT_NEAR(e.GetAngle().GetDeg(0), 110, 1e-9);
    // Relative to the centre (3, 4) the text lies at (22, 5), and a quarter turn takes that to
    // (-5, 22).
    ExpectPoint(e.GetPos(), 3 - 5, 4 + 22);
    ExpectPoint(Lines(e)[0].p2, CKivCircle(CKivPoint(3, 4), 10).AnglePoint(CKivAngle(110.0, 0)).x,
                CKivCircle(CKivPoint(3, 4), 10).AnglePoint(CKivAngle(110.0, 0)).y);
    e.Roll(CKivPoint(3, 4), CKivAngle(-90.0, 0));
    std::vector<CKivLine> after = Lines(e);
    // Turning back by the same angle must restore the three lines, including the piece the text
    // causes beyond P.
    for (size_t i = 0; i < after.size(); ++i) {
        ExpectLine(after[i], before[i].p1.x, before[i].p1.y, before[i].p2.x, before[i].p2.y);
    }

    // The measured point follows the reflection.
    const CKivLine axis(CKivPoint(0, -1), CKivPoint(7, 6));
    e.Mirror(axis);
    // The expected point is worked out apart from the element: the point at 20 degrees on the
    // unreflected circle is reflected by itself. The axis misses the centre, which moves from (3,
    // 4) to (5, 2), so an element that reflected only its angle would fail here.
    CKivPoint p = CKivCircle(CKivPoint(3, 4), 10).AnglePoint(CKivAngle(20.0, 0));
    p.Mirror(axis);
    ExpectPoint(Lines(e)[0].p2, p.x, p.y);
    e.Mirror(axis);
    after = Lines(e);
    for (size_t i = 0; i < after.size(); ++i) {
        ExpectLine(after[i], before[i].p1.x, before[i].p1.y, before[i].p2.x, before[i].p2.y);
    }
    // Two reflections in one axis cancel out, so the direction has to return to 20 degrees along
    // with the lines.
    EXPECT_NEAR(e.GetAngle().GetDeg(0), 20, 1e-9);
}

TEST(CKivObSizeC, AnyOtherKindIsARadius) {
    CKivObSizeC e(nullptr, nullptr);
    Make(e, SIZE_ANGLE, 0, CKivPoint(5, 0));
    // A diameter would start at (-10, 0) and have two terminals; a line from the centre and a
    // single terminal show that the kind was treated as a radius.
    ExpectLine(Lines(e)[0], 0, 0, 10, 0);
    EXPECT_EQ(e.GetTerminals().GetCount(), 1);
}

}  // namespace
