// The stretch command run through the real engine: what the window catches moves, what some
// kinds move whatever the window, dimensions measured anew, groups made again, and elements the
// command cannot make again left where they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArrow.h"
#include "base/CKivFont.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivSize.h"
#include "model/elements/CKivObSize.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

// Drives the plugin as a user would: a test puts elements into the document, selects them, answers
// the prompts (Enter, two window corners, base point, destination) and reads the result back from
// the document. Results are looked up afresh after a stretch, because the command deletes what it
// can make again and writes new elements in its place.
class E_ElongateTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without the plugin.
        ASSERT_TRUE(Start("E_Elongate.so", 49202));
    }
    CKivObject* PutLine(const CKivPoint& a, const CKivPoint& b) {
        CKivLine line(a, b);
        return Put(LX_dbset_line(&Doc(), &line, 0));
    }
    // Selects the elements, opens the window and moves from base to destination.
    void Stretch(const std::vector<CKivObject*>& elements, const CKivPoint& corner1,
                 const CKivPoint& corner2, const CKivPoint& base, const CKivPoint& destination) {
        // The selection has to exist before Enter: the command reads the list when Enter arrives
        // and refuses an empty one. Each of the four clicks then advances it by one step, and the
        // last one writes the result.
        for (CKivObject* e : elements) LX_select_set(&Doc(), e);
        Enter();
        ClickAt(corner1);
        ClickAt(corner2);
        ClickAt(base);
        ClickAt(destination);
    }
    // Uses EXPECT rather than ASSERT because the ASSERT macros need a function returning void.
    // After a wrong count the test therefore goes on, with the last element found or with null.
    CKivObject* Only(std::uint32_t kind) {
        const auto elements = Elements(kind);
        EXPECT_EQ(elements.size(), 1u);
        return elements.empty() ? nullptr : const_cast<CKivObject*>(elements.back());
    }
    int Selected() { return Doc().GetSelectionList().GetCount(); }
};

// The window (30, -5)-(50, 35) holds only the corners (40, 0) and (40, 30). The shift is base
// minus destination, (40, 0) - (50, 0) = (-10, 0), and subtracting it takes x from 40 to 50. The
// right side moves whole, top and bottom grow by 10, and the left side is written again unchanged.
TEST_F(E_ElongateTest, StretchesARectangleAtItsRightSide) {
    std::vector<CKivObject*> sides = {
        PutLine({0, 0}, {40, 0}), PutLine({40, 0}, {40, 30}),
        PutLine({40, 30}, {0, 30}), PutLine({0, 30}, {0, 0})};
    for (CKivObject* e : sides) LX_select_set(&Doc(), e);
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Request().flags, RQ_ENTER);
    Enter();
    EXPECT_EQ(Request().prompt, 15);
    ClickAt({30, -5});
    EXPECT_EQ(Request().prompt, 16);
    ClickAt({50, 35});
    EXPECT_EQ(Request().prompt, 4);
    ClickAt({40, 0});
    EXPECT_EQ(Request().prompt, 37);
    ClickAt({50, 0});

    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Compared index by index, ends included: the command writes in the order of the selection and
    // keeps p1 and p2 of each line.
    const CKivLine want[] = {{{0, 0}, {50, 0}}, {{50, 0}, {50, 30}}, {{50, 30}, {0, 30}},
                             {{0, 30}, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_POINT_NEAR(lines[i].p1, want[i].p1, 1e-9);
        EXPECT_POINT_NEAR(lines[i].p2, want[i].p2, 1e-9);
    }
    // Four steps for the lines put in and one for the whole stretch, deletion and new lines
    // together.
    EXPECT_EQ(UndoSteps(), 5);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Beeps(), 0);

    Undo();
    EXPECT_POINT_NEAR(Lines()[0].p2, CKivPoint(40, 0), 1e-9);
}

// The window (20, -10)-(40, 10), moved by (10, 5): curves move whole when the window reaches
// them; marks, texts, ovals and elliptic arcs whatever the window; spline points one by one.
TEST_F(E_ElongateTest, MovesEachKindByItsOwnRule) {
    // The first circle spans x 35 to 45 and so crosses the window edge at x = 40; the second stays
    // above y = 45, clear of the window.
    CKivCircle crossed({40, 0}, 5), outside({0, 50}, 5);
    // The centre at x = 45 lies outside the window, but the arc reaches (35, 0) inside it. That is
    // enough to move it whole.
    CKivArc arc(CKivCircle({45, 0}, 10), CKivAngle(90, 0), CKivAngle(270, 0));
    CKivPoint mark(-50, -50), textAt(-60, 0);
    CKivOval oval({-30, 30}, {8, 4}, CKivAngle(0, 0));
    CKivStream text("abc");
    CKivList<CKivPoint*> points;
    // Only (25, 0) and (30, 5) lie in the window, so only they get (10, 5) added. The list holds
    // addresses into this array, which must outlive the write.
    CKivPoint spline[] = {{0, 0}, {25, 0}, {30, 5}, {50, 0}, {60, 20}};
    for (CKivPoint& p : spline) points.AddTail(&p);
    const std::vector<CKivObject*> all = {
        Put(LX_dbset_circle(&Doc(), &crossed, 0)), Put(LX_dbset_circle(&Doc(), &outside, 0)),
        Put(LX_dbset_arc(&Doc(), &arc, 0)),        Put(LX_dbset_mark(&Doc(), &mark, 0)),
        Put(LX_dbset_text(&Doc(), &textAt, &text, 0)), Put(LX_dbset_oval(&Doc(), &oval, 0)),
        Put(LX_dbset_spline(&Doc(), &points, 0))};
    Stretch(all, {20, -10}, {40, 10}, {0, 0}, {10, 5});

    const std::vector<CKivCircle> circles = Circles();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_POINT_NEAR(circles[0].centre, CKivPoint(50, 5), 1e-9);
    EXPECT_POINT_NEAR(circles[1].centre, CKivPoint(0, 50), 1e-9);  // made again unchanged

    CKivArc gotArc;
    int pattern = 0;
    CKivArrow ends;
    LX_dbget_arc(Only(OB_ARC), &gotArc, &pattern, &ends);
    EXPECT_POINT_NEAR(gotArc.circle.centre, CKivPoint(55, 5), 1e-9);

    CKivPoint gotMark;
    int kind = 0;
    LX_dbget_mark(Only(OB_MARK), &gotMark, &kind);
    EXPECT_POINT_NEAR(gotMark, CKivPoint(-40, -45), 1e-9);
    CKivPoint gotText;
    CKivFont font;
    CKivStream gotValue;
    LX_dbget_text(Only(OB_TEXT), &gotText, &font, &gotValue);
    EXPECT_POINT_NEAR(gotText, CKivPoint(-50, 5), 1e-9);
    EXPECT_EQ(gotValue.Str(), "abc");
    CKivOval gotOval;
    LX_dbget_oval(Only(OB_OVAL), &gotOval, &pattern);
    EXPECT_POINT_NEAR(gotOval.centre, CKivPoint(-20, 35), 1e-9);

    CKivList<CKivPoint*> gotPoints;
    // The points handed back belong to the caller, so the loop below deletes each one after
    // comparing it.
    LX_dbget_spline(Only(OB_SPLINE), &gotPoints, &pattern, &ends);
    const CKivPoint want[] = {{0, 0}, {35, 5}, {40, 10}, {50, 0}, {60, 20}};
    ASSERT_EQ(gotPoints.GetCount(), 5);
    int i = 0;
    for (CKivNode* p = gotPoints.GetHeadPosition(); p != nullptr; ++i) {
        CKivPoint* point = gotPoints.GetNext(p);
        EXPECT_POINT_NEAR(*point, want[i], 1e-9);
        delete point;
    }
    // Seven elements put in, then one step for the stretch.
    EXPECT_EQ(UndoSteps(), 8);
}

// The measured end in the window: the value is the new length in the drawing's number format,
// with its prefix; the dimension stays on its layer.
TEST_F(E_ElongateTest, MeasuresAStretchedLinearDimensionAnew) {
    // The expected text "L=1,500.0" depends on these settings, so the test fixes them itself.
    Doc().Number.NumberFigure = 1;
    Doc().Number.NumberPress = 0;
    Doc().Number.NumberDivide = 1;
    Doc().Size.SizeNormal = "L=";
    LX_set_layer(&Doc(), 4);
    LX_set_layer_size(&Doc(), 4);
    CKivLine measured({0, 0}, {1000, 0});
    CKivPoint pass(0, 100), textPos(500, 100);
    CKivStream text("1000");
    CKivObject* size = Put(LX_dbset_size_n(&Doc(), SIZE_HORIZONTAL, &measured, &pass, &textPos,
                                           &text, 0, 0, 1));
    ASSERT_EQ(LX_dbget_layer(size), 4);
    // Both layers now differ from the dimension's own layer 4. A dimension written with the
    // current settings would land on 1 or 2 and fail the check below.
    LX_set_layer(&Doc(), 1);
    LX_set_layer_size(&Doc(), 2);
    // Only the end (1000, 0) is caught; it moves by 500, so the horizontal distance becomes 1500.
    Stretch({size}, {900, -10}, {1100, 10}, {1000, 0}, {1500, 0});

    CKivObject* made = Only(OB_SIZE_N);
    ASSERT_NE(made, size);
    int kind = -1, position = 0;
    CKivLine line;
    CKivPoint gotPass, gotText;
    CKivFont font;
    CKivStream value;
    CKivSize style;
    LX_dbget_size_n(made, &kind, &line, &gotPass, &gotText, &font, &position, &value, &style);
    EXPECT_EQ(kind, SIZE_HORIZONTAL);
    EXPECT_POINT_NEAR(line.p2, CKivPoint(1500, 0), 1e-9);
    // The pass point and the text position are written back as read; only the measured line is
    // stretched.
    EXPECT_POINT_NEAR(gotPass, pass, 1e-9);
    EXPECT_POINT_NEAR(gotText, textPos, 1e-9);
    EXPECT_EQ(value.Str(), "L=1,500.0");
    EXPECT_EQ(LX_dbget_layer(made), 4);
    // The dimension layer is set to 4 while writing and put back to 2 at the end of the pass.
    EXPECT_EQ(LX_get_layer_size(&Doc()), 2);
}

TEST_F(E_ElongateTest, MakesAGroupAgainOfItsStretchedMembers) {
    CKivList<CKivObject*> members;
    CKivLine a({0, 0}, {10, 0}), b({10, 0}, {10, 10});
    members.AddTail(LX_dbset_line(&Doc(), &a, 0));
    members.AddTail(LX_dbset_line(&Doc(), &b, 0));
    CKivObject* group = Put(LX_dbset_compose(&Doc(), &members));
    // The window catches (10, 0) in both lines and also (10, 10). With 5 added to y, the first
    // line tilts to (10, 5) and the second moves whole.
    Stretch({group}, {5, -5}, {15, 15}, {0, 0}, {0, 5});

    CKivObject* made = Only(OB_COMPOSE);
    ASSERT_NE(made, group);
    CKivList<CKivObject*> got;
    LX_dbget_compose(made, &got);
    ASSERT_EQ(got.GetCount(), 2);
    CKivLine first, second;
    int pattern = 0;
    CKivArrow ends;
    LX_dbget_line(got.GetHead(), &first, &pattern, &ends);
    LX_dbget_line(got.GetTail(), &second, &pattern, &ends);
    EXPECT_POINT_NEAR(first.p1, CKivPoint(0, 0), 1e-9);
    EXPECT_POINT_NEAR(first.p2, CKivPoint(10, 5), 1e-9);
    EXPECT_POINT_NEAR(second.p2, CKivPoint(10, 15), 1e-9);
    // Lines inside groups are counted too, so two means that the old members went with the old
    // group.
    EXPECT_EQ(Lines().size(), 2u);
}

// An embedded object cannot be made again: it stays as it is, also inside a group, while the
// rest of the selection is stretched.
TEST_F(E_ElongateTest, LeavesElementsItCannotMakeAgainInPlace) {
    // The process id in the name keeps test runs going on at the same time from sharing the file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("E_Elongate_" + std::to_string(::getpid()));
    std::ofstream(file) << "picture";
    ChooseFile(file.string());
    CKivRect frame({20, 0}, {30, 10});
    CKivObject* ole = Put(LX_dbset_ole(&Doc(), &frame, 0));
    ASSERT_NE(ole, nullptr);
    CKivRect frame2({50, 0}, {60, 10});
    CKivList<CKivObject*> members;
    CKivLine inGroup({50, 20}, {60, 20});
    members.AddTail(LX_dbset_ole(&Doc(), &frame2, 0));
    members.AddTail(LX_dbset_line(&Doc(), &inGroup, 0));
    // One member that cannot be made again holds back the whole group, so its line stays put
    // although both its ends lie in the window.
    CKivObject* group = Put(LX_dbset_compose(&Doc(), &members));
    std::filesystem::remove(file);
    CKivObject* line = PutLine({0, 0}, {25, 0});

    Stretch({ole, group, line}, {20, -5}, {70, 30}, {0, 0}, {5, 0});
    EXPECT_EQ(Elements(OB_OLE).size(), 2u);
    EXPECT_EQ(Elements(OB_COMPOSE).size(), 1u);
    CKivRect got;
    int item = 0;
    LX_dbget_ole(ole, &got, &item);
    EXPECT_POINT_NEAR(got.p1, frame.p1, 1e-9);
    EXPECT_POINT_NEAR(got.p2, frame.p2, 1e-9);
    const std::vector<CKivLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The stretched line was written anew and so comes after the untouched one, though it is also
    // the last one put in.
    EXPECT_POINT_NEAR(lines[0].p1, inGroup.p1, 1e-9);  // the group's line as it was
    EXPECT_POINT_NEAR(lines[1].p2, CKivPoint(30, 0), 1e-9);
}

// Going back from the base point to the second corner keeps the first corner of the window.
TEST_F(E_ElongateTest, CancelStepsBackOneInputAtATime) {
    CKivObject* line = PutLine({0, 0}, {10, 0});
    Cancel();  // at the selection: beeps
    EXPECT_EQ(Beeps(), 1);
    Enter();   // nothing selected
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Request().prompt, 17);

    LX_select_set(&Doc(), line);
    Enter();
    ClickAt({5, -5});
    ClickAt({5, -5});  // the same corner again
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(Request().prompt, 16);
    ClickAt({15, 5});
    // A base point that is given up again by the second Cancel below.
    ClickAt({100, 100});
    EXPECT_EQ(Request().prompt, 37);
    Cancel();
    EXPECT_EQ(Request().prompt, 4);
    Cancel();
    EXPECT_EQ(Request().prompt, 16);
    // Only the second corner is given again; the window opens from the kept first corner (5, -5)
    // and catches the end (10, 0).
    ClickAt({15, 5});
    ClickAt({0, 0});
    ClickAt({0, 0});  // no displacement: made again unchanged, one more undo step
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_POINT_NEAR(Lines()[0].p2, CKivPoint(10, 0), 1e-9);
    // One step for the line and one for the stretch; the inputs taken back add none.
    EXPECT_EQ(UndoSteps(), 2);

    // The element is fetched again because the stretch replaced the one `line` points to.
    LX_select_set(&Doc(), const_cast<CKivObject*>(Elements(OB_LINE)[0]));
    Enter();
    // Clears the command's own list but not the document's selection, so the next Enter can read
    // the same element again.
    Cancel();  // back to the selection, which stays
    EXPECT_EQ(Request().prompt, 17);
    EXPECT_EQ(Selected(), 1);
    Enter();
    ClickAt({5, -5});
    ClickAt({15, 5});
    ClickAt({0, 0});
    ClickAt({5, 0});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_POINT_NEAR(Lines()[0].p2, CKivPoint(15, 0), 1e-9);
    // Still three: Cancel beeps only at the selection step, and stepping back from a later one is
    // silent.
    EXPECT_EQ(Beeps(), 3);
}

}  // namespace
