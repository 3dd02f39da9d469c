// The dimension shift run through the real engine: each kind of dimension moved to the mouse with
// its value, tag and own styles kept, the drawing's settings as they were, and the picks and
// positions it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivFont.h"
#include "base/CKivList.h"
#include "base/CKivSize.h"
#include "model/elements/CKivObSize.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

// What a dimension reader gives of any kind.
struct Read {
    // Both stay -1 when the element is no dimension, so a failed read differs from a real one.
    int kind = -1, position = -1;
    // The pass point and the line are filled for linear dimensions only, the arc for angular ones
    // only; otherwise they keep their defaults.
    CKivPoint textPos, pass;
    CKivLine line;
    CKivArc arc;
    CKivFont font;
    CKivStream text;
    CKivSize style;
};

// The circle, direction and end points are read only because the readers deliver them; they are
// dropped, since no test compares them.
Read ReadDimension(CKivObject* e) {
    Read r;
    CKivCircle circle;
    CKivAngle direction;
    CKivPoint p1, p2;
    switch (LX_dbget_id(e)) {
    case OB_SIZE_N:
        LX_dbget_size_n(e, &r.kind, &r.line, &r.pass, &r.textPos, &r.font, &r.position, &r.text,
                        &r.style);
        break;
    case OB_SIZE_C:
        LX_dbget_size_c(e, &r.kind, &circle, &direction, &r.textPos, &r.font, &r.position,
                        &r.text, &r.style);
        break;
    case OB_SIZE_A:
        LX_dbget_size_a(e, &r.kind, &r.arc, &p1, &p2, &r.textPos, &r.font, &r.position, &r.text,
                        &r.style);
        break;
    default:
        break;
    }
    return r;
}

class E_DimShiftTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        ASSERT_TRUE(Start("E_DimShift.so", 49204));
    }
    // The dimension line lies at y = 20 above a measured length of 100, so a click at (30, 20)
    // hits it away from its text at (50, 20).
    CKivObject* PutHorizontal() {
        CKivLine measured({0, 0}, {100, 0});
        CKivPoint pass(0, 20), textPos(50, 20);
        CKivStream text("100");
        return Put(LX_dbset_size_n(&Doc(), SIZE_HORIZONTAL, &measured, &pass, &textPos, &text,
                                   0, 0, 0));
    }
    // Expects exactly one dimension in the drawing. The check is not fatal, as gtest's ASSERT
    // macros cannot be used in a function that returns a value; with none found the result is
    // null.
    CKivObject* Dimension() {
        const auto all = Elements(OB_SIZE_N | OB_SIZE_C | OB_SIZE_A);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : const_cast<CKivObject*>(all.back());
    }
    int Selected() { return Doc().GetSelectionList().GetCount(); }
};

TEST_F(E_DimShiftTest, MovesEachKindOfDimensionLineToTheMouse) {
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* name;
        std::function<CKivObject*(CKivDoc*)> put;
        CKivPoint pick, mouse, wantText;
        double wantArcRadius;  // angular only
    };
    const Case cases[] = {
        {"horizontal",
         [](CKivDoc* d) {
             // A horizontal dimension's text takes only the mouse's y: from (50, 20) with the
             // mouse at (40, 50) it goes to (50, 50).
             CKivLine m({0, 0}, {100, 0});
             CKivPoint pass(0, 20), t(50, 20);
             CKivStream text("100");
             return LX_dbset_size_n(d, SIZE_HORIZONTAL, &m, &pass, &t, &text, 0, 0, 0);
         },
         {30, 20}, {40, 50}, {50, 50}, 0},
        // Along (0.6, 0.8), the text 10 to the left of the middle; moved to 20 left of the start.
        {"aligned",
         [](CKivDoc* d) {
             // The text's foot on the measured line is (15, 20) and the mouse's is (0, 0), so the
             // text lands at (-16, 12) + (15, 20) - (0, 0) = (-1, 32).
             CKivLine m({0, 0}, {30, 40});
             CKivPoint pass(7, 26), t(7, 26);
             CKivStream text("50");
             return LX_dbset_size_n(d, SIZE_ALIGNED, &m, &pass, &t, &text, 0, 0, 0);
         },
         {7, 26}, {-16, 12}, {-1, 32}, 0},
        {"radius",
         [](CKivDoc* d) {
             // The radius runs along the x axis, so the text keeps its x of 5 and takes the
             // mouse's y of 8.
             CKivCircle c({0, 0}, 10);
             CKivAngle dir(0, 0);
             CKivPoint t(5, 2);
             CKivStream text("R10");
             return LX_dbset_size_c(d, SIZE_RADIUS, &c, &dir, &t, &text, 0, 0, 0);
         },
         {3, 0}, {7, 8}, {5, 8}, 0},
        {"angular, outward",
         [r2](CKivDoc* d) {
             // The mouse is 40 from the centre and the text 20, so the text moves out along its
             // own ray by a factor of 2 and the arc's radius becomes 40.
             CKivArc a(CKivCircle({0, 0}, 20), CKivAngle(0, 0), CKivAngle(90, 0));
             CKivPoint p1(30, 0), p2(0, 30), t(10 * r2, 10 * r2);
             CKivStream text("90");
             return LX_dbset_size_a(d, SIZE_ANGLE, &a, &p1, &p2, &t, &text, 0, 0, 0);
         },
         {20 / r2 + 0.001, 20 / r2}, {0, 40}, {20 * r2, 20 * r2}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKivObject* old = Put(c.put(&Doc()));
        const Read before = ReadDimension(old);
        CKivStream tag("tagMine");
        LX_dbset_tag(old, &tag);
        // Counted after the dimension is put and tagged, so that the difference below is the
        // move's alone.
        const int steps = UndoSteps();
        ClickAt(c.pick);
        // Fatal, because after a missed pick the next click would be taken as another pick instead
        // of a position.
        ASSERT_EQ(Request().prompt, 30);
        EXPECT_EQ(Request().restriction, &Doc());
        EXPECT_EQ(Selected(), 1);
        ClickAt(c.mouse);
        EXPECT_EQ(Request().prompt, 17);
        EXPECT_EQ(Selected(), 0);
        CKivObject* made = Dimension();
        // The move deletes the old dimension and writes a new one, which is why the tag has to be
        // carried over.
        ASSERT_NE(made, old);
        const Read after = ReadDimension(made);
        EXPECT_EQ(after.kind, before.kind);
        EXPECT_EQ(after.text.Str(), before.text.Str());
        EXPECT_EQ(LX_dbget_tag(made)->Str(), "tagMine");
        EXPECT_POINT_NEAR(after.textPos, c.wantText, 1e-9);
        // The pass point goes to the mouse itself, even where the text keeps one of its
        // coordinates.
        if (LX_dbget_id(made) == OB_SIZE_N) EXPECT_POINT_NEAR(after.pass, c.mouse, 1e-9);
        if (c.wantArcRadius > 0) {
            EXPECT_NEAR(after.arc.circle.radius, c.wantArcRadius, 1e-9);
        }
        EXPECT_EQ(UndoSteps(), steps + 1);
        // The first undo takes back the move and the second the dimension itself. The next case
        // needs the empty drawing, as Dimension() accepts only one.
        Undo();
        Undo();
    }
    EXPECT_EQ(Beeps(), 0);
}

// Written with other settings than the drawing has now, the dimension keeps its own; the
// drawing's are as they were afterwards.
TEST_F(E_DimShiftTest, KeepsTheDimensionsOwnSettingsAndTheDrawings) {
    // These settings are in force while the dimension is written, so it carries height 7, gap 3,
    // position mode 1 and layer 5.
    CKivFont ownFont;
    ownFont.height = 7;
    CKivSize ownStyle;
    ownStyle.textGap = 3;
    LX_set_number_font(&Doc(), &ownFont);
    LX_set_size(&Doc(), &ownStyle);
    LX_set_size_position(&Doc(), 1);
    LX_set_layer(&Doc(), 5);
    LX_set_layer_size(&Doc(), 5);
    PutHorizontal();
    const Read before = ReadDimension(Dimension());

    // Every value now differs from the dimension's own, so a setting that leaks either way shows
    // up below.
    CKivFont docFont;
    docFont.height = 2;
    CKivSize docStyle;
    docStyle.textGap = 1;
    LX_set_number_font(&Doc(), &docFont);
    LX_set_size(&Doc(), &docStyle);
    LX_set_size_position(&Doc(), 0);
    LX_set_layer(&Doc(), 1);
    // Differs from the current layer 1 as well as from the dimension's 5, so mixing up the two
    // layer settings on the way back would be noticed.
    LX_set_layer_size(&Doc(), 2);
    LX_set_layer_size_flag(&Doc(), 0);  // dimensions would go to the current layer

    ClickAt({30, 20});
    ClickAt({30, -40});
    CKivObject* made = Dimension();
    const Read after = ReadDimension(made);
    // Holds although dimensions now go to current layer 1: the plug-in sets both layer settings to
    // the old dimension's layer while it writes.
    EXPECT_EQ(LX_dbget_layer(made), 5);
    EXPECT_EQ(after.position, before.position);
    EXPECT_DOUBLE_EQ(after.font.height, 7);
    EXPECT_DOUBLE_EQ(after.style.textGap, 3);
    // From here on the drawing's own settings are checked, which the plug-in replaces for the
    // writing and then puts back.
    EXPECT_DOUBLE_EQ(LX_get_number_font(&Doc())->height, 2);
    EXPECT_DOUBLE_EQ(LX_get_size(&Doc())->textGap, 1);
    EXPECT_EQ(LX_get_size_position(&Doc()), 0);
    EXPECT_EQ(LX_get_layer(&Doc()), 1);
    EXPECT_EQ(LX_get_layer_size(&Doc()), 2);
}

TEST_F(E_DimShiftTest, RefusesWhatItCannotMove) {
    CKivObject* dimension = PutHorizontal();
    Cancel();  // at the pick
    EXPECT_EQ(Beeps(), 1);

    // An angular dimension's line cannot pass through its own centre.
    CKivArc a(CKivCircle({200, 0}, 20), CKivAngle(0, 0), CKivAngle(90, 0));
    CKivPoint p1(230, 0), p2(200, 30), t(214, 14);
    CKivStream text("90");
    Put(LX_dbset_size_a(&Doc(), SIZE_ANGLE, &a, &p1, &p2, &t, &text, 0, 0, 0));
    ClickAt({220, 0});
    // The distance to the centre would be the new radius, here 0. The plug-in beeps and keeps
    // asking for a position, with the dimension still picked.
    ClickAt({200, 0});
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 30);
    Enter();  // brings no position
    EXPECT_EQ(Request().prompt, 30);
    // At the position step Cancel goes back to the pick and clears the selection without a beep,
    // unlike the Cancel at the pick above.
    Cancel();
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Selected(), 0);

    // A dimension inside a group is picked as the group.
    CKivList<CKivObject*> members;
    CKivLine line({0, -50}, {10, -50});
    members.AddTail(dimension);
    members.AddTail(LX_dbset_line(&Doc(), &line, 0));
    ASSERT_NE(Put(LX_dbset_compose(&Doc(), &members)), nullptr);
    // The same spot on the horizontal dimension's line as before, but the element found is now the
    // group, whose kind the plug-in does not read.
    ClickAt({30, 20});
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 17);
    // Nothing was deleted by the refusals: the angular dimension and the one in the group are both
    // still there.
    EXPECT_EQ(Elements(OB_SIZE_N | OB_SIZE_A).size(), 2u);
}

}  // namespace
