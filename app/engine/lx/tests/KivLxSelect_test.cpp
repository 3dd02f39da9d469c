/*
 * Checks how a plug-in reads and changes a drawing's selection, and that calls with a refused
 * drawing do nothing. Tests make elements in paper units, select them, call the LX_select_
 * functions and compare tags, coordinates or the draws noted by the view. LX_select_get_list gives
 * the drawing's own elements, LX_select_get_list2 gives copies that the caller has to delete.
 * Group members are selected one by one, so these calls have to find the way from a member to its
 * top group and from a group to its members.
 */
#include "app/engine/lx/KivLx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/tests/KivLxFixture.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObOle.h"
#include "platform/Beep.h"

namespace {

using Draws = std::vector<std::pair<std::string, int>>;

// The fixture's drawing open in an application, at scale 1/100 with its grid origin at paper
// (10, 20): drawing point (x, y) is paper (10 + x / 100, 20 + y / 100).
class KivLxSelectTest : public KivLxFixture {
protected:
    void SetUp() override {
        KivLxFixture::SetUp();
        doc_->Paper.Scale = CKivScale(1, 100);
        doc_->Grid.Origin = CKivPoint(10, 20);
    }
    std::vector<std::string> Selected() const { return TagsOf(doc_->GetSelectionList()); }
    // Reads the tags and removes nothing, so it serves for the drawing's own elements as well as
    // for copies.
    static std::vector<std::string> TagsOfVoid(const CKivVoidList& list) {
        std::vector<std::string> tags;
        for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
            tags.push_back(static_cast<CKivObject*>(list.GetNext(p))->GetTag().Str());
        return tags;
    }
    // Meant for the copies from LX_select_get_list2. Entries from LX_select_get_list still belong
    // to the drawing and must not come here.
    static void DeleteAll(CKivVoidList& list) {
        while (list.GetCount() > 0) delete static_cast<CKivObject*>(list.RemoveHead());
    }

};

TEST_F(KivLxSelectTest, ListGivesEachTopGroupOnceWhateverTheOutListHeld) {
    CKivObLine* a = Line({0, 0}, {1, 0}, "a", 0, false);
    CKivObLine* b = Line({0, 1}, {1, 1}, "b", 0, false);
    CKivList<CKivObject*> inner;
    inner.AddTail(a);
    inner.AddTail(b);
    // Two levels are built: a and b in g1, then g1 and c in g2. A call that climbed only one level
    // would answer g1 in place of g2.
    auto* g1 = new CKivObCompose(inst_.get(), doc_.get());
    g1->Set(inner, "g1");
    doc_->HistoryAdd(g1);
    CKivList<CKivObject*> outer;
    outer.AddTail(g1);
    outer.AddTail(Line({5, 5}, {6, 6}, "c", 0, false));
    Group(outer, "g2");
    CKivObLine* loose = Line({9, 9}, {8, 8}, "loose");
    doc_->Select(b);
    doc_->Select(loose);
    doc_->Select(a);

    CKivVoidList out;
    out.AddTail(loose);  // the caller's own entry counts as held
    // b leads up to g2, which is appended; loose is in the list already; a leads to g2 again.
    // Three selected elements therefore add a single entry, and the repeated call further down
    // adds none.
    LX_select_get_list(doc_.get(), &out);
    EXPECT_EQ(TagsOfVoid(out), (std::vector<std::string>{"loose", "g2"}));
    LX_select_get_list(doc_.get(), &out);
    EXPECT_EQ(out.GetCount(), 2);
}

TEST_F(KivLxSelectTest, List2GivesMovedCopiesOutsideTheDrawing) {
    CKivObLine* line = Line({10, 20}, {11, 20}, "line");
    CKivObCircle* circle = Circle({15, 25}, 2, "circle");
    // Selected in the opposite order to their creation, so the result shows that the copies follow
    // the selection and not the history.
    doc_->Select(circle);
    doc_->Select(line);
    const int history = doc_->HistoryCount();

    CKivVoidList out;
    LX_select_get_list2(doc_.get(), &out, CKivPoint(100, -200));  // paper (1, -2)
    ASSERT_EQ(TagsOfVoid(out), (std::vector<std::string>{"circle", "line"}));
    const auto* copy = static_cast<CKivObLine*>(out.GetTail());
    EXPECT_NE(copy, line);
    // The shift is a distance, so it is scaled but the origin is left out: 10 + 1 = 11 and 20 - 2
    // = 18. Converted like a point it would be paper (11, 18) and move the line's start to (21,
    // 38).
    EXPECT_EQ(copy->GetLine().p1.x, 11);
    EXPECT_EQ(copy->GetLine().p1.y, 18);
    EXPECT_EQ(line->GetLine().p1.x, 10);  // the drawing stays as it was
    EXPECT_EQ(doc_->HistoryCount(), history);
    EXPECT_EQ(doc_->IsModified(), 0);
    DeleteAll(out);
}

TEST_F(KivLxSelectTest, List2GivesAnOleCopyAnItemOfItsOwn) {
    auto* ole = new CKivObOle(inst_.get(), doc_.get());
    ole->Set(CKivRect({0, 0}, {10, 10}), 0, "ole");
    CKivOleItem* item = doc_->AddOleItem(
        std::make_unique<CKivOleItem>(doc_.get(), CKivStream("a.png"), "image/png", "bytes"));
    ole->SetItemId(item->GetItemId());
    Show(ole);
    doc_->Select(ole);

    CKivVoidList out;
    LX_select_get_list2(doc_.get(), &out, CKivPoint());
    ASSERT_EQ(out.GetCount(), 1);
    const auto* copy = static_cast<CKivObOle*>(out.GetHead());
    // The copy brings a second item with the same name and bytes under a new id, so the two
    // elements do not share one. The drawing keeps that item, although the copied element itself
    // is not part of the drawing.
    ASSERT_EQ(doc_->GetOleItems().size(), 2u);
    EXPECT_NE(copy->GetItemId(), 0u);
    EXPECT_NE(copy->GetItemId(), item->GetItemId());
    const CKivOleItem* own = doc_->FindOleItem(copy->GetItemId());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetData(), "bytes");
    EXPECT_EQ(own->GetName(), "a.png");
    // Copying must not bind the original to the new item.
    EXPECT_EQ(ole->GetItemId(), item->GetItemId());
    EXPECT_EQ(ole->GetOleItem(), item);
    DeleteAll(out);
}

TEST_F(KivLxSelectTest, SetAndResetSelectElementsGroupsOrEverything) {
    CKivObLine* a = Line({0, 0}, {1, 0}, "a", 0, false);
    CKivObLine* b = Line({0, 1}, {1, 1}, "b", 0, false);
    CKivList<CKivObject*> members;
    members.AddTail(a);
    members.AddTail(b);
    CKivObCompose* group = Group(members, "g");
    CKivObText* text = Text({5, 5}, "t");

    // A group stands for its members: a and b are selected and drawn, and the group itself does
    // not appear in the selection.
    LX_select_set(doc_.get(), group);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(view_->draws, (Draws{{"a", 1}, {"b", 1}}));
    LX_select_reset(doc_.get(), a);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"b"}));

    view_->draws.clear();
    // Null as the element means everything, here whatever is still selected. Only b is drawn
    // again, since a was taken out before.
    LX_select_reset(doc_.get(), nullptr);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(view_->draws, (Draws{{"b", 0}}));  // drawn again in its layer's colour

    LX_select_set(doc_.get(), nullptr);
    // Three and not four: a, b and the text are selected, while the group object is not counted.
    EXPECT_EQ(Selected().size(), 3u);
    EXPECT_NE(doc_->GetSelectionList().FindData(text), nullptr);

    // An element of another drawing is no element of this one.
    doc_->ClearSelection();
    CKivDoc other(*inst_);
    // The application gets the address of a drawing on the stack, so RemoveDocument must come
    // before the end of the test, or the application would keep a dead pointer.
    app_->AddDocument(&other);
    auto* stranger = new CKivObLine(inst_.get(), &other);
    stranger->Set(CKivLine({0, 0}, {1, 1}), 0, CKivArrow(), 0, "stranger");
    other.HistoryAdd(stranger);
    LX_select_set(doc_.get(), stranger);
    EXPECT_TRUE(Selected().empty());
    app_->RemoveDocument(&other);
}

TEST_F(KivLxSelectTest, BoundIsTheUnionOfTheSelectionInDrawingUnits) {
    CKivRect out;
    LX_select_get_bound(doc_.get(), &out);  // nothing selected: the image of paper (0, 0)
    // Paper (0, 0) gives (0 - 10) x 100 = -1000 and (0 - 20) x 100 = -2000. Both corners are the
    // same, so the rectangle has no extent.
    EXPECT_DOUBLE_EQ(out.p1.x, -1000);
    EXPECT_DOUBLE_EQ(out.p1.y, -2000);
    EXPECT_DOUBLE_EQ(out.p2.x, -1000);
    EXPECT_DOUBLE_EQ(out.p2.y, -2000);

    doc_->Select(Line({11, 21}, {12, 22}, "a"));
    doc_->Select(Circle({13, 20}, 1, "c"));
    // On paper the line covers (11, 21) to (12, 22) and the circle (12, 19) to (14, 21), together
    // (11, 19) to (14, 22). Less the origin and times 100, that is (100, -100) to (400, 200).
    LX_select_get_bound(doc_.get(), &out);
    EXPECT_DOUBLE_EQ(out.p1.x, 100);
    EXPECT_DOUBLE_EQ(out.p1.y, -100);
    EXPECT_DOUBLE_EQ(out.p2.x, 400);
    EXPECT_DOUBLE_EQ(out.p2.y, 200);
}

TEST_F(KivLxSelectTest, RefusedHandleChangesNothing) {
    CKivObLine* line = Line({11, 21}, {12, 22}, "a");
    doc_->Select(line);
    // A closed drawing and a null pointer are refused alike. The list stays empty, bound keeps the
    // corner it was given, and no view of the open drawing is asked to repaint.
    for (CKivDoc* bad : {ClosedDocument(), static_cast<CKivDoc*>(nullptr)}) {
        CKivVoidList out;
        LX_select_get_list(bad, &out);
        LX_select_get_list2(bad, &out, CKivPoint());
        EXPECT_EQ(out.GetCount(), 0);
        CKivRect bound({1, 2}, {3, 4});
        LX_select_get_bound(bad, &bound);
        EXPECT_EQ(bound.p2.y, 4);
        LX_select_reset(bad, nullptr);
        LX_select_set(bad, nullptr);
        LX_update_view(bad);
    }
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(view_->calls.empty());
}

TEST_F(KivLxSelectTest, UpdateViewRepaintsEveryViewAndBeepSounds) {
    LX_update_view(doc_.get());
    EXPECT_EQ(view_->calls, (std::vector<std::string>{"invalidate"}));
    int beeps = 0;
    // The hook counts only beeps of type 0. It refers to the local counter, so the previous hook
    // is put back before that counter goes out of scope.
    auto previous = kiv::platform::SetBeepHook([&](unsigned type) { beeps += type == 0; });
    LX_beep();
    kiv::platform::SetBeepHook(std::move(previous));
    EXPECT_EQ(beeps, 1);
}

}  // namespace
