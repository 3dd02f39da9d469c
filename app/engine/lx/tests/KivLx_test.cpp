/*
 * Checks the LX_ functions that a plug-in calls with a document handle: getters, setters, the
 * layer table, dimension texts and the LX_dbset_ writers. A typical test sets fields of doc_
 * directly, makes an LX_ call, then compares the return value, the document and what the recording
 * view logged. The view keeps two logs, calls for view functions and draws for drawn objects. The
 * first fixture uses the three-layer drawing as it comes; the second adds layers for tests that
 * write objects. Written objects go into the document's history, where LX_dbset_count closes an
 * undo step, so the later tests depend on the order of writes, markers, undo and redo.
 */
#include "app/engine/lx/KivLx.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/engine/CKivAppCore.h"
#include "app/engine/tests/KivLxFixture.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivColor.h"
#include "base/CKivSize.h"
#include "model/elements/CKivObLoop.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObSizeA.h"
#include "model/elements/CKivObSizeC.h"
#include "model/elements/CKivObSizeN.h"
#include "model/elements/KivGroupDepthLimit.h"

namespace {

// A drawing of three layers, open in an application, with one recording view.
class KivLxTest : public KivLxFixture {
protected:
    std::vector<std::string> Calls() const { return view_->calls; }
};

TEST_F(KivLxTest, RefusedHandleGivesTheFailureValuesAndChangesNothing) {
    // Both values differ from what a refused call gives, so a function that fell back to the open
    // drawing would show: the layer would read 1 instead of -1, and the text "L=12" instead of
    // "12".
    doc_->Layer.WriteActive = 1;
    doc_->Size.SizeNormal = "L=";
    // The third handle is the address of a live object that is no CKivDoc. It has to be refused by
    // its pointer value, since reading document members through it would be undefined.
    for (CKivDoc* bad : {ClosedDocument(), static_cast<CKivDoc*>(nullptr),
                         reinterpret_cast<CKivDoc*>(&appHost_)}) {
        EXPECT_EQ(LX_get_layer(bad), -1);
        EXPECT_EQ(LX_get_layer_aux(bad), -1);
        EXPECT_EQ(LX_get_layer_size_flag(bad), 0);
        EXPECT_EQ(LX_get_size_position(bad), 0);
        EXPECT_EQ(LX_get_scale(bad), 0.0);
        EXPECT_EQ(LX_get_unit_scale(bad), 0.0);
        // Setters report failure as 0, which is also what a setter returns after storing 0, so the
        // return value alone does not tell the two apart.
        EXPECT_EQ(LX_set_layer(bad, 2), 0);
        EXPECT_EQ(LX_set_pattern(bad, 2), 0);
        EXPECT_EQ(LX_get_layer_count(bad), 0);
        EXPECT_EQ(LX_add_layer(bad, nullptr, nullptr, 0, 0), -1);
        // Getters that return a pointer give a default object on failure, not null, so a caller
        // may dereference the result unchecked. The writers further down do return null.
        const CKivFont* font = LX_get_text_font(bad);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->width, 2.0);
        EXPECT_EQ(font->height, 4.0);
        const CKivArrow* arrow = LX_get_arrow(bad);
        EXPECT_EQ(arrow->start, 0);
        EXPECT_EQ(arrow->end, 0);
        ASSERT_NE(LX_get_layer_name(bad, 0), nullptr);
        EXPECT_EQ(*LX_get_info_title(bad), "");
        CKivStream text("12");
        LX_get_size_head_normal(bad, &text);
        EXPECT_EQ(text, "12");
        CKivPoint size(1, 2);
        LX_set_paper_size(bad, &size);
        LX_set_scale(bad, 1, 50);
        CKivLine line(CKivPoint(0, 0), CKivPoint(1, 1));
        EXPECT_EQ(LX_dbset_line(bad, &line, 0), nullptr);
        EXPECT_EQ(LX_dbset_count(bad), nullptr);
    }
    // The open drawing must not have taken any of the refused calls: LX_set_layer would have left
    // 2 here, LX_add_layer a fourth layer and LX_set_scale a denominator of 50.
    EXPECT_EQ(doc_->Layer.WriteActive, 1);
    EXPECT_EQ(doc_->Layer.GetCount(), 3);
    EXPECT_EQ(doc_->Paper.Scale.GetDenominator(), 1u);
    EXPECT_EQ(doc_->HistoryCount(), 0);
    EXPECT_EQ(doc_->IsModified(), 0);
    EXPECT_TRUE(view_->draws.empty());
}

TEST_F(KivLxTest, StaticDefaultsComeBackUnchangedAfterAPlugInWroteThroughThem) {
    CKivDoc* closed = ClosedDocument();
    // The failure value is handed out through a writable pointer, so a caller can overwrite it.
    // The next refused call has to give 4.0 again and not the 9.0 left behind.
    LX_get_text_font(closed)->height = 9.0;
    *LX_get_layer_name(closed, -1) = "scribble";
    EXPECT_EQ(LX_get_text_font(closed)->height, 4.0);
    // The name was overwritten through a closed document but is read through the open one with a
    // bad index: both kinds of failure must give an empty name.
    EXPECT_EQ(*LX_get_layer_name(doc_.get(), -1), "");
}

TEST_F(KivLxTest, ScaleIsPaperMillimetresPerDrawingUnit) {
    // Unit 1 stands for 1000 mm, unit 0 for 1 mm. At 1:100 a length of one unit 1 is therefore
    // 1000 / 100 = 10 mm on paper, and one unit 0 is 0.01 mm.
    constexpr struct { int num, den, unit; double want, realMm; } kCases[] = {
        {1, 100, 0, 0.01, 1.0}, {1, 100, 1, 10.0, 1000.0}, {2, 1, 0, 2.0, 1.0},
    };
    for (auto c : kCases) {
        SCOPED_TRACE(c.den * 10 + c.unit);
        LX_set_scale(doc_.get(), c.num, c.den);
        doc_->Paper.Unit = c.unit;
        EXPECT_DOUBLE_EQ(LX_get_scale(doc_.get()), c.want);
        EXPECT_EQ(LX_get_unit_scale(doc_.get()), c.realMm);
    }
}

TEST_F(KivLxTest, ScaleTermsOfZeroOrBelowAreRefused) {
    // A valid scale goes in first, so that a refusal can be seen: 1 / 200 = 0.005 must survive
    // every bad pair. None of the pairs would give that value if it were stored.
    LX_set_scale(doc_.get(), 1, 200);
    constexpr struct { int num, den; } kBad[] = {{0, 100}, {1, 0}, {-1, 100}, {1, -5}};
    for (auto c : kBad) {
        LX_set_scale(doc_.get(), c.num, c.den);
        EXPECT_DOUBLE_EQ(doc_->Paper.Scale.GetDouble(), 0.005);
    }
}

TEST_F(KivLxTest, LayerIndexSettersTakeOnlyLayersOfTheTable) {
    using Setter = int (*)(CKivDoc*, int);
    using Getter = int (*)(CKivDoc*);
    const struct { Setter set; Getter get; } kSetters[] = {
        {LX_set_layer, LX_get_layer},
        {LX_set_layer_size, LX_get_layer_size},
        {LX_set_layer_aux, LX_get_layer_aux},
    };
    for (auto s : kSetters) {
        // Index 2 is the last of three layers and is stored first. A refused index then returns 0
        // while the getter still says 2, which shows that the 0 was not written.
        EXPECT_EQ(s.set(doc_.get(), 2), 2);
        EXPECT_EQ(s.get(doc_.get()), 2);
        // -1 and 3 lie just outside the valid range 0 to 2.
        for (int bad : {-1, 3, 1000}) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(s.set(doc_.get(), bad), 0);
            EXPECT_EQ(s.get(doc_.get()), 2);
        }
    }
}

TEST_F(KivLxTest, IntSettersStoreTheValueAsGiven) {
    // Unlike a layer index, a pattern number is not checked against any range: 77 is kept as it
    // is.
    EXPECT_EQ(LX_set_pattern(doc_.get(), 77), 77);
    EXPECT_EQ(LX_get_pattern(doc_.get()), 77);
    EXPECT_EQ(LX_set_layer_aux_flg(doc_.get(), 0), 0);
    EXPECT_EQ(LX_get_layer_aux_flag(doc_.get()), 0);
    EXPECT_EQ(LX_set_zero_figure(doc_.get(), 3), 3);
    EXPECT_EQ(doc_->Number.NumberFigure, 3);
    EXPECT_EQ(doc_->IsModified(), 0);  // setters write the field and nothing else
    EXPECT_TRUE(Calls().empty());
}

TEST_F(KivLxTest, PaperSizeRedrawsOnlyWhenItChanges) {
    doc_->Paper.PaperSize = CKivPoint(420, 297);
    // A difference of 1e-9 counts as the same size, so rounding noise from a caller causes no
    // redraw.
    CKivPoint same(420 + 1e-9, 297);
    LX_set_paper_size(doc_.get(), &same);
    EXPECT_TRUE(Calls().empty());
    CKivPoint a3portrait(297, 420);
    LX_set_paper_size(doc_.get(), &a3portrait);
    EXPECT_EQ(*LX_get_paper_size(doc_.get()), a3portrait);
    EXPECT_EQ(view_->extent, a3portrait);
    EXPECT_EQ(Calls(), std::vector<std::string>{"invalidate"});

    view_->calls.clear();
    LX_set_paper_orient(doc_.get(), 0);  // already portrait
    EXPECT_TRUE(Calls().empty());
    // 1 asks for landscape: the sides 297 x 420 are swapped to 420 x 297, and the change
    // invalidates the view once.
    LX_set_paper_orient(doc_.get(), 1);
    EXPECT_EQ(doc_->Paper.PaperSize, CKivPoint(420, 297));
    EXPECT_EQ(Calls(), std::vector<std::string>{"invalidate"});
}

TEST_F(KivLxTest, ReferencePointIsGivenInDrawingUnits) {
    doc_->Grid.Origin = CKivPoint(10, 10);
    LX_set_scale(doc_.get(), 1, 100);
    CKivPoint p(1000, 0);
    LX_set_reference_point(doc_.get(), &p);
    // The point is scaled before the grid origin is added: x is 1000 / 100 + 10 = 20, y is 0 + 10
    // = 10.
    EXPECT_EQ(doc_->Grid.Reference, CKivPoint(20, 10));
    // The second pair of calls mirrors the first, and the comparison fixes that order. Nothing
    // stands before them, so the scale change above made no recorded view call.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"mark", "guides", "guides", "mark"}));
}

TEST_F(KivLxTest, DimensionPrefixesGoBeforeAndTheAngleSuffixAfter) {
    doc_->Size.SizeNormal = "L=";
    doc_->Size.SizeRadius = "R";
    doc_->Size.SizeDiameter = "D";
    doc_->Size.SizeAngle = "deg";
    const struct { void (*fn)(CKivDoc*, CKivStream*); const char* want; } kCases[] = {
        {LX_get_size_head_normal, "L=12"}, {LX_get_size_head_radius, "R12"},
        {LX_get_size_head_diameter, "D12"}, {LX_get_size_tail_angle, "12deg"},
    };
    for (auto c : kCases) {
        // The functions edit the stream in place, so each case needs a new one; a shared text
        // would gather the prefixes of the earlier cases.
        CKivStream text("12");
        c.fn(doc_.get(), &text);
        EXPECT_EQ(text, c.want);
    }
}

TEST_F(KivLxTest, LayerTableReadsNamesAndGrowsByOne) {
    EXPECT_EQ(LX_get_layer_count(doc_.get()), 3);
    EXPECT_EQ(*LX_get_layer_name(doc_.get(), -1), "");
    EXPECT_EQ(*LX_get_layer_name(doc_.get(), 3), "");  // outside the table: no crash
    EXPECT_EQ(LX_get_layer_show(doc_.get(), 99), 0);
    EXPECT_EQ(LX_get_layer_search(doc_.get(), 1), 1);

    CKivStream name("walls");
    // An index equal to the count is the one position outside the table that is accepted: with
    // three layers, index 3 adds the fourth.
    LX_set_layer_name(doc_.get(), 3, &name);  // one past the table appends one
    EXPECT_EQ(LX_get_layer_count(doc_.get()), 4);
    EXPECT_EQ(*LX_get_layer_name(doc_.get(), 3), "walls");
    LX_set_layer_name(doc_.get(), 9, &name);  // further out: refused
    LX_set_layer_name(doc_.get(), -1, &name);
    EXPECT_EQ(LX_get_layer_count(doc_.get()), 4);

    int bars = 0;
    // The hook is set after the renaming calls, so the count of 1 below belongs to LX_add_layer
    // alone.
    doc_->SetLayerBarHook([&] { ++bars; });
    CKivStream roads("roads");
    CKivColor red(0xff0000ffu);
    // The result is the index of the new layer, equal to the count before the call. The last two
    // arguments are its width and its print flag.
    EXPECT_EQ(LX_add_layer(doc_.get(), &roads, &red, 3, 0), 4);
    EXPECT_EQ(*LX_get_layer_name(doc_.get(), 4), "roads");
    EXPECT_EQ(doc_->Layer.GetAt(4)->GetWidth(), 3);
    EXPECT_EQ(doc_->Layer.GetAt(4)->GetPrint(), 0);
    EXPECT_EQ(bars, 1);
}

}  // namespace

namespace {

class KivLxWriterTest : public KivLxTest {
protected:
    // The base SetUp has to run first, because it provides doc_ and view_. Five more layers make
    // room for the tests that write to layers 6 and 7.
    void SetUp() override {
        KivLxTest::SetUp();
        for (int i = 0; i < 5; ++i) doc_->Layer.Append();  // layers 0 to 7
        view_->state.UpdateDisplayers();
    }
    // Writes a vertical line at x, from y 0 to 10, and returns the document's object for it. The
    // CKivLine is a local that ends with this call, so the object cannot lean on it. The document
    // keeps the object; callers must not delete it.
    CKivObject* WriteLine(double x, int aux = 0) {
        CKivLine line(CKivPoint(x, 0), CKivPoint(x, 10));
        return LX_dbset_line(doc_.get(), &line, aux);
    }
};

TEST_F(KivLxWriterTest, LinesTakeTheCurrentOrTheAuxiliaryAttributes) {
    doc_->Layer.WriteActive = 2;
    doc_->Style.LinePattern = 1;
    doc_->Style.ArrowType = CKivArrow(1, 0);
    doc_->Layer.WriteAux = 6;
    doc_->Layer.WritePattern = 3;
    // The auxiliary flag switches the layer and the pattern together, from 2 and 1 to 6 and 3. The
    // arrow has no auxiliary setting and stays the same in both cases.
    constexpr struct { int aux, layer, pattern; } kCases[] = {{0, 2, 1}, {1, 6, 3}};
    for (auto c : kCases) {
        SCOPED_TRACE(c.aux);
        auto* e = static_cast<CKivObLine*>(WriteLine(0, c.aux));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetLayer(), c.layer);
        EXPECT_EQ(e->GetPattern(), c.pattern);
        EXPECT_EQ(e->GetArrow().start, 1);
        EXPECT_EQ(e->GetArrow().end, 0);
        EXPECT_EQ(e->GetTag(), "tagLine");
    }
    EXPECT_EQ(doc_->IsModified(), 1);
    using Draw = std::pair<std::string, int>;
    EXPECT_EQ(view_->draws, (std::vector<Draw>{{"tagLine", 0}, {"tagLine", 0}}));
}

TEST_F(KivLxWriterTest, AuxiliaryMarkKeepsTheCurrentPointKind) {
    doc_->Style.MarkType = 1;
    CKivPoint at(5, 5);
    auto* e = static_cast<CKivObMark*>(LX_dbset_mark(doc_.get(), &at, 1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetLayer(), doc_->Layer.WriteAux);
    EXPECT_EQ(e->GetType(), 1);
}

TEST_F(KivLxWriterTest, DimensionsLandOnTheDimensionLayerUnlessAuxiliary) {
    doc_->Layer.WriteActive = 1;
    doc_->Layer.WriteSize = 7;
    doc_->Layer.WriteAux = 6;
    // The auxiliary argument wins over the dimension layer flag: with both set the object goes to
    // layer 6, not 7. Without either it goes to the current layer 1.
    constexpr struct { int flag, aux, layer; } kCases[] = {{1, 0, 7}, {0, 0, 1}, {1, 1, 6}, {0, 1, 6}};
    for (auto c : kCases) {
        SCOPED_TRACE(c.flag * 10 + c.aux);
        doc_->Layer.WriteSizeFlag = c.flag;
        CKivLine measured(CKivPoint(0, 0), CKivPoint(10, 0));
        CKivPoint pass(0, 5), pos(5, 6);
        CKivStream text("10");
        CKivObject* e = LX_dbset_size_n(doc_.get(), 0, &measured, &pass, &pos, &text, 0, c.aux, 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetLayer(), c.layer);
        EXPECT_EQ(e->GetPattern(), 0);
    }
}

TEST_F(KivLxWriterTest, DimensionTextsTakeTheDocumentsPrefixesAndCentring) {
    doc_->Size.SizeRadius = "R";
    doc_->Size.SizeDiameter = "D";
    doc_->Size.SizeAngle = "deg";
    doc_->Size.SizeNormal = "L=";
    // The document's value is 1, yet cases that pass 0 expect 0: the position argument decides the
    // centring of the written object.
    doc_->Size.SizePosition = 1;
    CKivCircle circle(CKivPoint(0, 0), 5);
    CKivAngle dir;
    CKivPoint pos(1, 1), p1(5, 0), p2(0, 5);
    CKivArc arc;
    arc.circle = circle;
    // One text serves all cases, so the writers must put the prefix on a copy. If they changed the
    // caller's text, the second case would start from "R12.5".
    CKivStream text("12.5");
    // The kind selects the text within a writer: for circles 3 takes the radius prefix and 4 the
    // diameter prefix, for arcs 5 takes the angle suffix and 6 the normal prefix. Other kinds
    // here, or a prefix argument of 0, leave the text bare.
    constexpr struct { char writer; int kind, prefix, position; const char* want; } kCases[] = {
        {'c', 3, 1, 1, "R12.5"}, {'c', 4, 1, 0, "D12.5"}, {'c', 3, 0, 0, "12.5"},
        {'c', 5, 1, 0, "12.5"},  {'a', 5, 1, 0, "12.5deg"}, {'a', 6, 1, 1, "L=12.5"},
        {'a', 7, 1, 0, "12.5"},
    };
    for (auto c : kCases) {
        SCOPED_TRACE(c.want);
        CKivObject* e = c.writer == 'c'
            ? LX_dbset_size_c(doc_.get(), c.kind, &circle, &dir, &pos, &text, c.prefix, 0,
                              c.position)
            : LX_dbset_size_a(doc_.get(), c.kind, &arc, &p1, &p2, &pos, &text, c.prefix, 0,
                              c.position);
        ASSERT_NE(e, nullptr);
        const auto* size = dynamic_cast<const CKivObSize*>(e);
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->GetStr(), c.want);
        EXPECT_EQ(size->GetCenter(), c.position);
    }
}

TEST_F(KivLxWriterTest, GeometryIsScaledThenMovedByTheOrigin) {
    LX_set_scale(doc_.get(), 1, 100);
    doc_->Grid.Origin = CKivPoint(10, 20);
    CKivCircle circle(CKivPoint(1000, 500), 10);
    auto* e = static_cast<CKivObCircle*>(LX_dbset_circle(doc_.get(), &circle, 0));
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->GetCircle().radius, 0.1);
    // Scaling comes first: 1000 / 100 + 10 = 20 and 500 / 100 + 20 = 25. Moving first would give
    // 10.1 for x. The radius is scaled but not moved.
    EXPECT_EQ(e->GetCircle().centre, CKivPoint(20, 25));
    EXPECT_EQ(circle.centre, CKivPoint(1000, 500));  // the caller's object stays as it was
}

TEST_F(KivLxWriterTest, ListWritersCopyTheCallersPoints) {
    LX_set_scale(doc_.get(), 1, 2);
    CKivPoint a(0, 0), b(10, 0), c(10, 10);
    CKivList<CKivPoint*> points;
    // The list holds pointers to locals of this test. The fill has to keep points of its own,
    // which is why its last point can be (5, 5) while c stays (10, 10).
    points.AddTail(&a);
    points.AddTail(&b);
    points.AddTail(&c);
    auto* fill = LX_dbset_fill(doc_.get(), &points, 0);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetTag(), "tagFill");
    const auto& kept = static_cast<CKivObLoop*>(fill)->GetSpline().GetList();
    ASSERT_EQ(kept.GetCount(), 3);
    EXPECT_EQ(*kept.GetTail(), CKivPoint(5, 5));
    EXPECT_EQ(points.GetCount(), 3);
    EXPECT_EQ(c, CKivPoint(10, 10));
    CKivList<CKivPoint*> none;
    EXPECT_NE(LX_dbset_spline(doc_.get(), &none, 0), nullptr);  // degenerate, written as given
}

TEST_F(KivLxWriterTest, OneMarkerMakesTwoLinesOneUndoStep) {
    WriteLine(0);
    EXPECT_NE(LX_dbset_count(doc_.get()), nullptr);
    WriteLine(1);
    WriteLine(2);
    CKivObject* marker = LX_dbset_count(doc_.get());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetId(), OB_STEP);
    // Three lines and two markers have been written; markers are in the history but do not count
    // as displayed.
    EXPECT_EQ(doc_->DisplayCount(), 3);

    doc_->Undo();
    EXPECT_EQ(doc_->DisplayCount(), 1);
    EXPECT_EQ(doc_->HistoryCount(), 2);  // the first line and its marker

    WriteLine(3);  // a write after an undo: nothing left to redo
    EXPECT_EQ(doc_->UndoCount(), 0);
}

// Closing a step with nothing written since the last one adds no boundary: no undo that would
// change nothing but the modified flag, and what waits to be redone stays.
TEST_F(KivLxWriterTest, AStepThatClosesNothingAddsNoBoundary) {
    // Even with nothing to close the call returns a step object, so a null result still means a
    // refused handle. That object is not in the history, and a group refuses it as a member.
    CKivObject* none = LX_dbset_count(doc_.get());  // a drawing without history
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetId(), OB_STEP);
    EXPECT_EQ(doc_->HistoryCount(), 0);
    EXPECT_EQ(doc_->IsModified(), 0);
    CKivList<CKivObject*> members;
    members.AddTail(none);
    EXPECT_EQ(LX_dbset_compose(doc_.get(), &members), nullptr);

    WriteLine(0);
    CKivObject* first = LX_dbset_count(doc_.get());
    WriteLine(1);
    LX_dbset_count(doc_.get());
    doc_->Undo();
    doc_->SetModifiedFlag(0);  // as after a save
    // After the undo the history ends with the first marker, so the call hands that one back and
    // adds none.
    EXPECT_EQ(LX_dbset_count(doc_.get()), first);
    EXPECT_EQ(LX_dbset_count(doc_.get()), first);
    EXPECT_EQ(doc_->HistoryCount(), 2);
    EXPECT_EQ(doc_->IsModified(), 0);
    // The second line comes back, so the repeated step calls did not discard the redo, as a real
    // write would have done.
    doc_->Redo();
    EXPECT_EQ(doc_->DisplayCount(), 2);
    doc_->Undo();
    doc_->Undo();  // one undo takes the first step back whole
    EXPECT_EQ(doc_->DisplayCount(), 0);
    EXPECT_EQ(doc_->HistoryCount(), 0);
}

TEST_F(KivLxWriterTest, GroupIsNotDrawnAndGoesBackWithItsMembers) {
    CKivObject* a = WriteLine(0);
    CKivObject* b = WriteLine(1);
    view_->draws.clear();
    CKivList<CKivObject*> members;
    members.AddTail(a);
    members.AddTail(b);
    CKivObject* group = LX_dbset_compose(doc_.get(), &members);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLayer(), -1);
    EXPECT_EQ(a->GetOwner(), group);
    EXPECT_TRUE(view_->draws.empty());
    EXPECT_EQ(doc_->DisplayCount(), 2);
    // Closes one step over both lines and the group, so that the single undo below empties the
    // history.
    LX_dbset_count(doc_.get());

    doc_->Undo();
    EXPECT_EQ(doc_->DisplayCount(), 0);
    EXPECT_EQ(doc_->HistoryCount(), 0);
}

TEST_F(KivLxWriterTest, GroupRefusesNestingDeeperThanTheDrawingFilesAllow) {
    CKivObject* top = WriteLine(0);
    // Each round wraps the previous group in a new one, so depth counts the nested groups. The
    // limit itself is still allowed; the attempt after the loop is one level too deep.
    for (int depth = 1; depth <= KivGroupDepthLimit::kMaxDepth; ++depth) {
        CKivList<CKivObject*> members;
        members.AddTail(top);
        top = LX_dbset_compose(doc_.get(), &members);
        ASSERT_NE(top, nullptr) << depth;
    }
    CKivList<CKivObject*> members;
    members.AddTail(top);
    EXPECT_EQ(LX_dbset_compose(doc_.get(), &members), nullptr);
}

TEST_F(KivLxWriterTest, GroupRefusesMembersItCannotOwn) {
    CKivObject* free = WriteLine(0);
    CKivObject* grouped = WriteLine(1);
    CKivList<CKivObject*> first;
    first.AddTail(grouped);
    ASSERT_NE(LX_dbset_compose(doc_.get(), &first), nullptr);
    CKivObject* marker = LX_dbset_count(doc_.get());
    CKivObject* deleted = WriteLine(2);
    deleted->SetDelete(marker);  // as an erase records it

    auto other = std::make_unique<CKivDoc>(*inst_);
    CKivLine line(CKivPoint(0, 0), CKivPoint(1, 0));
    CKivObject* foreign = LX_dbset_line(other.get(), &line, 0);
    ASSERT_NE(foreign, nullptr);

    // Taken after the setup, whose lines, group and marker have already grown the history. A
    // refused group must add nothing to it.
    const int history = doc_->HistoryCount();
    // Where a good member is mixed with a bad one, the good one stands first. All members
    // therefore have to be checked before any gets its owner, or free would be left belonging to a
    // group that was not made.
    const struct { const char* why; std::vector<CKivObject*> members; } kCases[] = {
        {"in a group", {free, grouped}},
        {"twice", {free, free}},
        {"a step marker", {marker}},
        {"deleted", {free, deleted}},
        {"of another drawing", {foreign}},
        {"null", {nullptr}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        CKivList<CKivObject*> members;
        for (CKivObject* m : c.members) members.AddTail(m);
        EXPECT_EQ(LX_dbset_compose(doc_.get(), &members), nullptr);
        EXPECT_EQ(free->GetOwner(), nullptr);
    }
    EXPECT_EQ(LX_dbset_compose(doc_.get(), nullptr), nullptr);
    EXPECT_EQ(doc_->HistoryCount(), history);
}

}  // namespace
