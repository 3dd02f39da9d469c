/*
 * Checks the LX_rubber_ calls, with which a plug-in draws temporary figures, against the lines
 * that reach a recording canvas. A call draws through the view pointer in the record, and on the
 * way drawing units become paper values and then pixels. Draw gathers what arrived, and LineOf
 * gives the expected text for a paper segment. With an exclusive-or pen a figure drawn a second
 * time disappears again, so the same input must lead to the same output.
 */
#include "app/engine/lx/KivLx.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivEngineTestKit.h"
#include "base/CKivEllipse.h"
#include "base/CKivOval.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"

namespace {

using Figures = std::vector<std::string>;

// A view with a recording canvas, set up as the engine sets it for Ex_Rubber: exclusive-or pen,
// the record naming the view and the drawing. The drawing is at 1/100 with its grid origin at
// paper (10, 20).
class KivLxRubberTest : public KivDocFixture {
protected:
    void SetUp() override {
        KivDocFixture::SetUp();
        doc_->Paper.Scale = CKivScale(1, 100);
        doc_->Grid.Origin = CKivPoint(10, 20);
        view = std::make_unique<KivEngineTestView>(*inst_, *doc_);
        view->state.OnDocumentUpdate();  // the whole paper in the window
        view->renderer.SetDrawMode(KIV_ROP_XOR);
        view->renderer.SetDrawPen(0, 0);
        // The record holds bare pointers to the renderer and the drawing, so it can be used only
        // while the fixture keeps both alive.
        rubber.view = &view->renderer;
        rubber.document = doc_.get();
    }
    // The view was built on references to the installation and the drawing, so it is destroyed
    // before the base fixture ends.
    void TearDown() override {
        view.reset();
        KivDocFixture::TearDown();
    }
    // What one call draws, pens and raster operations left out.
    Figures Draw(const std::function<void()>& call) {
        // Clearing first limits the result to this one call. Otherwise figures of earlier calls
        // would be returned again, and comparing two results would fail.
        view->canvas.calls.clear();
        call();
        return view->canvas.Figures();
    }
    // The canvas line of a paper segment.
    std::string LineOf(const CKivPoint& a, const CKivPoint& b) {
        // int cuts the pixel values and does not round them. This has to agree with the text the
        // canvas records, or a comparison could be off by one pixel.
        const CKivPoint p = view->PixelOf(a), q = view->PixelOf(b);
        return "line " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " " +
               std::to_string(int(q.x)) + "," + std::to_string(int(q.y));
    }

    std::unique_ptr<KivEngineTestView> view;
    RubberData rubber;
};

TEST_F(KivLxRubberTest, LineIsConvertedToPaperAndDrawnTheSameEveryTime) {
    CKivLine line({0, 0}, {1000, 500});  // paper (10, 20) to (20, 25)
    const Figures first = Draw([&] { LX_rubber_line(&rubber, &line); });
    EXPECT_EQ(first, Figures{LineOf({10, 20}, {20, 25})});
    // If a repeated call gave another figure, exclusive-or would leave traces on the screen in
    // place of restoring it. The pen mode must survive the call for the same reason.
    EXPECT_EQ(Draw([&] { LX_rubber_line(&rubber, &line); }), first);
    EXPECT_EQ(view->renderer.GetDrawMode(), KIV_ROP_XOR);
}

TEST_F(KivLxRubberTest, RectangleDrawsTheSameSidesWhicheverCornersComeFirst) {
    CKivRect given({0, 0}, {1000, 500});
    // The sides run from paper (10, 20) through (20, 20), (20, 25) and (10, 25) and back to the
    // start. The corners have to be put in order before drawing, so that the four ways to name
    // this rectangle give one and the same sequence.
    const Figures want{LineOf({10, 20}, {20, 20}), LineOf({20, 20}, {20, 25}),
                       LineOf({20, 25}, {10, 25}), LineOf({10, 25}, {10, 20})};
    const CKivPoint corners[][2] = {
        {{0, 0}, {1000, 500}}, {{1000, 500}, {0, 0}}, {{0, 500}, {1000, 0}}, {{1000, 0}, {0, 500}}};
    for (const auto& c : corners) {
        // Set the corners as a plug-in's record may hold them, unordered.
        given.p1 = c[0];
        given.p2 = c[1];
        EXPECT_EQ(Draw([&] { LX_rubber_rect(&rubber, &given); }), want);
    }
}

TEST_F(KivLxRubberTest, InfinityRunsAcrossTheViewAndCollapsesForEqualPoints) {
    CKivLine line({0, 0}, {100, 0});
    const Figures across = Draw([&] { LX_rubber_infinity(&rubber, &line); });
    ASSERT_EQ(across.size(), 1u);
    // The same two points drawn as a plain line end at paper x 10 and 11, so the two figures must
    // differ.
    const Figures segment = Draw([&] { LX_rubber_line(&rubber, &line); });
    EXPECT_NE(across, segment);
    // Both ends beyond the window's left and right edges, clipped to them.
    const CKivPoint left = view->PixelOf({10, 20});
    // rfind with position 0 tests for a prefix: the figure must begin in pixel column 0, at the
    // height of the line's own points.
    EXPECT_EQ(across[0].rfind("line 0," + std::to_string(int(left.y)) + " ", 0), 0u) << across[0];

    // Equal points give no direction to extend, so the call must draw just what LX_rubber_line
    // draws for them.
    CKivLine point({300, 300}, {300, 300});
    EXPECT_EQ(Draw([&] { LX_rubber_infinity(&rubber, &point); }),
              Draw([&] { LX_rubber_line(&rubber, &point); }));
}

TEST_F(KivLxRubberTest, OvalsWithBothRadiiNearZeroDrawNothing) {
    // flat has one radius of zero and one of 500 and still draws; nothing is drawn only when both
    // are near zero. tiny has a radius on each side of zero, so a small negative value has to
    // count as near zero too.
    CKivOval none({0, 0}, {0, 0}, CKivAngle()), flat({0, 0}, {0, 500}, CKivAngle());
    CKivOval tiny({0, 0}, {1e-9, -1e-9}, CKivAngle());
    EXPECT_TRUE(Draw([&] { LX_rubber_oval(&rubber, &none); }).empty());
    EXPECT_TRUE(Draw([&] { LX_rubber_oval(&rubber, &tiny); }).empty());
    EXPECT_FALSE(Draw([&] { LX_rubber_oval(&rubber, &flat); }).empty());
    // The elliptic arc carries its oval along and follows the same rule for the radii, whatever
    // its angles.
    CKivEllipse noneArc(none, CKivAngle(), CKivAngle(90.0, 0));
    CKivEllipse arc(CKivOval({0, 0}, {500, 200}, CKivAngle()), CKivAngle(), CKivAngle(90.0, 0));
    EXPECT_TRUE(Draw([&] { LX_rubber_ellipse(&rubber, &noneArc); }).empty());
    EXPECT_FALSE(Draw([&] { LX_rubber_ellipse(&rubber, &arc); }).empty());
}

TEST_F(KivLxRubberTest, LineArraysAndListsDrawEachLineInOrder) {
    CKivLine lines[] = {{{0, 0}, {1000, 0}}, {{0, 100}, {500, 100}}};
    // At 1/100 the y of 100 is one paper unit, 20 + 1 = 21, and the x of 500 is five, 10 + 5 = 15.
    const Figures want{LineOf({10, 20}, {20, 20}), LineOf({10, 21}, {15, 21})};
    EXPECT_EQ(Draw([&] { LX_rubber_lines(&rubber, lines, 2); }), want);
    // A count of zero or less means no lines. A negative one must not turn into a huge unsigned
    // count, which would run past the array.
    EXPECT_TRUE(Draw([&] { LX_rubber_lines(&rubber, lines, 0); }).empty());
    EXPECT_TRUE(Draw([&] { LX_rubber_lines(&rubber, lines, -3); }).empty());
    CKivVoidList list;
    list.AddTail(&lines[0]);
    list.AddTail(&lines[1]);
    EXPECT_EQ(Draw([&] { LX_rubber_line_list(&rubber, &list); }), want);
}

TEST_F(KivLxRubberTest, EveryShapeDrawsAndNothingIsDrawnOutsideExRubber) {
    CKivPoint at(100, 100), p1(0, 0), p2(500, 0), q(1000, 500);
    CKivLine line(p1, q);
    CKivCircle circle(at, 300);
    CKivArc arc(circle, CKivAngle(0.0, 0), CKivAngle(90.0, 0));
    CKivOval oval(at, CKivPoint(400, 200), CKivAngle(30.0, 0));
    CKivEllipse ellipse(oval, CKivAngle(0.0, 0), CKivAngle(200.0, 0));
    CKivRect rect(p1, q);
    CKivVoidList points;
    points.AddTail(&p1);
    points.AddTail(&at);
    points.AddTail(&q);
    CKivVoidList lines;
    lines.AddTail(&line);
    CKivAngle angle(45.0, 0);
    CKivSize size;
    CKivFont font;
    CKivStream text("12");
    // The lambdas capture by reference, so the changes to rubber.view in the loop below reach
    // them. With a captured copy of the record, the second half of each round would go on drawing.
    const struct {
        const char* name;
        std::function<void()> call;
    } shapes[] = {
        {"mark", [&] { LX_rubber_mark(&rubber, &at, 5); }},
        {"line", [&] { LX_rubber_line(&rubber, &line); }},
        {"infinity", [&] { LX_rubber_infinity(&rubber, &line); }},
        {"circle", [&] { LX_rubber_circle(&rubber, &circle); }},
        {"arc", [&] { LX_rubber_arc(&rubber, &arc); }},
        {"oval", [&] { LX_rubber_oval(&rubber, &oval); }},
        {"ellipse", [&] { LX_rubber_ellipse(&rubber, &ellipse); }},
        {"rect", [&] { LX_rubber_rect(&rubber, &rect); }},
        {"lines", [&] { LX_rubber_lines(&rubber, &line, 1); }},
        {"line list", [&] { LX_rubber_line_list(&rubber, &lines); }},
        {"spline", [&] { LX_rubber_spline(&rubber, &points); }},
        {"loop", [&] { LX_rubber_loop(&rubber, &points); }},
        {"size n",
         [&] { LX_rubber_size_n(&rubber, 1, &line, &q, &at, &size, &font, &text, 0); }},
        {"size c",
         [&] { LX_rubber_size_c(&rubber, 3, &circle, &angle, &at, &size, &font, &text, 0); }},
        {"size a",
         [&] { LX_rubber_size_a(&rubber, 5, &arc, &p1, &q, &at, &size, &font, &text, 0); }},
        {"leader",
         [&] { LX_rubber_leader(&rubber, &points, &angle, 0, &q, &size, &font, &text); }},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        // Set again in each round because the round before left it null. The first check proves
        // that the shape draws at all; without it, an empty result for the null view would mean
        // little.
        rubber.view = &view->renderer;
        EXPECT_FALSE(Draw(s.call).empty());
        // The null view alone tells a call that it may not draw. It has to return before it uses
        // the pointer, even though the record still names the drawing.
        rubber.view = nullptr;  // between Ex_Rubber calls
        EXPECT_TRUE(Draw(s.call).empty());
    }
    // The caller's points are copied, never moved or taken.
    EXPECT_EQ(points.GetCount(), 3);
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(q.y, 500);
}

}  // namespace
