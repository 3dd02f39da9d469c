#include "app/engine/view/CKivRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/engine/view/KivDisplayIndex.h"
#include "app/engine/view/tests/KivViewTestKit.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivAngle.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObLine.h"

namespace {

// One pixel per unit, unit (0, 0) at pixel (550, 550): see KivViewTest.
int Px(double x) { return static_cast<int>(550.0 + x + 0.5); }
int Py(double y) { return static_cast<int>(550.0 - y + 0.5); }
std::string Line(double x1, double y1, double x2, double y2) {
    return "line " + std::to_string(Px(x1)) + "," + std::to_string(Py(y1)) + " " +
           std::to_string(Px(x2)) + "," + std::to_string(Py(y2));
}

class CKivRendererTest : public KivViewTest {
protected:
    void SetUp() override {
        KivViewTest::SetUp();
        renderer = std::make_unique<CKivRenderer>(*view, *inst);
        renderer->AttachCanvas(&canvas);
        canvas.calls.clear();
    }
    void TearDown() override {
        renderer.reset();
        KivViewTest::TearDown();
    }
    void Pen(int pattern) {
        renderer->SetDrawColor(CKivColor(0u));
        renderer->SetDrawPen(pattern, 0);
    }
    // The figures of the elements drawn from their atoms, each with its own pen, in black.
    std::vector<std::string> AtomFigures(const std::vector<CKivObject*>& elements) {
        canvas.calls.clear();
        renderer->SetDrawColor(CKivColor(0u));
        for (const CKivObject* e : elements) {
            renderer->SetDrawPen(e->GetPattern(), 0);
            CKivList<CKivDrawAtom*> atoms;
            e->DrawAtomList(atoms);
            {
                KivDrawingUnits units(*view);
                for (CKivNode* p = atoms.GetHeadPosition(); p;)
                    renderer->DrawAtom(*atoms.GetNext(p));
            }
            while (atoms.GetCount() > 0) delete atoms.RemoveTail();
            renderer->RestorePen();
        }
        renderer->RestoreBrush();
        return canvas.Figures();
    }
    // Lines, circles and arcs of each pattern and line end, on layer 0 of the drawing, displayed.
    std::vector<CKivObject*> AddPlainElements(bool withOneAtTheEdge) {
        SetPatterns({{}, {4, 1}, {2, 2, 6, 2}});
        CKivConfig& drawing = document.drawing;
        drawing.Layer.Get(0);
        std::vector<CKivObject*> elements;
        const auto add = [&](CKivObject* e) {
            drawing.HistoryAdd(e);
            CKivList<CKivObject*> changed;
            drawing.DisplayAppend(e, changed);
            elements.push_back(e);
        };
        const struct {
            int pattern;
            int arrow;
        } styles[] = {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
        double y = -400.0;
        for (const auto& style : styles) {
            const CKivArrow arrow(style.arrow, style.arrow);
            auto* line = new CKivObLine(inst.get(), &drawing);
            line->Set(CKivLine(CKivPoint(-300, y), CKivPoint(200, y + 37)), style.pattern, arrow,
                      0, "");
            add(line);
            auto* circle = new CKivObCircle(inst.get(), &drawing);
            circle->Set(CKivCircle(CKivPoint(-100, y), 45.5), style.pattern, 0, "");
            add(circle);
            auto* arc = new CKivObArc(inst.get(), &drawing);
            arc->Set(CKivArc(CKivCircle(CKivPoint(150, y), 60), CKivAngle(20, 0),
                             CKivAngle(250, 0)),
                     style.pattern, arrow, 0, "");
            add(arc);
            if (withOneAtTheEdge) {
                // Partly outside the window: clipped on both roads.
                auto* edge = new CKivObCircle(inst.get(), &drawing);
                edge->Set(CKivCircle(CKivPoint(540, y), 30), style.pattern, 0, "");
                add(edge);
            }
            y += 130.0;
        }
        view->UpdateDisplayers();
        return elements;
    }

    KivRecordingCanvas canvas;
    std::unique_ptr<CKivRenderer> renderer;
};

TEST_F(CKivRendererTest, DashedLineStartsInTheMiddleOfItsFirstDash) {
    SetPatterns({{}, {4, 1}});
    Pen(1);
    renderer->DrawLine(CKivLine(CKivPoint(0, 0), CKivPoint(10, 0)));
    EXPECT_EQ(canvas.Only("line"), (std::vector<std::string>{
                                        Line(0, 0, 2, 0), Line(3, 0, 7, 0), Line(8, 0, 10, 0)}));
    // Each dash includes its end pixel.
    EXPECT_EQ(canvas.Only("pixel").size(), 3u);
}

TEST_F(CKivRendererTest, DashRhythmRunsOnAroundRectangleCorners) {
    SetPatterns({{}, {4, 1}});
    Pen(1);
    renderer->DrawRectOutline(CKivRect(CKivPoint(0, 0), CKivPoint(10, 5)));
    EXPECT_EQ(canvas.Only("line"),
              (std::vector<std::string>{
                  Line(0, 0, 0, 2), Line(0, 3, 0, 5),                     // up the left side
                  Line(0, 5, 2, 5), Line(3, 5, 7, 5), Line(8, 5, 10, 5),  // the 4-dash turns
                  Line(10, 5, 10, 3), Line(10, 2, 10, 0),
                  Line(10, 0, 8, 0), Line(7, 0, 3, 0), Line(2, 0, 0, 0)}));
    // A new pen starts the rhythm afresh.
    canvas.calls.clear();
    Pen(1);
    renderer->DrawLine(CKivLine(CKivPoint(0, 0), CKivPoint(3, 0)));
    EXPECT_EQ(canvas.Only("line"), (std::vector<std::string>{Line(0, 0, 2, 0)}));
}

// Patterns that cannot be walked, or need not be, draw the line whole, and always end.
TEST_F(CKivRendererTest, UnwalkablePatternsDrawSolid) {
    struct {
        const char* name;
        std::vector<std::vector<double>> patterns;
        int speed;
    } const cases[] = {
        {"one length", {{}, {4}}, 0},
        {"no lengths", {{}, {}}, 0},
        {"all zero", {{}, {0, 0}}, 0},
        {"a negative length", {{}, {4, -1}}, 0},
        {"no patterns installed", {}, 0},
        {"quick mode", {{}, {4, 1}}, 1},
        {"period below a pixel", {{}, {0.1, 0.1}}, 0},
        {"absurdly fine", {{}, {1e-300, 1e-300}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPatterns(c.patterns);
        inst->Mode.Speed = c.speed;
        canvas.calls.clear();
        Pen(1);
        renderer->DrawLine(CKivLine(CKivPoint(0, 0), CKivPoint(500, 0)));
        EXPECT_EQ(canvas.Only("line"), (std::vector<std::string>{Line(0, 0, 500, 0)}));
        const auto pens = canvas.Only("pen");
        EXPECT_EQ(std::count(pens.begin(), pens.end(), "pen dot 0 0"), c.speed);
    }
}

TEST_F(CKivRendererTest, PatternsLongerThanTenLengthsUseEveryLength) {
    SetPatterns({{}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1}});
    Pen(1);
    renderer->DrawLine(CKivLine(CKivPoint(0, 0), CKivPoint(15, 0)));
    const auto lines = canvas.Only("line");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], Line(9.5, 0, 12.5, 0));  // the eleventh length, a dash of 3
    EXPECT_EQ(lines[6], Line(13.5, 0, 14.5, 0));  // back to the first after the twelfth
}

TEST_F(CKivRendererTest, ShortLinesDrawTheirEndPixelOnly) {
    Pen(0);
    renderer->DrawLine(CKivLine(CKivPoint(1, 1), CKivPoint(1, 1)));
    EXPECT_TRUE(canvas.Figures().empty());
    renderer->DrawLine(CKivLine(CKivPoint(0, 0), CKivPoint(0.01, 0)));
    EXPECT_EQ(canvas.Figures(), (std::vector<std::string>{"pixel 550,550"}));
}

TEST_F(CKivRendererTest, HugeCoordinatesAreClippedBeforeTheyBecomePixels) {
    Pen(0);
    renderer->DrawLine(CKivLine(CKivPoint(-1e10, 5), CKivPoint(1e10, 5)));
    EXPECT_EQ(canvas.Only("line"), (std::vector<std::string>{"line 0,545 1100,545"}));

    canvas.calls.clear();
    CKivList<CKivPoint*> triangle;
    CKivPoint a(0, 0), b(1e10, 0), c(0, 1e10);
    triangle.AddTail(&a);
    triangle.AddTail(&b);
    triangle.AddTail(&c);
    renderer->DrawPolygon(triangle);
    ASSERT_EQ(canvas.Only("polygon").size(), 1u);
    // Cut just outside the window: every vertex within a few pixels of it.
    EXPECT_EQ(canvas.Only("polygon")[0], "polygon 550,550 1104,550 1104,-3 550,-3");
}

TEST_F(CKivRendererTest, ExclusiveOrSetsNoEndPixels) {
    for (int rop : {KIV_ROP_COPY, KIV_ROP_XOR}) {
        SCOPED_TRACE(rop);
        canvas.calls.clear();
        renderer->SetDrawMode(rop);
        Pen(0);
        renderer->DrawLine(CKivLine(CKivPoint(0, 0), CKivPoint(30, 20)));
        renderer->DrawMark(CKivPoint(10, 10), 0);
        renderer->DrawMark(CKivPoint(20, 10), 1);
        renderer->DrawArc(CKivArc(CKivCircle(CKivPoint(0, 0), 0.5), CKivAngle(0, 0),
                                  CKivAngle(90, 0)));  // a sliver: drawn as a step
        renderer->DrawArcPiece(CKivArc(CKivCircle(CKivPoint(0, 0), 40000), CKivAngle(0, 0),
                                       CKivAngle(10, 0)));  // drawn by segments
        EXPECT_GE(canvas.Only("line").size(), 6u);
        EXPECT_EQ(canvas.Only("pixel").empty(), rop == KIV_ROP_XOR);
    }
}

TEST_F(CKivRendererTest, MarksAreFixedPixelFigures) {
    Pen(0);
    renderer->DrawMark(CKivPoint(0, 0), 0);
    renderer->DrawMark(CKivPoint(0, 0), 1);
    renderer->DrawMark(CKivPoint(0, 0), 2);
    renderer->DrawMark(CKivPoint(0, 0), 3);
    renderer->DrawMark(CKivPoint(0, 0), 4);
    // A mark just outside the window draws nothing, though its strokes would reach in.
    renderer->DrawMark(CKivPoint(551, 0), 0);
    EXPECT_EQ(canvas.Figures(),
              (std::vector<std::string>{
                  "line 547,547 553,553", "pixel 553,553", "line 547,553 553,547", "pixel 553,547",
                  "line 550,547 550,553", "pixel 550,553", "line 547,550 553,550", "pixel 553,550",
                  "ellipse 547,547,554,554", "arc 548,548,553,553 553,550 553,550",
                  "arc 546,546,555,555 555,550 555,550"}));
}

TEST_F(CKivRendererTest, ArcsFallBackWhereTheDeviceCannotDrawThem) {
    Pen(0);
    struct {
        const char* name;
        CKivArc arc;
        bool deviceSucceeds;
        std::vector<std::string> arcs;  // the device arc calls
        bool segments;
    } const cases[] = {
        {"one device call", {CKivCircle({0, 0}, 100), CKivAngle(0, 0), CKivAngle(90, 0)}, true,
         {"arc 450,450,651,651 650,550 550,450"}, false},
        {"shorter than a degree",
         {CKivCircle({0, 0}, 20000), CKivAngle(-0.9, 0), CKivAngle(0, 0)}, true, {}, true},
        {"circle beyond 30000 pixels",
         {CKivCircle({0, 0}, 40000), CKivAngle(0, 0), CKivAngle(10, 0)}, true, {}, true},
        {"device refuses", {CKivCircle({0, 0}, 100), CKivAngle(0, 0), CKivAngle(90, 0)}, false,
         {"arc 450,450,651,651 650,550 550,450"}, true},
        {"narrower than two pixels",
         {CKivCircle({0, 0}, 100), CKivAngle(90, 0), CKivAngle(90.5, 0)}, true, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.calls.clear();
        canvas.arcSucceeds = c.deviceSucceeds;
        renderer->DrawArcPiece(c.arc);
        EXPECT_EQ(canvas.Only("arc"), c.arcs);
        EXPECT_EQ(!canvas.Only("line").empty(), c.segments);
    }
}

TEST_F(CKivRendererTest, CirclesAreClippedIntoVisibleArcs) {
    Pen(0);
    renderer->DrawCircle(CKivCircle(CKivPoint(0, 0), 100));
    EXPECT_EQ(canvas.Figures(), (std::vector<std::string>{"arc 450,450,651,651 650,550 650,550"}));
    canvas.calls.clear();
    // Half outside on the right: the left half only, counter-clockwise from the top.
    renderer->DrawCircle(CKivCircle(CKivPoint(550, 0), 100));
    EXPECT_EQ(canvas.Figures(),
              (std::vector<std::string>{"arc 1000,450,1201,651 1100,450 1100,650"}));
    canvas.calls.clear();
    renderer->DrawCircle(CKivCircle(CKivPoint(900, 0), 100));
    renderer->DrawArc(
        CKivArc(CKivCircle(CKivPoint(0, 0), 100), CKivAngle(30, 0), CKivAngle(30, 0)));
    EXPECT_TRUE(canvas.Figures().empty());
}

TEST_F(CKivRendererTest, DashedCircleWalksItsCircumference) {
    SetPatterns({{}, {100, 57.0796326794896}});  // two dashes and two gaps round r = 50
    Pen(1);
    renderer->DrawCircle(CKivCircle(CKivPoint(0, 0), 50));
    const auto arcs = canvas.Only("arc");
    ASSERT_EQ(arcs.size(), 3u);  // half a dash, a dash, and the other half closing the ring
    EXPECT_EQ(arcs[0], "arc 500,500,601,601 600,550 577,508");  // 0 to 57.3 degrees
}

TEST_F(CKivRendererTest, ArrowHeadsNeedAShaft) {
    Pen(0);
    const CKivArrow both(ARROW_OPEN, ARROW_FILLED);
    renderer->DrawArrowHeads(CKivLine(CKivPoint(5, 5), CKivPoint(5, 5)), both, CKivPoint(3, 1));
    EXPECT_TRUE(canvas.Figures().empty());
    renderer->DrawArrowHeads(CKivLine(CKivPoint(0, 0), CKivPoint(100, 0)), both, CKivPoint(30, 10));
    EXPECT_EQ(canvas.Only("line").size(), 2u);  // the open head at the start
    EXPECT_EQ(canvas.Only("polygon"),
              (std::vector<std::string>{"polygon 620,560 650,550 620,540"}));  // filled at the end
}

class CKivRendererDocumentTest : public CKivRendererTest {
protected:
    void SetUp() override {
        CKivRendererTest::SetUp();
        document.drawing.Layer.Get(2);
        for (int i = 0; i < 3; ++i)
            document.drawing.Layer.GetAt(i)->SetColor(CKivColor(0x10u * (i + 1)));
        // Layer 0 first on its list, then layer 1; one element far outside the window.
        Display(AddElement(1).Line(CKivLine(CKivPoint(0, 10), CKivPoint(10, 10))));
        Display(AddElement(0).Line(CKivLine(CKivPoint(0, 20), CKivPoint(10, 20))));
        Display(AddElement(0).Line(CKivLine(CKivPoint(5000, 0), CKivPoint(5010, 0))));
        selected = &AddElement(2).Line(CKivLine(CKivPoint(0, 30), CKivPoint(10, 30)));
        Display(*selected);
        document.selection.AddTail(selected);
        view->UpdateDisplayers();
    }
    // The colour of the brush in force at each figure, and the figure.
    std::vector<std::string> Painted() const {
        std::vector<std::string> out;
        std::string brush;
        for (const std::string& c : canvas.calls) {
            if (c.rfind("brush", 0) == 0) brush = c.substr(6);
            else if (c.rfind("line", 0) == 0) out.push_back(brush + " " + c);
        }
        return out;
    }
    KivAtomElement* selected = nullptr;
};

TEST_F(CKivRendererDocumentTest, DocumentDrawsLayerByLayerThenTheSelection) {
    view->GetDisplayers()[2].SetDisplay(0);  // hidden, yet its selected element shows
    const CKivRect clip = view->GetVisibleRect();
    renderer->DrawDocument(&clip);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"10 " + Line(0, 20, 10, 20),
                                                   "20 " + Line(0, 10, 10, 10),
                                                   "80ff " + Line(0, 30, 10, 30)}));
}

TEST_F(CKivRendererDocumentTest, PrintingInMonochromeDrawsLayersBlack) {
    document.drawing.Print.PrintMono = 1;
    renderer->DrawDocument(nullptr);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"0 " + Line(0, 20, 10, 20),
                                                   "0 " + Line(0, 10, 10, 10),
                                                   "0 " + Line(0, 30, 10, 30),
                                                   "80ff " + Line(0, 30, 10, 30)}));
}

TEST_F(CKivRendererDocumentTest, DamageBoxCoversTheElementsInkAndItsPen) {
    // The line (0, 30)-(10, 30) is pixels 550..560 of row 520; a pen of no width spills the
    // marks' and rounding's six pixels, a layer width of 4 four more.
    KivPixelBox box;
    ASSERT_TRUE(renderer->DamageBox(selected, box));
    EXPECT_EQ(box, (KivPixelBox{544, 514, 567, 527}));
    document.drawing.Layer.GetAt(2)->SetWidth(4);
    ASSERT_TRUE(renderer->DamageBox(selected, box));
    EXPECT_EQ(box, (KivPixelBox{540, 510, 571, 531}));
    // Line ends reach beyond the bound by their length and spread.
    CKivArrow ends(ARROW_FILLED, ARROW_NONE);
    CKivPoint size(30, 10);
    KivAtomElement& arrowed = AddElement(0).Line(CKivLine(CKivPoint(0, 0), CKivPoint(10, 0)));
    arrowed.Arrow(ends, size);
    ASSERT_TRUE(renderer->DamageBox(&arrowed, box));
    EXPECT_EQ(box.left, Px(-40) - 6);
    // Nothing of the window: no box.
    KivAtomElement& far = AddElement(0).Line(CKivLine(CKivPoint(5000, 0), CKivPoint(5010, 0)));
    EXPECT_FALSE(renderer->DamageBox(&far, box));
}

TEST_F(CKivRendererDocumentTest, PictureOfAPartDrawsOnlyWhatCanReachIt) {
    // A box around the selected line: the line of layer 0 ten units below is beyond a pen's
    // reach; the one of layer 1 twenty below as well.
    canvas.clip = {548, 518, 563, 523};
    renderer->RepaintPicture();
    const std::vector<std::string> painted = Painted();
    const auto has = [&](const std::string& figure) {
        return std::find(painted.begin(), painted.end(), figure) != painted.end();
    };
    EXPECT_TRUE(has("30 " + Line(0, 30, 10, 30)));
    EXPECT_TRUE(has("80ff " + Line(0, 30, 10, 30)));
    EXPECT_FALSE(has("10 " + Line(0, 20, 10, 20)));
    EXPECT_FALSE(has("20 " + Line(0, 10, 10, 10)));
    EXPECT_TRUE(canvas.Only("rop").empty());  // no marks or feedback in the picture
}

TEST_F(CKivRendererDocumentTest, RepaintComposesDeskPaperElementsAndMarks) {
    document.reference = CKivPoint(100, 0);
    renderer->Repaint();
    const auto& calls = canvas.calls;
    // Desk (cut to the window), shadow 5 pixels right and down, paper.
    EXPECT_EQ(canvas.Only("rect"), (std::vector<std::string>{"rect 0,0,1101,1101",
                                                             "rect 55,55,1056,1056",
                                                             "rect 50,50,1051,1051"}));
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    const auto paper = at("rect 50,50,1051,1051");
    const auto centre = at("line 550,547 550,553");
    const auto element = at(Line(0, 20, 10, 20));
    const auto xorOn = at("rop 7");
    const auto reference = at("line 647,547 653,553");
    EXPECT_LT(paper, centre);
    EXPECT_LT(centre, element);
    EXPECT_LT(element, xorOn);
    EXPECT_LT(xorOn, reference);
    EXPECT_EQ(calls.back(), "rop 13");
    // The axes in the Original colour, between the elements and the reference mark.
    const auto axes = at("brush ff0000");
    EXPECT_LT(element, axes);
    EXPECT_LT(axes, xorOn);
}

TEST_F(CKivRendererDocumentTest, PreviewShowsTheSheetWithoutMarksOrAxes) {
    document.sheet = CKivPoint(1000, 1000);
    document.printScale = 0.5;
    view->SetDisplayMode(KIV_DISPLAY_PREVIEW);
    renderer->Repaint();
    const auto has = [&](const std::string& call) {
        return std::find(canvas.calls.begin(), canvas.calls.end(), call) != canvas.calls.end();
    };
    // The elements at half size on a grey desk; no centre mark, axes or reference mark.
    EXPECT_TRUE(has(Line(0, 10, 5, 10)));
    EXPECT_TRUE(has("brush 808080"));
    EXPECT_FALSE(has("line 550,547 550,553"));
    EXPECT_FALSE(has("brush ff0000"));
    EXPECT_TRUE(canvas.Only("rop").empty());
}

}  // namespace

// Plain lines, circles and arcs are drawn straight from their shapes in a picture of the whole
// drawing; what reaches the device must be what drawing their atoms gives, dash walks included,
// whether patterns repeat from one element to the next or change, and with arrows.
TEST_F(CKivRendererTest, PlainElementsDrawAsTheirAtomsDo) {
    const std::vector<CKivObject*> elements = AddPlainElements(true);
    const CKivRect clip = view->GetVisibleRect();
    ASSERT_FALSE(KivDisplayIndex::TakesInAll(document.drawing, clip));
    renderer->DrawDocument(&clip);
    const std::vector<std::string> direct = canvas.Figures();
    EXPECT_EQ(direct, AtomFigures(elements));
    EXPECT_GT(direct.size(), elements.size());
}

// A repaint of the whole drawing remembers each element's class with the display order, and
// later repaints read only the element's shape: whatever changed in the elements since, without
// a change of the display list, is drawn as it stands.
TEST_F(CKivRendererTest, WholeRepaintsDrawTheElementsAsTheyStandNow) {
    const std::vector<CKivObject*> elements = AddPlainElements(false);
    const CKivRect clip = view->GetVisibleRect();
    ASSERT_TRUE(KivDisplayIndex::TakesInAll(document.drawing, clip));
    const std::vector<std::string> atoms = AtomFigures(elements);
    for (int pass = 0; pass < 2; ++pass) {  // walking the list, then from the order remembered
        canvas.calls.clear();
        renderer->DrawDocument(&clip);
        EXPECT_EQ(canvas.Figures(), atoms) << "pass " << pass;
    }
    // Moved, turned and mirrored in place: an arc's cached end points follow each change.
    for (CKivObject* e : elements) {
        e->Move(CKivPoint(7.25, -3.5));
        e->Roll(CKivPoint(0, 0), CKivAngle(3.0, 0));
        e->Mirror(CKivLine(CKivPoint(0, -500), CKivPoint(1, 500)));
    }
    ASSERT_TRUE(KivDisplayIndex::TakesInAll(document.drawing, clip));
    const std::vector<std::string> moved = AtomFigures(elements);
    EXPECT_NE(moved, atoms);
    canvas.calls.clear();
    renderer->DrawDocument(&clip);
    EXPECT_EQ(canvas.Figures(), moved);
    // One put on display since: learnt by the first repaint and kept in the order for the next.
    std::vector<CKivObject*> more = elements;
    auto* arc = new CKivObArc(inst.get(), &document.drawing);
    arc->Set(CKivArc(CKivCircle(CKivPoint(0, 0), 80), CKivAngle(10, 0), CKivAngle(100, 0)), 1,
             CKivArrow(0, 0), 0, "");
    document.drawing.HistoryAdd(arc);
    Display(*arc);
    more.push_back(arc);
    ASSERT_TRUE(KivDisplayIndex::TakesInAll(document.drawing, clip));
    const std::vector<std::string> added = AtomFigures(more);
    for (int pass = 0; pass < 2; ++pass) {
        canvas.calls.clear();
        renderer->DrawDocument(&clip);
        EXPECT_EQ(canvas.Figures(), added) << "pass " << pass;
        const auto* order = document.GetDisplayIndex().Remembered(document.drawing, 0);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->back().Object(), arc);
        EXPECT_EQ(order->back().Mark(), CKivRenderer::kPlainArc) << "pass " << pass;
    }
}
