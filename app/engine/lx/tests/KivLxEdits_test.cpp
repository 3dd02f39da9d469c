/*
 * Exercises the edits a plug-in makes to elements already in a drawing: move, roll, mirror,
 * magnify, delete, resolve, copy and retag. Each test builds a small drawing through the fixture,
 * calls the plug-in functions on it, and reads back the geometry, the history, the display count
 * and the draws the view noted down. In those draws, mode 2 is an erase and mode 0 a drawing.
 * Plug-in arguments are in drawing units while the elements hold paper coordinates, so most
 * expected numbers come from converting one to the other. Where a test undoes an edit, it first
 * closes the step with LX_dbset_count.
 */
#include "app/engine/lx/KivLx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/document/CKivOleItem.h"
#include "app/engine/tests/KivLxFixture.h"
#include "base/CKivAngle.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObOle.h"

namespace {

using Draws = std::vector<std::pair<std::string, int>>;

// The fixture's drawing at scale 1/2 with its grid origin at paper (10, 20): drawing point
// (x, y) is paper (10 + x / 2, 20 + y / 2).
class KivLxEditsTest : public KivLxFixture {
protected:
    // The base class has to run first, since it provides the drawing whose scale and origin are
    // set here.
    void SetUp() override {
        KivLxFixture::SetUp();
        doc_->Paper.Scale = CKivScale(1, 2);
        doc_->Grid.Origin = CKivPoint(10, 20);
    }
    // Two lines grouped, and a loose line; the history holds them as one closed step.
    void MakeGroup() {
        // Line takes paper coordinates as they are, without scale or origin, so the tests can
        // compare Start() directly with these numbers.
        a_ = Line({0, 0}, {10, 0}, "a", 0, false);
        b_ = Line({0, 5}, {10, 5}, "b", 0, false);
        CKivList<CKivObject*> members;
        members.AddTail(a_);
        members.AddTail(b_);
        group_ = Group(members, "g");
        loose_ = Line({20, 0}, {30, 0}, "loose");
        EndStep();
        // Forgets the draws caused by the setup, so that a test compares only those of the call it
        // makes.
        view_->draws.clear();
    }
    static void Fill(CKivList<CKivObject*>& list, const std::vector<CKivObject*>& elements) {
        for (CKivObject* e : elements) list.AddTail(e);
    }
    // The list holds untyped pointers and the cast is unchecked, so it must contain nothing but
    // elements.
    static std::vector<std::string> TagsOfVoid(const CKivVoidList& list) {
        std::vector<std::string> tags;
        for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
            tags.push_back(static_cast<CKivObject*>(list.GetNext(p))->GetTag().Str());
        return tags;
    }
    // Valid for line elements only: the cast does not check the kind, so a group must not be
    // passed. The point returned is in paper units.
    static CKivPoint Start(const CKivObject* line) {
        return static_cast<const CKivObLine*>(line)->GetLine().p1;
    }
    std::vector<std::string> HistoryTags() const { return TagsOf(doc_->GetHistory()); }

    // Borrowed pointers to what MakeGroup built; they stay null in tests that do not call it, and
    // the drawing's history holds the elements.
    CKivObLine* a_ = nullptr;
    CKivObLine* b_ = nullptr;
    CKivObCompose* group_ = nullptr;
    CKivObLine* loose_ = nullptr;
};

TEST_F(KivLxEditsTest, MoveGoesByPaperLengthsAndUndoesWithTheStep) {
    MakeGroup();
    CKivList<CKivObject*> list;
    Fill(list, {group_, loose_});
    CKivPoint offset(10, 0);  // 5 paper mm at 1/2, the origin playing no part

    // An offset of 10 is a length, so it becomes 5 on paper: a goes from x 0 to 5 and loose from
    // 20 to 25. Were it converted as a point, the origin's 10 would be added and a would land at
    // 15.
    CKivObject* record = LX_dbset_move_list(doc_.get(), &list, &offset);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetId(), OB_MOVE);
    EXPECT_EQ(Start(a_), CKivPoint(5, 0));
    EXPECT_EQ(Start(loose_), CKivPoint(25, 0));
    // The group stands for its members: they are erased, then drawn at their new places.
    EXPECT_EQ(view_->draws, (Draws{{"a", 2}, {"b", 2}, {"loose", 2}, {"a", 0}, {"b", 0},
                                   {"loose", 0}}));
    EXPECT_EQ(doc_->GetHistory().GetTail(), record);
    EXPECT_EQ(doc_->IsModified(), 1);
    EXPECT_EQ(list.GetCount(), 2);  // the caller's list stays as it was

    // Closes the move as a step of its own, so that Undo takes back the move and leaves the lines
    // of the earlier step in place.
    LX_dbset_count(doc_.get());
    doc_->Undo();
    EXPECT_EQ(Start(a_), CKivPoint(0, 0));
    EXPECT_EQ(Start(loose_), CKivPoint(20, 0));
}

TEST_F(KivLxEditsTest, RollMirrorAndMagnifyWorkAboutDrawingPoints) {
    CKivObLine* line = Line({12, 20}, {14, 20}, "l");  // drawing (4, 0)-(8, 0)
    CKivList<CKivObject*> list;
    Fill(list, {line});
    CKivPoint centre(0, 0);  // the grid origin on paper
    CKivAngle quarter(90.0, 0);
    // The three edits build on one another. On paper the centre is (10, 20), so the line's start
    // (12, 20) lies 2 to the right of it, and a quarter turn brings it to (10, 22).
    ASSERT_NE(LX_dbset_roll_list(doc_.get(), &list, &centre, &quarter), nullptr);
    EXPECT_NEAR(Start(line).x, 10.0, 1e-9);
    EXPECT_NEAR(Start(line).y, 22.0, 1e-9);

    // The start is 2 above the axis at paper y 20, so mirroring takes it from 22 to 18.
    CKivLine axis({-10, 0}, {10, 0});  // paper y = 20
    ASSERT_NE(LX_dbset_mirror_list(doc_.get(), &list, &axis), nullptr);
    EXPECT_NEAR(Start(line).y, 18.0, 1e-9);

    CKivPoint base(0, 0);
    // Factors, not lengths, so the drawing's scale must not touch them. From 18, which is 2 below
    // the base at 20, doubling gives 16; a factor halved by the 1/2 scale would be 1 and leave 18.
    CKivPoint twice(2, 2);
    ASSERT_NE(LX_dbset_magnify_list(doc_.get(), &list, &base, &twice), nullptr);
    EXPECT_NEAR(Start(line).y, 16.0, 1e-9);
}

TEST_F(KivLxEditsTest, RefusedEditsRecordNothing) {
    MakeGroup();
    // The count after setup is the yardstick: no refused call below may move it.
    const int history = doc_->HistoryCount();
    CKivList<CKivObject*> list;
    Fill(list, {loose_});
    CKivPoint offset(1, 1);
    CKivPoint zero(0, 0);
    // Both ends coincide, so this axis has no direction to mirror about.
    CKivLine point({1, 1}, {1, 1});
    EXPECT_EQ(LX_dbset_move_list(ClosedDocument(), &list, &offset), nullptr);
    EXPECT_EQ(LX_dbset_move_list(doc_.get(), nullptr, &offset), nullptr);
    EXPECT_EQ(LX_dbset_move_list(doc_.get(), &list, nullptr), nullptr);
    EXPECT_EQ(LX_dbset_delete_list(ClosedDocument(), &list), nullptr);
    EXPECT_EQ(LX_dbset_delete(ClosedDocument(), loose_), nullptr);
    EXPECT_EQ(LX_dbset_resolve(ClosedDocument(), group_), nullptr);
    // The records themselves refuse a collapsing scale and an axis of no direction: the
    // elements are drawn back where they were.
    EXPECT_EQ(LX_dbset_magnify_list(doc_.get(), &list, &zero, &zero), nullptr);
    EXPECT_EQ(LX_dbset_mirror_list(doc_.get(), &list, &point), nullptr);
    // Four entries, an erase and a redraw for each of the last two calls. The six refusals before
    // them add none, so those calls gave up before touching the view.
    EXPECT_EQ(view_->draws, (Draws{{"loose", 2}, {"loose", 0}, {"loose", 2}, {"loose", 0}}));
    EXPECT_EQ(doc_->HistoryCount(), history);
    EXPECT_EQ(doc_->IsModified(), 0);
    EXPECT_EQ(Start(loose_), CKivPoint(20, 0));
}

TEST_F(KivLxEditsTest, ListsTakeOnlyLiveElementsOfTheirOwnHistoryOnce) {
    MakeGroup();
    // One of another open drawing.
    auto other = std::make_unique<CKivDoc>(*inst_);
    // The other drawing's history takes this element over in HistoryAdd, so the test must not
    // delete it.
    auto* foreign = new CKivObLine(inst_.get(), other.get());
    foreign->Set(CKivLine({0, 0}, {1, 0}), 0, CKivArrow(), 0, "foreign");
    other->HistoryAdd(foreign);
    // One deleted.
    CKivList<CKivObject*> gone;
    Fill(gone, {loose_});
    ASSERT_NE(LX_dbset_delete_list(doc_.get(), &gone), nullptr);
    LX_dbset_count(doc_.get());
    // One undone, waiting on the redo list: the next record would delete it.
    CKivLine l({0, 0}, {2, 0});
    // Undone, this line is still a valid pointer while it waits for a redo. The move below empties
    // the redo list, so the test must not read it after that.
    CKivObject* undone = LX_dbset_line(doc_.get(), &l, 0);
    LX_dbset_count(doc_.get());
    doc_->Undo();

    CKivList<CKivObject*> list;
    // Seven entries of which one counts: a null, one of another drawing, one undone, one deleted,
    // a member whose group is also listed, and the group twice.
    Fill(list, {nullptr, foreign, undone, loose_, a_, group_, group_});
    CKivPoint offset(2, 0);
    CKivObject* record = LX_dbset_move_list(doc_.get(), &list, &offset);
    ASSERT_NE(record, nullptr);
    // Only the group is taken, once: its member a moves with it, not twice.
    EXPECT_EQ(TagsOf(record->GetMember()), (std::vector<std::string>{"g"}));
    // The offset 2 is 1 on paper. A second pass, through the repeated group or through a itself,
    // would show here as 2 or more.
    EXPECT_EQ(Start(a_), CKivPoint(1, 0));
    EXPECT_EQ(Start(foreign), CKivPoint(0, 0));
    EXPECT_EQ(Start(loose_), CKivPoint(20, 0));

    CKivList<CKivObject*> none;
    Fill(none, {foreign, loose_});
    // With nothing usable left in the list, the call must return null and not record an empty
    // move.
    const int history = doc_->HistoryCount();
    EXPECT_EQ(LX_dbset_move_list(doc_.get(), &none, &offset), nullptr);
    EXPECT_EQ(doc_->HistoryCount(), history);
}

TEST_F(KivLxEditsTest, GroupsNestedBeyondTheFileLimitAreLeftAlone) {
    // Each level a group of the one below, as a plug-in composing again and again could build.
    CKivObject* inner = Line({0, 0}, {1, 0}, "deep", 0, false);
    // The groups go straight into the history because LX_dbset_compose refuses to nest past its
    // limit. The 300 levels must stay above KivGroupDepthLimit::kMaxDepth, or the refusals below
    // no longer follow.
    for (int level = 0; level < 300; ++level) {
        auto* g = new CKivObCompose(inst_.get(), doc_.get());
        CKivList<CKivObject*> one;
        one.AddTail(inner);
        g->Set(one, "g");
        doc_->HistoryAdd(g);
        inner = g;
    }
    CKivList<CKivObject*> list;
    Fill(list, {inner});
    CKivVoidList elements;
    elements.AddTail(inner);
    CKivPoint offset(2, 0);
    // Moving and copying are both tried, as each has to go down through the members of the group.
    EXPECT_EQ(LX_dbset_move_list(doc_.get(), &list, &offset), nullptr);
    EXPECT_EQ(LX_dbset_copy_list(doc_.get(), &elements, &offset, nullptr), nullptr);
}

TEST_F(KivLxEditsTest, DeletingAGroupTakesItsMembersOffDisplayUntilUndo) {
    MakeGroup();
    doc_->Select(group_);
    doc_->Select(loose_);
    // Cleared again after the selecting, so that the draws compared below come from the deletion
    // alone.
    view_->draws.clear();
    CKivList<CKivObject*> list;
    // Since b is reached both by itself and through its group, the expected draws list it once to
    // show it is not erased twice.
    Fill(list, {group_, b_});  // b only through its group

    CKivObject* record = LX_dbset_delete_list(doc_.get(), &list);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetId(), OB_DELETE);
    EXPECT_EQ(group_->IsAlive(), 0);
    EXPECT_EQ(a_->IsAlive(), 0);
    // Three lines were on display, the group itself not being counted; with a and b gone, only
    // loose is left.
    EXPECT_EQ(doc_->DisplayCount(), 1);
    EXPECT_EQ(view_->draws, (Draws{{"a", 2}, {"b", 2}}));
    // A deleted element is no longer handed out as selected.
    EXPECT_EQ(TagsOf(doc_->GetSelectionList()), (std::vector<std::string>{"loose"}));
    EXPECT_EQ(doc_->IsModified(), 1);

    LX_dbset_count(doc_.get());
    doc_->Undo();
    EXPECT_EQ(a_->IsAlive(), 1);
    EXPECT_EQ(doc_->DisplayCount(), 3);

    // The single form, and a member of a group alone, which the group must keep alive.
    EXPECT_EQ(LX_dbset_delete(doc_.get(), a_), nullptr);
    // A null just above and a record here show the difference: loose has no owner, while a is
    // still held by its group.
    ASSERT_NE(LX_dbset_delete(doc_.get(), loose_), nullptr);
    EXPECT_EQ(loose_->IsAlive(), 0);
}

TEST_F(KivLxEditsTest, ResolveDissolvesOnlyAGroupOfItsOwn) {
    MakeGroup();
    EXPECT_EQ(LX_dbset_resolve(doc_.get(), loose_), nullptr);
    CKivList<CKivObject*> pair;
    Fill(pair, {group_, loose_});
    // Puts group_ inside a larger group, which makes outer its owner; from here on group_ can no
    // longer be resolved by itself.
    CKivObject* outer = LX_dbset_compose(doc_.get(), &pair);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(LX_dbset_resolve(doc_.get(), group_), nullptr);  // inside outer
    const int history = doc_->HistoryCount();

    CKivObject* record = LX_dbset_resolve(doc_.get(), outer);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetId(), OB_RESOLVE);
    EXPECT_EQ(doc_->HistoryCount(), history + 1);
    // Only the outermost level is dissolved: group_ has no owner again but is still a group
    // holding a and b.
    EXPECT_EQ(group_->GetOwner(), nullptr);
    // Neither composing nor resolving moves anything or changes what is displayed, so the view is
    // not asked to draw from the setup onwards.
    EXPECT_TRUE(view_->draws.empty());
    EXPECT_EQ(doc_->DisplayCount(), 3);
}

TEST_F(KivLxEditsTest, CopyOfAGroupEntersMembersThenTheGroup) {
    MakeGroup();
    const int history = doc_->HistoryCount();
    CKivVoidList elements;
    elements.AddTail(group_);
    CKivVoidList copies;
    // An entry is there beforehand to show that the copies are appended and the caller's entries
    // are kept.
    copies.AddTail(loose_);
    CKivPoint offset(0, 20);  // 10 paper mm

    CKivObject* last = LX_dbset_copy_list(doc_.get(), &elements, &offset, &copies);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetId(), OB_COMPOSE);
    EXPECT_EQ(TagsOfVoid(copies), (std::vector<std::string>{"loose", "g"}));
    EXPECT_EQ(copies.GetTail(), last);
    // Three new entries: the copies of a and b, then the copy of their group. The destination list
    // gets just the group, since the members are reached through it.
    EXPECT_EQ(doc_->HistoryCount(), history + 3);
    EXPECT_EQ(doc_->GetHistory().GetTail(), last);
    // A length of 20 is 10 on paper, so the copy of a starts at (0, 10) while a itself is at (0,
    // 0).
    EXPECT_EQ(Start(last->GetMember().GetHead()), CKivPoint(0, 10));
    EXPECT_EQ(view_->draws, (Draws{{"a", 0}, {"b", 0}}));  // the members only
    EXPECT_EQ(doc_->DisplayCount(), 5);
    EXPECT_EQ(doc_->IsModified(), 1);

    // Nothing to copy: the list's last entry as it was.
    CKivVoidList empty;
    // The result is the tail of the destination list, not a sign that something was copied: here
    // it is the earlier group again, and with an empty destination it is null.
    EXPECT_EQ(LX_dbset_copy_list(doc_.get(), &empty, &offset, &copies), last);
    CKivVoidList fresh;
    EXPECT_EQ(LX_dbset_copy_list(doc_.get(), &empty, &offset, &fresh), nullptr);
    EXPECT_EQ(LX_dbset_copy_list(ClosedDocument(), &elements, &offset, &copies), nullptr);

    // The same list as source and destination copies what it held when called.
    CKivVoidList same;
    same.AddTail(loose_);
    // Copies are appended to the list being read, so a walk that followed them would copy its own
    // copies. One entry before the call must give two after it.
    LX_dbset_copy_list(doc_.get(), &same, &offset, &same);
    EXPECT_EQ(same.GetCount(), 2);
}

// A second drawing open beside the fixture's.
class KivLxCopyBetweenTest : public KivLxEditsTest {
protected:
    void SetUp() override {
        KivLxEditsTest::SetUp();
        // The target shares the application instance with the fixture's drawing but has a history,
        // items and settings of its own.
        target_ = std::make_unique<CKivDoc>(*inst_);  // joins the open drawings
        target_->Layer.RemoveAll();
        for (int i = 0; i < 3; ++i) target_->Layer.Append();
    }
    void TearDown() override {
        // The target was built on *inst_, so it has to go before the base class takes its own
        // state down.
        target_.reset();
        KivLxEditsTest::TearDown();
    }
    std::unique_ptr<CKivDoc> target_;
};

TEST_F(KivLxCopyBetweenTest, CopiesScaleByTheRatioOfTheTwoDrawings) {
    // Paper x 20 at 1/100 is 2000 in the drawing, which at 1/50 is 40 on paper; in the same way 30
    // becomes 60. Both origins are put at zero so that only the ratio of the scales counts.
    doc_->Paper.Scale = CKivScale(1, 100);
    doc_->Grid.Origin = CKivPoint(0, 0);
    target_->Paper.Scale = CKivScale(1, 50);
    target_->Grid.Origin = CKivPoint(0, 0);
    MakeGroup();
    const int sourceHistory = doc_->HistoryCount();
    CKivVoidList elements;
    elements.AddTail(group_);
    elements.AddTail(loose_);
    CKivVoidList copies;
    CKivPoint zero(0, 0);

    CKivObject* last =
        LX_dbset_copy_list2(doc_.get(), &elements, &zero, target_.get(), &copies, &zero);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(TagsOfVoid(copies), (std::vector<std::string>{"g", "loose"}));
    // The history holds the members before their group, although the list of copies names only the
    // group and the loose line.
    EXPECT_EQ(TagsOf(target_->GetHistory()), (std::vector<std::string>{"a", "b", "g", "loose"}));
    // The cast relies on the order of the source list: the last copy is that of loose, a line.
    // With the group listed last it would be wrong.
    const auto* copy = static_cast<const CKivObLine*>(last);
    EXPECT_EQ(copy->GetConfig(), target_.get());
    EXPECT_EQ(copy->GetLine().p1, CKivPoint(40, 0));
    EXPECT_EQ(copy->GetLine().p2, CKivPoint(60, 0));
    EXPECT_EQ(target_->IsModified(), 1);
    EXPECT_EQ(target_->DisplayCount(), 3);
    EXPECT_EQ(doc_->HistoryCount(), sourceHistory);
    EXPECT_EQ(doc_->IsModified(), 0);
    EXPECT_EQ(Start(loose_), CKivPoint(20, 0));

    // A closed drawing on either side is enough to refuse the copy, and the target's count of 4
    // further down shows that nothing entered it.
    EXPECT_EQ(LX_dbset_copy_list2(doc_.get(), &elements, &zero, ClosedDocument(), &copies, &zero),
              nullptr);
    EXPECT_EQ(LX_dbset_copy_list2(ClosedDocument(), &elements, &zero, target_.get(), &copies,
                                  &zero),
              nullptr);
    EXPECT_EQ(target_->HistoryCount(), 4);
}

TEST_F(KivLxCopyBetweenTest, CopiesKeepTheirDrawingPositionWhateverTheOrigins) {
    // Source 1/2, origin (10, 20); target 1/1 with origin (100, 100).
    target_->Paper.Scale = CKivScale(1, 1);
    target_->Grid.Origin = CKivPoint(100, 100);
    CKivObLine* line = Line({14, 20}, {16, 20}, "l");  // drawing (8, 0)-(12, 0)
    CKivVoidList elements;
    elements.AddTail(line);
    // Both offsets are in drawing units, each belonging to its own drawing, and they add up in the
    // copy's position.
    CKivPoint sourceOffset(2, 0);
    CKivPoint targetOffset(0, 5);

    // The list of copies may be null; the last copy still comes back as the result.
    const auto* copy = static_cast<const CKivObLine*>(LX_dbset_copy_list2(
        doc_.get(), &elements, &sourceOffset, target_.get(), nullptr, &targetOffset));
    ASSERT_NE(copy, nullptr);
    // Drawing (8, 0) + (2, 0) + (0, 5) in a drawing of 1 paper mm per unit from (100, 100).
    EXPECT_NEAR(copy->GetLine().p1.x, 110.0, 1e-9);
    EXPECT_NEAR(copy->GetLine().p1.y, 105.0, 1e-9);
    // The end follows the same way: drawing (12, 0) moves to (14, 5), which is paper x 114 in the
    // target.
    EXPECT_NEAR(copy->GetLine().p2.x, 114.0, 1e-9);
}

TEST_F(KivLxCopyBetweenTest, OleCopyTakesAClonedItemOfTheSourcesItem) {
    auto* ole = new CKivObOle(inst_.get(), doc_.get());
    ole->Set(CKivRect({0, 0}, {10, 10}), 0, "ole");
    CKivOleItem* item = doc_->AddOleItem(
        std::make_unique<CKivOleItem>(doc_.get(), CKivStream("a.png"), "image/png", "bytes"));
    // The element refers to its item by id alone, so the id means something only together with the
    // drawing the element belongs to.
    ole->SetItemId(item->GetItemId());
    Show(ole);
    // The target has an item of the same id: the copy must not show it.
    CKivOleItem* unrelated = target_->AddOleItem(
        std::make_unique<CKivOleItem>(target_.get(), CKivStream("b.png"), "image/png", "other"));
    // The test depends on this clash: if the ids differed, a copy that merely kept its id would
    // find no item, instead of wrongly finding the unrelated one.
    ASSERT_EQ(unrelated->GetItemId(), item->GetItemId());
    CKivVoidList elements;
    elements.AddTail(ole);
    CKivPoint zero;

    const auto* copy = static_cast<const CKivObOle*>(
        LX_dbset_copy_list2(doc_.get(), &elements, &zero, target_.get(), nullptr, &zero));
    ASSERT_NE(copy, nullptr);
    // The unrelated item and the new clone. The source still has its single item at the end, so
    // the item was cloned and not moved over.
    ASSERT_EQ(target_->GetOleItems().size(), 2u);
    const CKivOleItem* own = copy->GetOleItem();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, unrelated);
    EXPECT_EQ(own->GetData(), "bytes");
    EXPECT_EQ(doc_->GetOleItems().size(), 1u);
}

TEST_F(KivLxEditsTest, TagIsRenamedOutsideTheHistory) {
    MakeGroup();
    CKivStream tag("renamed");
    const int history = doc_->HistoryCount();
    // Takes no drawing and makes no record: the name changes on the element directly. A null
    // element or a null tag, tried next, leaves everything as it was.
    LX_dbset_tag(loose_, &tag);
    LX_dbset_tag(nullptr, &tag);
    LX_dbset_tag(loose_, nullptr);
    EXPECT_EQ(loose_->GetTag(), "renamed");
    EXPECT_EQ(doc_->HistoryCount(), history);
    EXPECT_EQ(doc_->IsModified(), 0);
    // This undoes the step MakeGroup closed, which holds the line itself. The line can still be
    // read while it waits for a redo, and it keeps the new name because no record of the old one
    // exists.
    doc_->Undo();
    EXPECT_EQ(loose_->GetTag(), "renamed");
}

}  // namespace
