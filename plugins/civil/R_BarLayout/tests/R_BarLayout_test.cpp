// The bar layout command run through the real engine: four lines picked, the dialog's first
// values and its recalculation, the bars written for margins and pitches, and the picks and
// values it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

enum {
    kM1 = 1044, kM2 = 1004, kM3 = 1002, kM4 = 1003, kP1 = 1005, kP2 = 1006, kP3 = 1007,
    kP4 = 1009, kLengthWhole = 1011, kLength = 1048, kPitch = 1010, kCount = 1008,
    kMode = 1045, kRecalculate = 1000,
};

// Entries of the dialog for a press of its recalculation button, and what it must show.
struct Recalculation {
    const char* what;
    int mode;
    double m3, m4, p1;
    const char* pitch;
    const char* count;
    const char* wantPitch;
    const char* wantCount;
};

class R_BarLayoutTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("R_BarLayout.so", 49510));
    }

    void Draw(const CKivLine& line) {
        CKivLine l = line;
        ASSERT_NE(LX_dbset_line(&Doc(), &l, 0), nullptr);
    }
    // A section 900 (or length) long and 300 high: edges y = 300 (line 1) and y = 0 (line 2),
    // ends x = 0 (line 3) and x = length (line 4), each line reaching 50 beyond the corners.
    void DrawSection(double length = 900) {
        Draw({{-50, 300}, {length + 50, 300}});
        Draw({{-50, 0}, {length + 50, 0}});
        Draw({{0, -50}, {0, 350}});
        Draw({{length, -50}, {length, 350}});
        LX_dbset_count(&Doc());  // an undo step of its own, apart from the bars
    }
    void PickSection(double length = 900) {
        for (CKivPoint p : {CKivPoint(450, 300), CKivPoint(450, 0), CKivPoint(0, 150),
                            CKivPoint(length, 150)})
            ClickAt(p);
    }
    void ExpectRecalculation(const Recalculation& c) {
        SetMode(c.mode);
        Set(kM3, c.m3);
        Set(kM4, c.m4);
        Set(kP1, c.p1);
        SetText(kPitch, c.pitch);
        SetText(kCount, c.count);
        NotifyDialog(kRecalculate);
        EXPECT_EQ(Shown(kPitch), c.wantPitch);
        EXPECT_EQ(Shown(kCount), c.wantCount);
        // OK reads the buffers: they hold what the controls show.
        EXPECT_EQ(Text(kPitch), c.wantPitch);
        EXPECT_EQ(Text(kCount), c.wantCount);
    }

    std::string Text(int id) { return Binding(id, BK_TEXT)->textBuffer; }
    std::string Shown(int id) { return Binding(id, BK_CONTROL)->itemText.Str(); }
    void SetText(int id, const char* text) {
        CKivDialogItem* b = Binding(id, BK_TEXT);
        ASSERT_LT(std::strlen(text), static_cast<std::size_t>(b->bufferLength));
        std::strcpy(b->textBuffer, text);
    }
    void Set(int id, double value) { *Binding(id, BK_DOUBLE)->doubleVariable = value; }
    void SetMode(int mode) { *Binding(kMode)->intVariable = mode; }

    // The bars written by the command: the lines after the four of the section.
    std::vector<CKivLine> Bars() {
        std::vector<CKivLine> all = Lines();
        return std::vector<CKivLine>(all.begin() + 4, all.end());
    }
};

TEST_F(R_BarLayoutTest, OpensTheDialogWithTheMeasuredSection) {
    DrawSection();
    ClickAt({450, 300});
    EXPECT_EQ(Request().prompt, 213);
    ClickAt({450, 0});
    EXPECT_EQ(Request().prompt, 214);
    ClickAt({0, 150});
    EXPECT_EQ(Request().prompt, 215);
    ClickAt({900, 150});
    EXPECT_EQ(Request().prompt, 86);
    EXPECT_EQ(Request().dialogId, 165);
    EXPECT_NE(Request().flags & RQ_KEY_INPUT, 0);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 4);
    EXPECT_EQ(Text(kLengthWhole), "900");
    EXPECT_EQ(Text(kLength), "900.00000");
    EXPECT_EQ(Text(kPitch), "100.00000");
    EXPECT_EQ(Text(kCount), "10");
    EXPECT_EQ(Beeps(), 0);
}

struct Layout {
    const char* what;
    double m1, m2, m3, m4, p1, p2, p3, p4;
    const char* pitch;
    std::vector<double> at;  // the bars' distances from line 3, in writing order
};

TEST_F(R_BarLayoutTest, WritesOneBarPerPitchAcrossTheSection) {
    const Layout layouts[] = {
        // none on line 3 itself, the last on line 4
        {"no margins", 0, 0, 0, 0, 0, 0, 0, 0, "100",
         {100, 200, 300, 400, 500, 600, 700, 800, 900}},
        // the last standard bar would fall on the right bar: it is written once
        {"side margins", 0, 0, 50, 50, 0, 0, 0, 0, "100",
         {50, 150, 250, 350, 450, 550, 650, 750, 850}},
        {"top and bottom margins", 20, 30, 0, 0, 0, 0, 0, 0, "300", {300, 600, 900}},
        // room for the standard pitch: 900 - 130 = 770, seven pitches of 100
        {"special pitches", 0, 0, 0, 0, 30, 40, 25, 35, "100",
         {30, 70, 170, 270, 370, 470, 570, 670, 770, 840, 875}},
        {"special pitch on the last standard bar", 0, 0, 0, 0, 0, 0, 0, 100, "100",
         {100, 200, 300, 400, 500, 600, 700, 800}},
        {"no standard pitch", 0, 0, 10, 10, 40, 0, 40, 0, "0", {10, 50, 850, 890}},
    };
    DrawSection();
    for (const Layout& c : layouts) {
        SCOPED_TRACE(c.what);
        PickSection();
        ASSERT_EQ(Request().prompt, 86);
        Set(kM1, c.m1);
        Set(kM2, c.m2);
        Set(kM3, c.m3);
        Set(kM4, c.m4);
        Set(kP1, c.p1);
        Set(kP2, c.p2);
        Set(kP3, c.p3);
        Set(kP4, c.p4);
        SetText(kPitch, c.pitch);
        const std::size_t before = Lines().size();
        const int steps = UndoSteps();
        AnswerDialog(1);
        EXPECT_EQ(Request().prompt, 212);
        EXPECT_EQ(Doc().GetSelectionList().GetCount(), 0);
        EXPECT_EQ(UndoSteps(), steps + 1);
        const std::vector<CKivLine> all = Lines();
        ASSERT_EQ(all.size() - before, c.at.size());
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            const CKivLine& bar = all[before + i];
            EXPECT_POINT_NEAR(bar.p1, CKivPoint(c.at[i], 300 - c.m1), 1e-9);
            EXPECT_POINT_NEAR(bar.p2, CKivPoint(c.at[i], c.m2), 1e-9);
        }
        Undo();
    }
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(R_BarLayoutTest, MakesLine4ParallelThroughItsFartherEnd) {
    Draw({{-50, 300}, {1000, 300}});
    Draw({{-50, 0}, {1000, 0}});
    Draw({{0, -50}, {0, 350}});
    Draw({{900, -50}, {950, 350}});  // leaning: its upper end lies 950 from line 3
    ClickAt({450, 300});
    ClickAt({450, 0});
    ClickAt({0, 150});
    ClickAt({925, 150});
    ASSERT_EQ(Request().prompt, 86);
    EXPECT_EQ(Text(kLength), "950.00000");
    EXPECT_EQ(Text(kPitch), "105.55556");
    EXPECT_EQ(Text(kCount), "10");
    AnswerDialog(1);
    // The pitch read back from its rounded text still puts the ninth bar on line 4.
    const std::vector<CKivLine> bars = Bars();
    ASSERT_EQ(bars.size(), 9u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(bars[i].p1.x, 105.55556 * static_cast<double>(i + 1), 1e-9);
    EXPECT_POINT_NEAR(bars[8].p1, CKivPoint(950, 300), 1e-9);
    EXPECT_POINT_NEAR(bars[8].p2, CKivPoint(950, 0), 1e-9);
}

TEST_F(R_BarLayoutTest, MeasuresBothSideMarginsAlongTheEdges) {
    // Line 2 rises towards the right: the margins at both ends lie along each edge from its
    // corner, the left one as the right one.
    const CKivPoint a(0, 300), b(900, 300), c(0, 0), d(900, 90);
    Draw({{-50, 300}, {950, 300}});
    Draw({{-50, -5}, {950, 95}});
    Draw({{0, -50}, {0, 350}});
    Draw({{900, -50}, {900, 350}});
    ClickAt({450, 300});
    ClickAt({450, 45});
    ClickAt({0, 150});
    ClickAt({900, 150});
    ASSERT_EQ(Request().prompt, 86);
    Set(kM3, 50);
    Set(kM4, 50);
    SetText(kPitch, "0");
    AnswerDialog(1);
    const std::vector<CKivLine> bars = Bars();
    ASSERT_EQ(bars.size(), 2u);
    auto along = [](const CKivPoint& from, const CKivPoint& to, double by) {
        const CKivPoint v = to - from;
        return from + v * (by / std::hypot(v.x, v.y));
    };
    EXPECT_POINT_NEAR(bars[0].p1, along(a, b, 50), 1e-9);
    EXPECT_POINT_NEAR(bars[0].p2, along(c, d, 50), 1e-9);
    EXPECT_POINT_NEAR(bars[1].p1, along(b, a, 50), 1e-9);
    EXPECT_POINT_NEAR(bars[1].p2, along(d, c, 50), 1e-9);
}

TEST_F(R_BarLayoutTest, RecalculatesTheCountOrThePitch) {
    const Recalculation cases[] = {
        {"pitch, no margins", 0, 0, 0, 0, "100", "1", "100.00000", "10"},
        {"pitch, side margins", 0, 50, 50, 0, "100", "1", "100.00000", "9"},
        // R = 870 after the special pitch, E = 3: 8.7 - 1 + 3
        {"pitch, a special pitch", 0, 0, 0, 30, "100", "1", "100.00000", "11"},
        {"count, a special pitch", 1, 0, 0, 50, "1", "10", "106.25000", "10"},
        {"count, side margins", 1, 50, 50, 0, "1", "9", "100.00000", "9"},
    };
    DrawSection();
    PickSection();
    ASSERT_EQ(Request().prompt, 86);
    for (const Recalculation& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRecalculation(c);
    }
    EXPECT_EQ(Beeps(), 0);

    // Another control only puts both numbers back into their formats.
    SetText(kPitch, "  75.5");
    SetText(kCount, "12.4");
    NotifyDialog(kM1);
    EXPECT_EQ(Shown(kPitch), "75.50000");
    EXPECT_EQ(Shown(kCount), "12");
}

// A section 1200 long shortened to 900 in the section length's edit gives the figures of a
// 900 section: the bars end on the parallel to line 3 at 900 and none goes beyond.
TEST_F(R_BarLayoutTest, AShorterSectionTypedIntoTheLengthCutsTheSection) {
    DrawSection(1200);
    const struct {
        Recalculation entries;
        std::vector<double> at;
    } cases[] = {
        {{"no margins", 0, 0, 0, 0, "100", "1", "100.00000", "10"},
         {100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {{"side margins", 0, 50, 50, 0, "100", "1", "100.00000", "9"},
         {50, 150, 250, 350, 450, 550, 650, 750, 850}},
        {{"bar count and a special pitch", 1, 0, 0, 50, "1", "10", "106.25000", "10"},
         {50, 156.25, 262.5, 368.75, 475, 581.25, 687.5, 793.75, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.what);
        PickSection(1200);
        ASSERT_EQ(Request().prompt, 86);
        EXPECT_EQ(Text(kLengthWhole), "1200");
        SetText(kLengthWhole, "900");
        ExpectRecalculation(c.entries);
        EXPECT_EQ(Text(kLength), "1200.00000");  // the measured length, the most it can be
        AnswerDialog(1);
        ASSERT_EQ(Request().prompt, 212);
        const std::vector<CKivLine> bars = Bars();
        ASSERT_EQ(bars.size(), c.at.size());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_POINT_NEAR(bars[i].p1, CKivPoint(c.at[i], 300), 1e-9);
            EXPECT_POINT_NEAR(bars[i].p2, CKivPoint(c.at[i], 0), 1e-9);
        }
        Undo();
    }
    EXPECT_EQ(Beeps(), 0);
}

// The section length can only be cut: a length that is no number, 0 or less, or longer than
// the section is refused with the reason, at the recalculation and at OK alike.
TEST_F(R_BarLayoutTest, RefusesASectionLengthItCannotLayOut) {
    DrawSection();
    PickSection();
    SetText(kPitch, "100");
    for (const char* typed : {"0", "-10", "abc", "901"}) {
        SCOPED_TRACE(typed);
        SetText(kLengthWhole, typed);
        const int beeps = Beeps();
        NotifyDialog(kRecalculate);
        AnswerDialog(1);
        EXPECT_EQ(Beeps(), beeps + 2);
        EXPECT_EQ(Request().prompt, 86);
        EXPECT_TRUE(Bars().empty());
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().back().find("900 mm"), std::string::npos);
    }
    // Within the rounding of the whole number shown, the whole section.
    SetText(kLengthWhole, "900.4");
    AnswerDialog(1);
    EXPECT_EQ(Bars().size(), 9u);
    EXPECT_POINT_NEAR(Bars().back().p1, CKivPoint(900, 300), 1e-9);
}

TEST_F(R_BarLayoutTest, RefusesARecalculationWithoutAPitch) {
    struct Case {
        const char* what;
        int mode;
        double p1;
        const char* pitch;
        const char* count;
    };
    const Case cases[] = {
        {"zero pitch", 0, 0, "0", "10"},
        {"negative pitch", 0, 0, "-5", "10"},
        {"pitch no number", 0, 0, "abc", "10"},
        {"one bar", 1, 0, "100", "1"},
        {"two bars, one of them special", 1, 50, "100", "2"},
        {"count no number", 1, 0, "100", ""},
    };
    DrawSection();
    PickSection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetMode(c.mode);
        Set(kP1, c.p1);
        SetText(kPitch, c.pitch);
        SetText(kCount, c.count);
        const int beeps = Beeps();
        NotifyDialog(kRecalculate);
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(Text(kPitch), c.pitch);
        EXPECT_EQ(Text(kCount), c.count);
    }
}

TEST_F(R_BarLayoutTest, RefusesALayoutThatDoesNotFit) {
    struct Case {
        const char* what;
        double m3, m4, m1, m2;
        const char* pitch;
    };
    const Case cases[] = {
        {"side margins longer than the section", 500, 500, 0, 0, "100"},
        {"top and bottom margins meet", 0, 0, 150, 150, "100"},
        {"pitch without end", 0, 0, 0, 0, "0.00001"},
        {"pitch no number", 0, 0, 0, 0, "x"},
    };
    DrawSection();
    PickSection();
    const int steps = UndoSteps();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(kM3, c.m3);
        Set(kM4, c.m4);
        Set(kM1, c.m1);
        Set(kM2, c.m2);
        SetText(kPitch, c.pitch);
        const int beeps = Beeps();
        AnswerDialog(1);
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(Request().prompt, 86);
        EXPECT_TRUE(Bars().empty());
    }
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(R_BarLayoutTest, RefusesPicksThatBoundNoSection) {
    DrawSection();
    Draw({{1000, 300}, {1200, 300}});  // on the endless line of line 1
    Draw({{-40, 150}, {-10, 150}});    // parallel to the edges
    Draw({{0, -60}, {0, 360}});        // on line 3
    struct Case {
        const char* what;
        std::vector<CKivPoint> before;  // accepted picks
        CKivPoint pick;
        int prompt;  // asked again
    };
    const Case cases[] = {
        {"line 1 again", {{450, 300}}, {450, 300}, 213},
        {"line 2 in line with line 1", {{450, 300}}, {1100, 300}, 213},
        {"an end without corners", {{450, 300}, {450, 0}}, {-25, 150}, 214},
        {"line 2 again as an end", {{450, 300}, {450, 0}}, {450, 0}, 214},
        {"a right end on the left end", {{450, 300}, {450, 0}, {0, 150}}, {0, 355}, 215},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const CKivPoint& p : c.before) ClickAt(p);
        const int beeps = Beeps();
        ClickAt(c.pick);
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(Request().prompt, c.prompt);
        EXPECT_EQ(Doc().GetSelectionList().GetCount(), static_cast<int>(c.before.size()));
        for (std::size_t i = 0; i < c.before.size(); ++i) Cancel();
        ASSERT_EQ(Request().prompt, 212);
    }
}

TEST_F(R_BarLayoutTest, CancelTakesBackOnePickAtATime) {
    DrawSection();
    PickSection();
    ASSERT_EQ(Request().prompt, 86);
    AnswerDialog(0);  // the dialog's cancel button
    EXPECT_EQ(Request().prompt, 215);
    EXPECT_EQ(Doc().GetSelectionList().GetCount(), 3);
    for (int prompt : {214, 213, 212}) {
        Cancel();
        EXPECT_EQ(Request().prompt, prompt);
        EXPECT_EQ(Doc().GetSelectionList().GetCount(), prompt - 212);
    }
    Cancel();  // at the first pick: silent
    EXPECT_EQ(Request().prompt, 212);
    EXPECT_EQ(Beeps(), 0);
    // The picks start over and lead to the dialog again.
    PickSection();
    EXPECT_EQ(Request().prompt, 86);
    EXPECT_TRUE(Bars().empty());
}

}  // namespace
