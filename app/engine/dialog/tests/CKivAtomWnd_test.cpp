#include "app/engine/dialog/CKivAtomWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/view/tests/KivViewTestKit.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"

namespace {

// Atoms the test owns, handed to the preview as its caller would.
struct Atoms {
    std::vector<std::unique_ptr<CKivAtom>> owned;
    CKivList<CKivAtom*> list;

    Atoms& Line(double x1, double y1, double x2, double y2) {
        return Add(std::make_unique<CKivLine>(CKivPoint(x1, y1), CKivPoint(x2, y2)));
    }
    Atoms& Circle(double x, double y, double r) {
        return Add(std::make_unique<CKivCircle>(CKivPoint(x, y), r));
    }
    Atoms& Arc(double x, double y, double r, double start, double end) {
        return Add(std::make_unique<CKivArc>(CKivCircle(CKivPoint(x, y), r),
                                             CKivAngle(start, 0), CKivAngle(end, 0)));
    }
    Atoms& Square(double size) {
        return Line(0, 0, size, 0).Line(size, 0, size, size).Line(size, size, 0, size).Line(
            0, size, 0, 0);
    }

private:
    Atoms& Add(std::unique_ptr<CKivAtom> atom) {
        list.AddTail(atom.get());
        owned.push_back(std::move(atom));
        return *this;
    }
};

int Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

TEST(CKivAtomWnd, FitsTheAtomsIntoTheClientLessTheMargin) {
    const struct {
        const char* name;
        void (*build)(Atoms&);
        int width, height;
        double factor;
        std::vector<std::string> figures;
    } cases[] = {
        // Box 100 x 50, centre (52, 27): the line spans the box on its centre line.
        {"horizontal line", [](Atoms& a) { a.Line(0, 5, 10, 5); }, 104, 54, 10.0,
         {"line 2,27 102,27", "pixel 102,27"}},
        {"vertical line", [](Atoms& a) { a.Line(7, 0, 7, 5); }, 104, 54, 10.0,
         {"line 52,52 52,2", "pixel 52,2"}},
        // Box 200 x 100: the height decides and the square sits in the middle of the width.
        {"square in a wide box", [](Atoms& a) { a.Square(10); }, 204, 104, 10.0,
         {"line 52,102 152,102", "pixel 152,102", "line 152,102 152,2", "pixel 152,2",
          "line 152,2 52,2", "pixel 52,2", "line 52,2 52,102", "pixel 52,102"}},
        // All on one point: the scale stays 1 and the point lands on the centre.
        {"one point", [](Atoms& a) { a.Line(3, 3, 3, 3).Circle(3, 3, 0); }, 104, 54, 1.0,
         {"line 52,27 52,27", "pixel 52,27", "arc 52,27,52,27 52,27 52,27"}},
        {"circle", [](Atoms& a) { a.Circle(100, 100, 5); }, 54, 54, 5.0,
         {"arc 2,2,52,52 52,27 52,27"}},
        // Counter-clockwise from 0 to 90 degrees: from right of the centre (2, 102) to above it.
        {"arc 0 to 90", [](Atoms& a) { a.Arc(0, 0, 10, 0, 90); }, 104, 104, 10.0,
         {"arc -98,2,102,202 102,102 2,2"}},
        // Too small for a box: everything collapses onto the centre rather than mirroring.
        {"client smaller than the margins", [](Atoms& a) { a.Line(0, 0, 10, 0); }, 3, 3, 0.0,
         {"line 1,1 1,1", "pixel 1,1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Atoms atoms;
        c.build(atoms);
        CKivAtomWnd wnd(-1);
        wnd.SetAtoms(&atoms.list);
        KivRecordingCanvas canvas;
        wnd.Paint(canvas, c.width, c.height);
        EXPECT_EQ(wnd.GetFactors().x, c.factor);
        EXPECT_EQ(wnd.GetFactors().y, c.factor);
        EXPECT_EQ(canvas.Figures(), c.figures);
    }
}

TEST(CKivAtomWnd, KeepsItsOwnClones) {
    CKivAtomWnd wnd(-1);
    {
        Atoms atoms;
        atoms.Line(0, 0, 10, 0).Circle(5, 5, 5);
        wnd.SetAtoms(&atoms.list);
    }  // the caller's atoms are gone; the preview still paints
    KivRecordingCanvas canvas;
    wnd.Paint(canvas, 104, 104);
    EXPECT_EQ(wnd.GetAtoms().GetCount(), 2);
    EXPECT_EQ(canvas.Figures().size(), 3u);
    EXPECT_EQ(wnd.GetBound(), CKivRect(CKivPoint(0, 0), CKivPoint(10, 10)));
}

TEST(CKivAtomWnd, AnEmptyListEmptiesThePreview) {
    CKivAtomWnd wnd(-1);
    Atoms atoms;
    atoms.Square(10);
    wnd.SetAtoms(&atoms.list);
    KivRecordingCanvas first;
    wnd.Paint(first, 104, 54);
    ASSERT_EQ(wnd.GetFactors().x, 5.0);

    const Atoms none;
    for (const CKivVoidList* empty : {static_cast<const CKivVoidList*>(&none.list),
                                      static_cast<const CKivVoidList*>(nullptr)}) {
        wnd.SetAtoms(&atoms.list);
        wnd.SetAtoms(empty);
        KivRecordingCanvas canvas;
        wnd.Paint(canvas, 104, 54);
        EXPECT_EQ(wnd.GetAtoms().GetCount(), 0);
        EXPECT_TRUE(wnd.GetBound().IsNull());
        EXPECT_TRUE(canvas.Figures().empty());
        EXPECT_EQ(wnd.GetFactors(), CKivPoint(1, 1));
    }
}

TEST(CKivAtomWnd, BoundStartsFromTheFirstAtomEvenAtTheOrigin) {
    // A point at the origin followed by a line elsewhere: both have to fit.
    CKivAtomWnd wnd(-1);
    Atoms atoms;
    atoms.Line(0, 0, 0, 0).Line(10, 10, 20, 10);
    wnd.SetAtoms(&atoms.list);
    EXPECT_EQ(wnd.GetBound(), CKivRect(CKivPoint(0, 0), CKivPoint(20, 10)));
}

TEST(CKivAtomWnd, BackgroundFillsTheWholeClientOrNothing) {
    const struct {
        int background;
        std::vector<std::string> calls;  // raster operations left out
    } cases[] = {
        {-1, {"pen solid 0 0", "brush ffffff"}},
        {0x00c0ff,
         {"pen solid 0 c0ff", "brush c0ff", "rect 0,0,104,54", "pen solid 0 0", "brush ffffff"}},
        {0, {"pen solid 0 0", "brush 0", "rect 0,0,104,54", "pen solid 0 0", "brush ffffff"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        CKivAtomWnd wnd(c.background);
        KivRecordingCanvas canvas;
        wnd.Paint(canvas, 104, 54);
        std::vector<std::string> calls;
        for (const std::string& call : canvas.calls)
            if (call.rfind("rop", 0) != 0) calls.push_back(call);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(CKivAtomWnd, CrossIsDrawnInExclusiveOrAndErasedByDrawingItAgain) {
    CKivAtomWnd wnd(-1);
    Atoms atoms;
    atoms.Square(10);  // 104 x 54: factor 5, the square spans x 27..77, y 2..52
    wnd.SetAtoms(&atoms.list);
    KivRecordingCanvas canvas;
    wnd.Paint(canvas, 104, 54);
    canvas.calls.clear();

    wnd.SetCross(canvas, CKivPoint(0, 10));  // (27, 2)
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"pen dot 0 ffffff", "rop 7",
                                                      "line 0,2 104,2", "line 27,0 27,54",
                                                      "rop 13", "pen solid 0 0"}));
    wnd.SetCross(canvas, CKivPoint(5.01, 4.9));  // (52.05, 27.5) rounds to (52, 28)
    EXPECT_TRUE(wnd.IsCrossShown());
    EXPECT_EQ(wnd.GetCross(), CKivPoint(5.01, 4.9));
    // Each line of the first cross twice (erased), those of the second once.
    const auto lines = canvas.Only("line");
    EXPECT_EQ(Count(lines, "line 0,2 104,2"), 2);
    EXPECT_EQ(Count(lines, "line 27,0 27,54"), 2);
    EXPECT_EQ(Count(lines, "line 0,28 104,28"), 1);
    EXPECT_EQ(Count(lines, "line 52,0 52,54"), 1);

    wnd.HideCross(canvas);
    EXPECT_FALSE(wnd.IsCrossShown());
    EXPECT_EQ(Count(canvas.Only("line"), "line 0,28 104,28"), 2);
    const std::size_t before = canvas.calls.size();
    wnd.HideCross(canvas);  // nothing shown: nothing drawn
    EXPECT_EQ(canvas.calls.size(), before);
}

TEST(CKivAtomWnd, RepaintDrawsAShownCrossAndNewAtomsDropIt) {
    CKivAtomWnd wnd(0xffffff);
    KivRecordingCanvas canvas;
    wnd.Paint(canvas, 104, 54);
    // Without atoms the scale is 1 about the centre (52, 27).
    wnd.SetCross(canvas, CKivPoint(10, 5));

    KivRecordingCanvas repaint;
    wnd.Paint(repaint, 104, 54);
    // On white the exclusive-or colour is white, which turns the background black.
    EXPECT_EQ(Count(repaint.calls, "pen dot 0 ffffff"), 1);
    EXPECT_EQ(repaint.Only("line"),
              (std::vector<std::string>{"line 0,22 104,22", "line 62,0 62,54"}));

    Atoms atoms;
    atoms.Line(0, 0, 1, 1);
    wnd.SetAtoms(&atoms.list);
    EXPECT_FALSE(wnd.IsCrossShown());
    KivRecordingCanvas after;
    wnd.Paint(after, 104, 54);
    EXPECT_TRUE(after.Only("rop 7").empty());
}

TEST(CKivAtomWnd, CrossColourShowsOnTheBackground) {
    const struct {
        int background;
        const char* pen;
    } cases[] = {{-1, "pen dot 0 ffffff"}, {0x808080, "pen dot 0 808080"},
                 {0, "pen dot 0 ffffff"}};  // black would combine to nothing
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        CKivAtomWnd wnd(c.background);
        KivRecordingCanvas canvas;
        wnd.SetCross(canvas, CKivPoint());
        EXPECT_EQ(canvas.calls.front(), c.pen);
    }
}

}  // namespace
