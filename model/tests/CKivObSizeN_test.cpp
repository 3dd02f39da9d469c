#include "model/elements/CKivObSizeN.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/KivArea.h"
#include "model/tests/KivDimensionTests.h"

namespace {

using kivdim::Atoms;
using kivdim::ExpectLine;
using kivdim::ExpectPoint;

// Characters 2 wide and 4 high: a text of n characters is 2n wide.
CKivFont Font() {
    CKivFont font;
    font.face = "Gothic";
    return font;
}

struct Linear {
    int type;
    CKivPoint m1, m2, pass, pos;
    const char* text = "30";
    int center = 0;
    CKivSize style = kivdim::ConstructorStyle();
};

// Makes the dimension and gives back its draw atoms' lines: the dimension line, the extension
// lines at M1 and M2, the pieces at the ends of M1 and M2.
std::vector<CKivLine> Lines(const CKivObSizeN& e) {
    std::vector<CKivLine> lines;
    Atoms atoms(e);
    for (const CKivDrawAtom* atom : atoms.OfKind(DRAW_LINE)) lines.push_back(*atom->GetLine());
    return lines;
}

void Make(CKivObSizeN& e, const Linear& c) {
    e.Set(c.type, CKivLine(c.m1, c.m2), c.pass, c.pos, c.text, Font(), c.style, c.center, 0, 0,
          "");
}

// The worked examples, in the constructor's dimension style (point gap 2, extension 1).
const struct {
    const char* why;
    Linear in;
    CKivLine dimension, extension1, extension2;
    CKivPoint terminals[4];
    double textAngle;
} kExamples[] = {
    {"horizontal",
     {SIZE_HORIZONTAL, {0, 0}, {30, 10}, {5, 20}, {15, 20}},
     {{0, 20}, {30, 20}},
     {{0, 2}, {0, 21}},
     {{30, 12}, {30, 21}},
     {{0, 0}, {30, 10}, {0, 20}, {30, 20}},
     0},
    {"horizontal, measured points exchanged: reversed",
     {SIZE_HORIZONTAL, {30, 10}, {0, 0}, {5, 20}, {15, 20}},
     {{0, 20}, {30, 20}},
     {{30, 12}, {30, 21}},
     {{0, 2}, {0, 21}},
     {{30, 10}, {0, 0}, {0, 20}, {30, 20}},
     0},
    {"vertical from the upper end: reversed to run upwards",
     {SIZE_VERTICAL, {0, 30}, {10, 0}, {-5, 0}, {-5, 15}},
     {{-5, 0}, {-5, 30}},
     {{-2, 30}, {-6, 30}},
     {{8, 0}, {-6, 0}},
     {{0, 30}, {10, 0}, {-5, 0}, {-5, 30}},
     90},
    {"aligned, below the segment",
     {SIZE_ALIGNED, {0, 0}, {10, 0}, {3, -5}, {5, -5}, "10"},
     {{0, -5}, {10, -5}},
     {{0, -2}, {0, -6}},
     {{10, -2}, {10, -6}},
     {{0, 0}, {10, 0}, {0, -5}, {10, -5}},
     0},
};

TEST(CKivObSizeN, WorkedExamples) {
    for (const auto& c : kExamples) {
        SCOPED_TRACE(c.why);
        CKivObSizeN e(nullptr, nullptr);
        Make(e, c.in);
        const std::vector<CKivLine> lines = Lines(e);
        ASSERT_EQ(lines.size(), 5u);
        ExpectLine(lines[0], c.dimension.p1.x, c.dimension.p1.y, c.dimension.p2.x, c.dimension.p2.y);
        ExpectLine(lines[1], c.extension1.p1.x, c.extension1.p1.y, c.extension1.p2.x,
                   c.extension1.p2.y);
        ExpectLine(lines[2], c.extension2.p1.x, c.extension2.p1.y, c.extension2.p2.x,
                   c.extension2.p2.y);
        EXPECT_TRUE(lines[3].IsEmpty() && lines[4].IsEmpty());  // the text stands between the ends

        int i = 0;
        ASSERT_EQ(e.GetTerminals().GetCount(), 4);
        for (CKivNode* pos = e.GetTerminals().GetHeadPosition(); pos != nullptr; ++i) {
            const CKivPoint& t = *e.GetTerminals().GetNext(pos);
            ExpectPoint(t, c.terminals[i].x, c.terminals[i].y);
        }

        EXPECT_NEAR(e.GetFont().angle.GetDeg(0), c.textAngle, 1e-9);
        EXPECT_EQ(e.GetFont().basePos, 1);
        // The text stands textGap from the anchor, across the line towards the text's top.
        const CKivPoint up = CKivAngle(c.textAngle + 90, 0).Rotate() * 2.0;
        Atoms atoms(e);
        ASSERT_EQ(atoms.OfKind(DRAW_TEXT).size(), 1u);
        ExpectPoint(*atoms.OfKind(DRAW_TEXT)[0]->GetPosition(), c.in.pos.x + up.x, c.in.pos.y + up.y);

        // One arrow atom on the dimension line, with a head at each end pointing outwards.
        const auto arrows = atoms.OfKind(DRAW_ARROW);
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(*arrows[0]->GetLine(), lines[0]);
        EXPECT_EQ(arrows[0]->GetArrow()->start, 1);
        EXPECT_EQ(arrows[0]->GetArrow()->end, 1);
    }
}

TEST(CKivObSizeN, DrawAtomsComeInTheirOrder) {
    CKivObSizeN e(nullptr, nullptr);
    Make(e, kExamples[0].in);
    EXPECT_EQ(Atoms(e).Kinds(), (std::vector<DrawAtomKind>{DRAW_LINE, DRAW_LINE, DRAW_LINE,
                                                           DRAW_LINE, DRAW_LINE, DRAW_ARROW,
                                                           DRAW_TEXT}));
    Make(e, {SIZE_HORIZONTAL, {0, 0}, {10, 0}, {0, 10}, {5, 10}, "TWELVE CHARS"});
    EXPECT_EQ(Atoms(e).Kinds(), (std::vector<DrawAtomKind>{DRAW_LINE, DRAW_LINE, DRAW_LINE,
                                                           DRAW_LINE, DRAW_LINE, DRAW_ARROW,
                                                           DRAW_ARROW, DRAW_TEXT}));
}

// M1 on the dimension line at d = 0, and at d = 0.5, below point gap - extension = 1.
TEST(CKivObSizeN, ExtensionLineFollowsTheDistanceToTheDimensionLine) {
    CKivObSizeN e(nullptr, nullptr);
    Make(e, {SIZE_HORIZONTAL, {0, 20}, {30, 10}, {5, 20}, {15, 20}});
    ExpectLine(Lines(e)[1], 0, 20, 0, 20);
    Make(e, {SIZE_HORIZONTAL, {0, 19.5}, {30, 10}, {5, 20}, {15, 20}});
    ExpectLine(Lines(e)[1], 0, 21.5, 0, 21);  // runs back towards M1
}

// A 10 mm line with a 24 mm text centred over it, in both orientations, and texts overhanging
// one end. Pieces: at the end of M1, at the end of M2.
const struct {
    const char* why;
    Linear in;
    CKivLine piece1, piece2;
    std::vector<kivdim::Head> heads;
} kProlonged[] = {
    {"wide text",
     {SIZE_HORIZONTAL, {0, 0}, {10, 0}, {0, 10}, {5, 10}, "TWELVE CHARS"},
     {{-7, 10}, {0, 10}},
     {{10, 10}, {17, 10}},
     {{{0, 10}, {-7, 10}}, {{10, 10}, {17, 10}}}},
    {"wide text, reversed line",
     {SIZE_HORIZONTAL, {10, 0}, {0, 0}, {0, 10}, {5, 10}, "TWELVE CHARS"},
     {{10, 10}, {17, 10}},
     {{-7, 10}, {0, 10}},
     {{{10, 10}, {17, 10}}, {{0, 10}, {-7, 10}}}},
    {"text just past the end: at least overshoot at both ends",
     {SIZE_HORIZONTAL, {0, 0}, {10, 0}, {0, 10}, {11, 10}},
     {{-5, 10}, {0, 10}},
     {{10, 10}, {15, 10}},
     {{{0, 10}, {-5, 10}}, {{10, 10}, {15, 10}}}},
    {"overshoot 0: only the overhung end shows a head",
     {SIZE_HORIZONTAL, {0, 0}, {10, 0}, {0, 10}, {10, 10}, "30", 0, CKivSize(CKivStream("2,2,1,0,1"))},
     {{0, 10}, {0, 10}},
     {{10, 10}, {12, 10}},
     {{{10, 10}, {12, 10}}}},
};

TEST(CKivObSizeN, TextOutsideProlongsTheLineAndTurnsTheHeads) {
    for (const auto& c : kProlonged) {
        SCOPED_TRACE(c.why);
        CKivObSizeN e(nullptr, nullptr);
        Make(e, c.in);
        const std::vector<CKivLine> lines = Lines(e);
        ExpectLine(lines[0], 0, 10, 10, 10);
        ExpectLine(lines[3], c.piece1.p1.x, c.piece1.p1.y, c.piece1.p2.x, c.piece1.p2.y);
        ExpectLine(lines[4], c.piece2.p1.x, c.piece2.p1.y, c.piece2.p2.x, c.piece2.p2.y);
        Atoms atoms(e);
        EXPECT_EQ(atoms.OfKind(DRAW_ARROW).size(), 2u);
        const auto heads = kivdim::Heads(atoms);
        ASSERT_EQ(heads.size(), c.heads.size());
        for (size_t i = 0; i < heads.size(); ++i) {
            ExpectPoint(heads[i].tip, c.heads[i].tip.x, c.heads[i].tip.y);
            ExpectPoint(heads[i].wings, c.heads[i].wings.x, c.heads[i].wings.y);
        }
    }
}

TEST(CKivObSizeN, CentringPutsTheTextOverTheMiddleAtItsDistance) {
    CKivObSizeN e(nullptr, nullptr);
    Make(e, {SIZE_HORIZONTAL, {0, 0}, {10, 0}, {0, 10}, {50, 13}, "30", 1});
    ExpectPoint(*Atoms(e).OfKind(DRAW_TEXT)[0]->GetPosition(), 5, 15);
    EXPECT_TRUE(Lines(e)[3].IsEmpty());
}

TEST(CKivObSizeN, TurnsKeepTheKindAndTheTextUpright) {
    // A quarter turn of a horizontal dimension measures the turned segment along x.
    CKivObSizeN e(nullptr, nullptr);
    Make(e, kExamples[0].in);
    e.Roll(CKivPoint(0, 0), CKivAngle(90.0, 0));
    EXPECT_EQ(e.GetType(), SIZE_HORIZONTAL);
    ExpectLine(Lines(e)[0], -10, 5, 0, 5);
    ExpectPoint(e.GetPos(), -20, 15);

    // An aligned dimension turned onto the vertical, either way, reads upwards and runs
    // upwards, whatever rounding the turn leaves in x.
    for (double turn : {90.0, -90.0}) {
        SCOPED_TRACE(turn);
        Make(e, kExamples[3].in);
        e.Roll(CKivPoint(0, 0), CKivAngle(turn, 0));
        EXPECT_NEAR(e.GetFont().angle.GetDeg(0), 90, 1e-9);
        const CKivLine dimension = Lines(e)[0];
        EXPECT_LT(dimension.p1.y, dimension.p2.y);
    }
}

TEST(CKivObSizeN, MirroringTwiceRestoresTheDimension) {
    CKivObSizeN e(nullptr, nullptr);
    Make(e, {SIZE_ALIGNED, {1, 2}, {21, 9}, {4, 15}, {10, 14}});
    const std::vector<CKivLine> before = Lines(e);
    const CKivRect bound = e.GetBound();
    const CKivLine axis(CKivPoint(-3, 1), CKivPoint(5, 8));
    e.Mirror(axis);
    EXPECT_NE(e.GetLine(), CKivLine(CKivPoint(1, 2), CKivPoint(21, 9)));
    e.Mirror(axis);
    ExpectLine(e.GetLine(), 1, 2, 21, 9);
    ExpectPoint(e.GetPass(), 4, 15);
    ExpectPoint(e.GetPos(), 10, 14);
    const std::vector<CKivLine> after = Lines(e);
    for (size_t i = 0; i < after.size(); ++i) {
        ExpectLine(after[i], before[i].p1.x, before[i].p1.y, before[i].p2.x, before[i].p2.y);
    }
    ExpectPoint(e.GetBound().p1, bound.p1.x, bound.p1.y);
    ExpectPoint(e.GetBound().p2, bound.p2.x, bound.p2.y);
}

TEST(CKivObSizeN, HitTestsTakeTheTextAndEveryPiece) {
    CKivObSizeN e(nullptr, nullptr);
    Make(e, {SIZE_HORIZONTAL, {0, 0}, {10, 0}, {0, 10}, {5, 10}, "TWELVE CHARS"});
    // Text from (-7, 12) to (17, 16); pieces out to x = -7 and 17 on y = 10.
    EXPECT_DOUBLE_EQ(e.Distance(CKivPoint(0, 14)), 0.0);
    EXPECT_DOUBLE_EQ(e.Distance(CKivPoint(-9, 10)), 2.0);   // beyond piece 1
    EXPECT_DOUBLE_EQ(e.Distance(CKivPoint(12, 5)), 2.0);   // beside the extension line at M2
    ExpectPoint(e.GetBound().p1, -7, 0 + 2);              // the extension lines start at point gap
    ExpectPoint(e.GetBound().p2, 17, 16);
    EXPECT_EQ(e.IsInside(CKivRect(CKivPoint(-8, 9), CKivPoint(-6, 11))), AREA_CROSS);  // piece 1 only
    EXPECT_EQ(e.IsInside(CKivRect(CKivPoint(2, 13), CKivPoint(3, 14))), AREA_CROSS);   // in the text
    EXPECT_EQ(e.IsInside(CKivRect(CKivPoint(2, 3), CKivPoint(8, 8))), AREA_OUTSIDE);
    EXPECT_EQ(e.IsInside(CKivRect(CKivPoint(-8, 0), CKivPoint(18, 17))), AREA_INSIDE);
}

}  // namespace
