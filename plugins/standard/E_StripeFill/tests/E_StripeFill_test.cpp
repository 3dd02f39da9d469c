// The hatching command run through the real engine: which region the clicked point fills, the
// direction and spacing of the lines, the preview that YES writes and NO drops, and the
// spacings and points it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "app/engine/KivLx.h"
#include "base/CKivList.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

class E_StripeFillTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        ASSERT_TRUE(Start("E_StripeFill.so", 49106));
    }
    CKivObject* Line(const CKivPoint& a, const CKivPoint& b) {
        CKivLine line(a, b);
        return LX_dbset_line(&Doc(), &line, 0);
    }
    CKivObject* Circle(double radius) {
        CKivCircle circle({0, 0}, radius);
        return LX_dbset_circle(&Doc(), &circle, 0);
    }
    std::vector<CKivObject*> Rectangle() {
        return {Line({0, 0}, {100, 0}), Line({100, 0}, {100, 50}), Line({100, 50}, {0, 50}),
                Line({0, 50}, {0, 0})};
    }
    // The boundary selected, then the angle and the spacing.
    void Prepare(const std::vector<CKivObject*>& boundary, double degrees, double spacing) {
        LX_dbset_count(&Doc());
        for (CKivObject* e : boundary) LX_select_set(&Doc(), e);
        Enter();
        TypeAngle(degrees);
        Spacing(spacing);
    }
    void Spacing(double spacing) {
        ASSERT_NE(Binding(1020), nullptr);
        *Binding(1020)->doubleVariable = spacing;
        AnswerDialog(1);
    }
    // The lines of the hatching elements in drawing units.
    std::vector<CKivLine> Hatch() {
        std::vector<CKivLine> out;
        for (const CKivObject* e : Elements(OB_HATCH_L)) {
            CKivList<CKivLine*> lines;
            LX_dbget_hatch_l(const_cast<CKivObject*>(e), &lines, nullptr);
            for (CKivNode* p = lines.GetHeadPosition(); p != nullptr;) {
                CKivLine* line = lines.GetNext(p);
                out.push_back(*line);
                delete line;
            }
        }
        return out;
    }
    // Each line starts and ends on the circle of that radius about the origin.
    static void ExpectChordsOf(const std::vector<CKivLine>& lines, double radius) {
        for (const CKivLine& l : lines) {
            EXPECT_NEAR(l.p1.Distance({0, 0}), radius, 1e-9);
            EXPECT_NEAR(l.p2.Distance({0, 0}), radius, 1e-9);
        }
    }
};

TEST_F(E_StripeFillTest, FillsARectangleWithLinesThroughThePoint) {
    Prepare(Rectangle(), 0, 5);
    ClickAt({50, 22});
    EXPECT_EQ(Request().prompt, 2);
    EXPECT_TRUE(Hatch().empty());  // only a preview so far
    ClickAt({50, 22});             // YES
    const std::vector<CKivLine> lines = Hatch();
    ASSERT_EQ(lines.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::min(lines[k].p1.x, lines[k].p2.x), 0, 1e-9);
        EXPECT_NEAR(std::max(lines[k].p1.x, lines[k].p2.x), 100, 1e-9);
        EXPECT_NEAR(lines[k].p1.y, 2 + 5 * k, 1e-9);
        EXPECT_NEAR(lines[k].p2.y, 2 + 5 * k, 1e-9);
    }
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_StripeFillTest, TurnsTheLinesToTheAngle) {
    Prepare({Circle(10)}, 45, 3);
    ClickAt({0, 0});
    ClickAt({0, 0});
    const std::vector<CKivLine> lines = Hatch();
    ASSERT_EQ(lines.size(), 7u);  // 3 mm apart within the radius 10
    ExpectChordsOf(lines, 10);
    int throughCentre = 0;
    for (const CKivLine& l : lines) {
        const CKivPoint d = l.p2 - l.p1;
        EXPECT_NEAR(std::abs(d.x), std::abs(d.y), 1e-9);
        EXPECT_GT(d.x * d.y, 0);
        if (((l.p1 + l.p2) / 2.0).Distance({0, 0}) < 1e-9) ++throughCentre;
    }
    EXPECT_EQ(throughCentre, 1);
}

// Two concentric circles: the point decides between the ring and the inner disc. NO drops the
// preview, and the next point computes a fresh one.
TEST_F(E_StripeFillTest, ThePointChoosesTheRegionAndNoStartsAgain) {
    const std::vector<CKivObject*> circles = {Circle(10), Circle(20)};
    Prepare(circles, 0, 3);
    ClickAt({0, 0.5});
    Enter();  // NO
    EXPECT_EQ(Request().prompt, 63);
    ClickAt({15, 0});
    ClickAt({15, 0});
    const std::vector<CKivLine> ring = Hatch();
    ASSERT_FALSE(ring.empty());
    for (const CKivLine& l : ring) {
        EXPECT_NEAR(std::max(l.p1.Distance({0, 0}), l.p2.Distance({0, 0})), 20, 1e-9);
        // No piece crosses the inner disc.
        EXPECT_GE(((l.p1 + l.p2) / 2.0).Distance({0, 0}), 10 - 1e-9);
    }
    Prepare(circles, 0, 3);
    ClickAt({0, 0.5});
    ClickAt({0, 0.5});
    const std::vector<CKivLine> all = Hatch();
    const std::vector<CKivLine> disc(all.begin() + static_cast<long>(ring.size()), all.end());
    ASSERT_EQ(disc.size(), 7u);  // y = 0.5 + 3k inside the radius 10
    ExpectChordsOf(disc, 10);
}

TEST_F(E_StripeFillTest, AGroupBoundsLikeItsMembers) {
    std::vector<CKivObject*> sides = Rectangle();
    CKivList<CKivObject*> members;
    for (CKivObject* e : sides) members.AddTail(e);
    ASSERT_NE(LX_dbset_compose(&Doc(), &members), nullptr);
    ClickAt({50, 0});  // a click on one side selects the whole group
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 4);
    Enter();
    EXPECT_EQ(Request().prompt, 79);
    TypeAngle(0);
    Spacing(5);
    ClickAt({50, 22});
    ClickAt({50, 22});
    EXPECT_EQ(Hatch().size(), 10u);
}

TEST_F(E_StripeFillTest, RefusesSpacingsAndPointsThatGiveNoHatch) {
    Prepare(Rectangle(), 0, 0);
    EXPECT_EQ(Beeps(), 1);
    Spacing(-5);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 83);
    // A spacing that would ask for billions of lines is refused at the point, without hanging.
    Spacing(1e-9);
    ClickAt({50, 22});
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 63);
    Cancel();
    Spacing(5);
    ClickAt({150, 22});  // outside the rectangle
    EXPECT_EQ(Beeps(), 4);
    EXPECT_EQ(Request().prompt, 63);
    EXPECT_TRUE(Hatch().empty());
}

// 160 rings give 320 crossings on the scan line through their centre; none is lost.
TEST_F(E_StripeFillTest, TakesAnyNumberOfCrossingsOnAScanLine) {
    std::vector<CKivObject*> rings;
    for (int r = 1; r <= 160; ++r) rings.push_back(Circle(r));
    Prepare(rings, 0, 1000);
    ClickAt({0, 0});
    ClickAt({0, 0});
    const std::vector<CKivLine> lines = Hatch();
    ASSERT_EQ(lines.size(), 159u);
    bool centre = false;
    for (const CKivLine& l : lines)
        centre = centre || (std::abs(std::min(l.p1.x, l.p2.x) + 1) < 1e-9 &&
                            std::abs(std::max(l.p1.x, l.p2.x) - 1) < 1e-9);
    EXPECT_TRUE(centre);
}

}  // namespace
