/*
 * Runs a document's editing operations and reads the outcome back from its layer lists, redo list,
 * selection and views. Each test builds a small drawing, calls the document, then compares element
 * tags in list order, so a right set in the wrong order fails too. The view records the tag and
 * draw mode of what it is told to draw, and that record is cleared just before a step whose
 * drawing is checked. Picking and area selection also depend on the layers' search flags, and area
 * selection on the mode held in the settings.
 */
#include <gtest/gtest.h>

#include "app/engine/tests/KivDocFixture.h"
#include "base/KivArea.h"

namespace {

using Draws = std::vector<std::pair<std::string, int>>;
using Tags = std::vector<std::string>;

class CKivDocEditTest : public KivDocFixture {
protected:
    // Walks one layer's object list from head to tail, so the result shows display order as well
    // as content.
    Tags Shown(int layer) const {
        Tags tags;
        const CKivList<CKivObject*>* list = doc_->Layer.GetAt(layer)->GetObjectList();
        for (CKivNode* p = list->GetHeadPosition(); p != nullptr;)
            tags.push_back(list->GetNext(p)->GetTag().Str());
        return tags;
    }
    // Lists the redo list from head to tail with each step boundary as "|", which lets a test see
    // where one undone step ends and the next begins.
    Tags RedoTags() const {
        Tags tags;
        const CKivList<CKivObject*>& redo = doc_->GetRedo();
        for (CKivNode* p = redo.GetHeadPosition(); p != nullptr;) {
            CKivObject* o = redo.GetNext(p);
            tags.push_back(o->GetId() == OB_STEP ? "|" : o->GetTag().Str());
        }
        return tags;
    }
};

// The history is a | b c |. Undo moves records to the redo list from the newest back, so the first
// undo leaves "|", "c", "b" and the second appends "|", "a". Redo takes them from the tail: "a"
// and its boundary come back first, then "b" and "c" in their old order. Draw mode 2 goes with
// undo and 0 with redo.
TEST_F(CKivDocEditTest, UndoUndoRedoRedoWalksWholeStepsAndRedrawsThem) {
    Line({0, 0}, {10, 0}, "a");
    EndStep();
    Line({0, 5}, {10, 5}, "b");
    Line({0, 9}, {10, 9}, "c");
    EndStep();
    std::vector<int> hook;
    doc_->SetUndoHook([&](int after) { hook.push_back(after); });

    const struct {
        bool undo;
        Tags shown;
        Tags redo;
        Draws draws;
    } steps[] = {
        // Erased by the hooks as they go, then every record of the step once more.
        {true, {"a"}, {"|", "c", "b"}, {{"c", 2}, {"b", 2}, {"c", 2}, {"b", 2}}},
        {true, {}, {"|", "c", "b", "|", "a"}, {{"a", 2}, {"a", 2}}},
        {false, {"a"}, {"|", "c", "b"}, {{"a", 0}, {"a", 0}}},
        {false, {"a", "b", "c"}, {}, {{"b", 0}, {"c", 0}, {"b", 0}, {"c", 0}}},
    };
    for (const auto& s : steps) {
        view_->draws.clear();
        s.undo ? doc_->Undo() : doc_->Redo();
        EXPECT_EQ(Shown(0), s.shown);
        EXPECT_EQ(RedoTags(), s.redo);
        EXPECT_EQ(view_->draws, s.draws);
    }
    // Each command calls the hook twice, with 0 and then 1, so four commands give eight entries.
    EXPECT_EQ(hook, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(doc_->IsModified(), 1);  // undo and redo change the drawing

    // Nothing left to redo: nothing happens, not even the command seam.
    doc_->Redo();
    // The count still being 8 shows that an empty redo returns before it calls the hook.
    EXPECT_EQ(hook.size(), 8u);
}

// With no closing boundary the redo list holds "open" alone, without a "|". Undo must still stop
// at the boundary after "a", and redo must cope with a list that ends without one.
TEST_F(CKivDocEditTest, UndoOfAnUnclosedStepTakesItsElementOffDisplay) {
    Line({0, 0}, {10, 0}, "a");
    EndStep();
    Line({0, 5}, {10, 5}, "open");  // never closed by a boundary
    doc_->Undo();
    EXPECT_EQ(Shown(0), Tags{"a"});
    EXPECT_EQ(RedoTags(), Tags{"open"});
    doc_->Redo();
    EXPECT_EQ(Shown(0), (Tags{"a", "open"}));
}

TEST_F(CKivDocEditTest, UndoClearsTheSelectionAndHiddenViewsAreNotDrawnInto) {
    CKivObject* a = Line({0, 0}, {10, 0}, "a");
    EndStep();
    doc_->Select(a);
    // The view is hidden and its record emptied only after the selection is made, so anything
    // recorded later could come from the undo alone.
    view_->visible = 0;
    view_->draws.clear();
    doc_->Undo();
    EXPECT_EQ(doc_->GetSelectionList().GetCount(), 0);
    EXPECT_TRUE(view_->draws.empty());
}

// A group never enters the selection itself: selecting or deselecting it acts on its members, and
// "s" stays when the group is taken out.
TEST_F(CKivDocEditTest, SelectionTakesGroupsMemberByMember) {
    CKivList<CKivObject*> members;
    members.AddTail(Line({0, 0}, {1, 0}, "m1", 0, false));
    members.AddTail(Line({0, 1}, {1, 1}, "m2", 0, false));
    members.AddTail(Line({0, 2}, {1, 2}, "m3", 0, false));
    CKivObject* group = Group(members, "g");
    CKivObject* single = Line({5, 5}, {6, 6}, "s", 1);

    doc_->Select(group);
    EXPECT_EQ(TagsOf(doc_->GetSelectionList()), (Tags{"m1", "m2", "m3"}));
    doc_->Select(single);
    doc_->Deselect(group);
    EXPECT_EQ(TagsOf(doc_->GetSelectionList()), Tags{"s"});
    doc_->Deselect(group);  // not selected: nothing to remove
    EXPECT_EQ(doc_->GetSelectionList().GetCount(), 1);

    // SelectAll does not look at what is selected already.
    doc_->SelectAll();
    // The "s" selected earlier stays at the head, then SelectAll appends layer 0's three members
    // and layer 1's "s", so "s" stands in the list twice and the count is 5.
    EXPECT_EQ(TagsOf(doc_->GetSelectionList()), (Tags{"s", "m1", "m2", "m3", "s"}));
    CKivList<CKivObject*> out;
    doc_->GetSelection(out);
    EXPECT_EQ(out.GetCount(), 5);
    view_->draws.clear();
    doc_->ClearSelection();
    EXPECT_EQ(doc_->GetSelectionList().GetCount(), 0);
    // Clearing draws once for each entry, not for each element: the doubled "s" is drawn twice.
    EXPECT_EQ(view_->draws.size(), 5u);
    EXPECT_EQ(view_->draws.front(), (std::pair<std::string, int>{"s", 0}));
}

// At (5, 0) three lines lie at distance 1. An equal distance does not replace the one found first,
// so layer 0 wins over the earlier drawn line of layer 1, and "L0 y-1" over "L0 y1". At (5, 2.5)
// the line at height 3 is 0.5 away; with layer 2 off, the lines at height 1 remain, 1.5 away.
TEST_F(CKivDocEditTest, PickTakesTheFirstStrictlyNearerOnASearchableLayer) {
    // The pick radius is 2; tags give layer and height.
    Line({0, 1}, {10, 1}, "L1 y1", 1);
    Line({0, -1}, {10, -1}, "L0 y-1");
    Line({0, 1}, {10, 1}, "L0 y1");
    Line({0, 3}, {10, 3}, "L2 y3", 2);
    const CKivNarrow all;
    const struct {
        CKivPoint at;
        int unsearched;  // layer whose search flag is off, or -1
        const char* picked;
    } cases[] = {
        {{5, 0}, -1, "L0 y-1"},  // three at 1: the first in layer and list order
        {{5, 0}, 0, "L1 y1"},
        {{5, 2.5}, -1, "L2 y3"},
        {{5, 2.5}, 2, "L0 y1"},
        {{5, 20}, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKivStream(c.at).Str());
        // Sets all three flags anew, so a layer switched off by one case is searchable again in
        // the next.
        for (int l = 0; l < 3; ++l) SetSearch(l, l == c.unsearched ? 0 : 1);
        const CKivObject* picked = doc_->PickObject(view_->state, c.at, all);
        if (c.picked == nullptr) {
            EXPECT_EQ(picked, nullptr);
        } else {
            ASSERT_NE(picked, nullptr);
            EXPECT_EQ(picked->GetTag().Str(), c.picked);
        }
    }
}

// The radius is an open bound: from (5, 0) the line is 2 away and missed, from (5, 0.001) it is
// 1.999 away and found.
TEST_F(CKivDocEditTest, AnElementExactlyAtThePickRadiusIsNotPicked) {
    Line({0, 2}, {10, 2}, "a");
    EXPECT_EQ(doc_->PickObject(view_->state, {5, 0}, CKivNarrow()), nullptr);
    EXPECT_NE(doc_->PickObject(view_->state, {5, 0.001}, CKivNarrow()), nullptr);
    // The filter applies.
    EXPECT_EQ(doc_->PickObject(view_->state, {5, 1}, CKivNarrow(NARROW_TYPE, OB_CIRCLE)), nullptr);
}

// The mask's bits add up, and the result keeps list order. "unsearched" lies within the area too,
// but its layer's search flag is off, so no mask finds it.
TEST_F(CKivDocEditTest, AreaSelectionKeepsTheElementsTheAreaMaskAsksFor) {
    Line({1, 1}, {2, 2}, "inside");
    Line({5, 5}, {20, 5}, "crossing");
    Line({30, 30}, {40, 40}, "outside");
    Line({2, 2}, {3, 3}, "unsearched", 1);
    SetSearch(1, 0);
    const CKivRect area({0, 0}, {10, 10});
    const struct {
        int mask;
        Tags found;
    } cases[] = {
        {AREA_INSIDE, {"inside"}},
        {AREA_CROSS, {"crossing"}},
        {AREA_OUTSIDE, {"outside"}},
        {AREA_INSIDE | AREA_CROSS, {"inside", "crossing"}},
        {AREA_INSIDE | AREA_OUTSIDE, {"inside", "outside"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        inst_->Mode.Area = c.mask;
        CKivList<CKivObject*> out;
        doc_->SelectInArea(view_->state, area, out, CKivNarrow());
        EXPECT_EQ(TagsOf(out), c.found);
    }
}

TEST_F(CKivDocEditTest, FansOutToEveryViewOfTheDocument) {
    KivRecordingView second(*inst_, *doc_);
    doc_->AddView(&second);
    doc_->AddView(&second);  // once only
    ASSERT_EQ(doc_->GetViews().size(), 2u);

    doc_->SetReferencePoint({3, 4});
    // Both views get the same four calls, the second pair in the reverse order of the first.
    const std::vector<std::string> marks{"mark", "guides", "guides", "mark"};
    EXPECT_EQ(view_->calls, marks);
    EXPECT_EQ(second.calls, marks);
    EXPECT_EQ(doc_->Grid.Reference, CKivPoint(3, 4));

    int bars = 0;
    doc_->SetLayerBarHook([&] { ++bars; });
    view_->calls.clear();
    doc_->UpdateLayers();
    doc_->DrawFeedback();
    // Two views are attached, yet the layer bar hook runs once: it belongs to the document, not to
    // each view.
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(view_->calls, (std::vector<std::string>{"displayers", "feedback"}));

    doc_->Paper.PaperSize = CKivPoint(420, 297);
    doc_->UpdateViewExtents();
    EXPECT_EQ(second.extent, CKivPoint(420, 297));
    // The document was given the address of a local, so the view is taken out before it goes out
    // of scope.
    doc_->RemoveView(&second);
    EXPECT_EQ(doc_->GetViews().size(), 1u);
}

// With flag 2 the ratio is a percentage: 50 gives 0.5.
TEST_F(CKivDocEditTest, PrintScaleOfARatioIsItsHundredth) {
    doc_->Print.PrintMagFlag = 2;
    doc_->Print.PrintRatio = 50.0;
    EXPECT_DOUBLE_EQ(doc_->GetPrintScale(), 0.5);
}

}  // namespace
