/*
 * Exercises the group element, which holds other elements as members and has no drawing of its
 * own. Membership is a two-way link, the group's member list and each member's owner, and the
 * tests check both sides after setting, cloning, undoing, loading and failed loading. Geometry
 * tests work on stack elements, while those about undo and records enter lines in config_ first,
 * because records name members by number. MakeNumber therefore has to run before such a record is
 * saved or loaded, and members must be freed from one group before another can load them.
 */
#include "model/elements/CKivObCompose.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/KivArea.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOle.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ListOf;
using kivsimple::ExpectPoint;
using kivsimple::ExpectRect;

CKivLine Seg(double x1, double y1, double x2, double y2) {
    return CKivLine(CKivPoint(x1, y1), CKivPoint(x2, y2));
}

// GetNext returns the item at pos and moves pos on, which is why the loop has no step of its own.
std::vector<CKivObject*> Items(const CKivList<CKivObject*>& list) {
    std::vector<CKivObject*> items;
    for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;) {
        items.push_back(list.GetNext(pos));
    }
    return items;
}

// Adds lines entered in the drawing, step boundaries and a look at what a layer shows. Objects
// given to HistoryAdd come from new and are not deleted by the tests; elements on the stack stay
// out of the history.
class CKivObComposeTest : public KivSimpleElementTest {
protected:
    // A line that the drawing holds and shows, as a command leaves it.
    CKivObLine* Draw(const CKivLine& line, int layer = 0) {
        auto* element = new CKivObLine(inst_.get(), &config_);
        element->Set(line, 0, CKivArrow(), layer, "tagLine");
        // Both calls are needed: the history makes the line an object that can be numbered and
        // undone, and DisplayAppend puts it on show, which Shown reports.
        config_.HistoryAdd(element);
        CKivList<CKivObject*> changed;
        config_.DisplayAppend(element, changed);
        return element;
    }
    // A boundary is an object in the history too, so it uses up a number between the elements
    // around it.
    void Step() { config_.HistoryAdd(new CKivObject(inst_.get(), &config_, OB_STEP)); }
    // Lets the elements out of whatever group holds them, as ungrouping would.
    static void Free(std::initializer_list<CKivObject*> elements) {
        for (CKivObject* e : elements) e->SetOwner(nullptr);
    }
    // Looks on the element's own layer, so the tests ask it about lines and not about a group,
    // whose layer is -1.
    int Shown(const CKivObject* element) {
        return config_.Layer.GetAt(element->GetLayer())->IsDisplayed(element);
    }
};

TEST_F(CKivObComposeTest, SetGathersTheMembersAndBoundsTheirUnion) {
    CKivObLine a(inst_.get(), &config_), b(inst_.get(), &config_);
    a.Set(Seg(0, 0, 2, 1), 0, CKivArrow(), 1, "");
    b.Set(Seg(5, -3, 6, 4), 0, CKivArrow(), 2, "");
    CKivObCompose group(inst_.get(), &config_);
    group.Set(ListOf({&a, &b}), "tagCompose");
    EXPECT_EQ(Items(group.GetMember()), (std::vector<CKivObject*>{&a, &b}));
    EXPECT_EQ(a.GetOwner(), &group);
    EXPECT_EQ(b.GetOwner(), &group);
    // The members lie on layers 1 and 2; the group takes neither and reports -1.
    EXPECT_EQ(group.GetLayer(), -1);
    EXPECT_EQ(group.GetTag(), "tagCompose");
    EXPECT_STREQ(group.GetName(), "COMPOSE");
    // Line a gives the left edge 0, and b gives the rest: right 6, bottom -3 and top 4.
    ExpectRect(group.GetBound(), 0, -3, 6, 4);
    EXPECT_EQ(group.GetAtoms().GetCount(), 0);
    EXPECT_EQ(group.GetTerminals().GetCount(), 0);
    EXPECT_EQ(kivsimple::DrawnAtoms(group).list.GetCount(), 0);

    // A member whose box is the null box pulls the union to the origin, unless it comes first.
    CKivObMark origin(inst_.get(), &config_);
    origin.Set(CKivPoint(0, 0), 0, 0, "");
    CKivObLine far(inst_.get(), &config_);
    far.Set(Seg(5, 5, 6, 6), 0, CKivArrow(), 0, "");
    CKivObCompose after(inst_.get(), &config_), first(inst_.get(), &config_);
    after.Set(ListOf({&far, &origin}), "");
    // Joining (5,5)-(6,6) with the mark's box at (0,0) stretches the union down to the origin.
    ExpectRect(after.GetBound(), 0, 0, 6, 6);
    // Here the union is still null after the mark, so the next box replaces it whole. The order of
    // members thus changes the bound.
    first.Set(ListOf({&origin, &far}), "");
    ExpectRect(first.GetBound(), 5, 5, 6, 6);

    CKivObCompose empty(inst_.get(), &config_);
    // An empty member list is accepted; with a null bound and a distance of KIV_FAR the group is
    // out of reach of a pick.
    empty.Set(CKivList<CKivObject*>(), "");
    EXPECT_TRUE(empty.GetBound().IsNull());
    EXPECT_EQ(empty.Distance(CKivPoint(1, 1)), KIV_FAR);
}

TEST_F(CKivObComposeTest, PicksByTheNearestMemberAndAnUnpickableMemberVetoes) {
    CKivObLine a(inst_.get(), &config_), b(inst_.get(), &config_);
    a.Set(Seg(0, 0, 10, 0), 0, CKivArrow(), 0, "");
    b.Set(Seg(0, 4, 10, 4), 0, CKivArrow(), 0, "");
    CKivObCompose lines(inst_.get(), &config_);
    lines.Set(ListOf({&a, &b}), "");
    // The point is 3 from a and 1 from b, and the smaller distance is the group's.
    EXPECT_DOUBLE_EQ(lines.Distance(CKivPoint(5, 3)), 1.0);

    CKivObOle ole(inst_.get(), &config_);
    ole.Set(CKivRect(CKivPoint(20, 0), CKivPoint(30, 10)), 0, "");
    CKivObLine c(inst_.get(), &config_);
    c.Set(Seg(0, 0, 10, 0), 0, CKivArrow(), 0, "");
    CKivObCompose mixed(inst_.get(), &config_);
    mixed.Set(ListOf({&ole, &c}), "");
    // The line alone would answer 0 here. The frame's -1 for a point outside it overrides that,
    // though the line comes later in the list.
    EXPECT_EQ(mixed.Distance(CKivPoint(5, 0)), -1.0);   // on the line, outside the frame
    EXPECT_EQ(mixed.Distance(CKivPoint(25, 5)), 0.0);   // inside the frame
}

TEST_F(CKivObComposeTest, WindowTestLooksAtTheBoundThenAtTheMembers) {
    CKivObLine a(inst_.get(), &config_), b(inst_.get(), &config_);
    a.Set(Seg(0, 0, 1, 0), 0, CKivArrow(), 0, "");
    b.Set(Seg(10, 10, 11, 10), 0, CKivArrow(), 0, "");
    CKivObCompose group(inst_.get(), &config_);
    group.Set(ListOf({&a, &b}), "");
    // The group's bound is (0,0)-(11,10). The first two windows can be settled by it alone. The
    // other two meet the bound, so the members decide: the window from x = 0.5 cuts a, whereas
    // (4,4)-(6,6) reaches neither line.
    const struct {
        double x1, y1, x2, y2;
        int want;
        const char* why;
    } cases[] = {
        {-1, -1, 12, 12, AREA_INSIDE, "holds the bound"},
        {20, 20, 30, 30, AREA_OUTSIDE, "apart"},
        {0.5, -1, 3, 3, AREA_CROSS, "takes part of one member"},
        {4, 4, 6, 6, AREA_OUTSIDE, "inside the bound, off every member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(group.IsInside(CKivRect(CKivPoint(c.x1, c.y1), CKivPoint(c.x2, c.y2))), c.want);
    }
}

TEST_F(CKivObComposeTest, TransformsEveryMemberOnceAndFollowsWithTheBound) {
    const CKivArc quarter(CKivCircle(CKivPoint(0, 0), 3), CKivAngle(0, 0), CKivAngle(90, 0));
    for (const auto& t : kivsimple::kTransforms) {
        SCOPED_TRACE(t.name);
        // The twins stay outside the groups and get the transform once directly. A member that was
        // transformed twice, or missed, would differ from its twin; arc sits one level deeper to
        // check that the call goes through inner groups.
        CKivObLine line(inst_.get(), &config_), alone(inst_.get(), &config_);
        CKivObArc arc(inst_.get(), &config_), arcAlone(inst_.get(), &config_);
        line.Set(Seg(1, 2, 6, 4), 0, CKivArrow(), 0, "");
        alone.Set(Seg(1, 2, 6, 4), 0, CKivArrow(), 0, "");
        arc.Set(quarter, 0, CKivArrow(1, 1), 0, "");
        arcAlone.Set(quarter, 0, CKivArrow(1, 1), 0, "");
        CKivObCompose inner(inst_.get(), &config_), outer(inst_.get(), &config_);
        inner.Set(ListOf({&arc}), "");
        outer.Set(ListOf({&line, &inner}), "");
        t.element(outer);
        t.element(alone);
        t.element(arcAlone);
        kivsimple::ExpectSameDerived(line, alone);
        kivsimple::ExpectSameDerived(arc, arcAlone);
        // The stored bound must equal one made afresh from the members, also for the inner group,
        // which was changed only by way of the outer one.
        EXPECT_EQ(outer.GetBound(), outer.MakeBound());
        EXPECT_EQ(inner.GetBound(), inner.MakeBound());
    }
    // A displacement handed in as one of the members' own points moves every member alike.
    CKivObLine a(inst_.get(), &config_), b(inst_.get(), &config_);
    a.Set(Seg(1, 1, 2, 2), 0, CKivArrow(), 0, "");
    b.Set(Seg(5, 5, 6, 6), 0, CKivArrow(), 0, "");
    CKivObCompose group(inst_.get(), &config_);
    group.Set(ListOf({&a, &b}), "");
    // The displacement (1,1) is a's own first snap point, which becomes (2,2) once a has moved. If
    // the group read it again for b, b would start at (7,7) and not at (6,6), so the value must be
    // held before the first member moves.
    group.Move(*a.GetTerminals().GetHead());
    ExpectPoint(a.GetLine().p1, 2, 2);
    ExpectPoint(b.GetLine().p1, 6, 6);
}

TEST_F(CKivObComposeTest, DeletionMarksReachNestedMembers) {
    CKivObLine a(inst_.get(), &config_), b(inst_.get(), &config_);
    CKivObCompose inner(inst_.get(), &config_), outer(inst_.get(), &config_);
    inner.Set(ListOf({&a}), "");
    outer.Set(ListOf({&inner, &b}), "");
    CKivObject record(inst_.get(), &config_, OB_DELETE);
    outer.SetDelete(&record);
    // The casts give the braced list a single element type; pointers to groups and to lines would
    // not let the compiler deduce one.
    for (const CKivObject* o : {static_cast<CKivObject*>(&outer), static_cast<CKivObject*>(&inner),
                                static_cast<CKivObject*>(&a), static_cast<CKivObject*>(&b)}) {
        EXPECT_EQ(o->GetDelete(), &record);
    }
    // Null takes the mark off again through both levels, down to a inside the inner group.
    outer.SetDelete(nullptr);
    EXPECT_EQ(a.GetDelete(), nullptr);
}

TEST_F(CKivObComposeTest, CopiesAppendTheMembersFirstAndTheGroupLast) {
    CKivObLine a(inst_.get(), &config_), b(inst_.get(), &config_), c(inst_.get(), &config_);
    a.Set(Seg(0, 0, 1, 0), 0, CKivArrow(), 0, "");
    b.Set(Seg(0, 1, 1, 1), 0, CKivArrow(), 0, "");
    c.Set(Seg(0, 2, 1, 2), 0, CKivArrow(), 0, "");
    CKivObCompose pair(inst_.get(), &config_);
    pair.Set(ListOf({&a, &b}), "tagCompose");
    {
        kivsimple::Clones out;
        pair.CloneObject(&config_, CKivPoint(10, 0), out.list);
        const std::vector<CKivObject*> copies = Items(out.list);
        // The indexing below relies on this count, hence ASSERT and not EXPECT.
        ASSERT_EQ(copies.size(), 3u);
        auto* group = static_cast<CKivObCompose*>(copies[2]);
        EXPECT_EQ(group->GetId(), OB_COMPOSE);
        EXPECT_EQ(group->GetTag(), "tagCompose");
        EXPECT_EQ(Items(group->GetMember()), (std::vector<CKivObject*>{copies[0], copies[1]}));
        EXPECT_EQ(copies[0]->GetOwner(), group);
        // The second copy comes from b, which starts at (0,1); the offset (10,0) takes it to
        // (10,1).
        ExpectPoint(static_cast<CKivObLine*>(copies[1])->GetLine().p1, 10, 1);
        ExpectRect(group->GetBound(), 10, 0, 11, 1);
        EXPECT_EQ(a.GetOwner(), &pair);  // the originals stay in their group
    }
    // Nested: the inner group's copy stands for it in the outer group's copy.
    CKivObCompose outer(inst_.get(), &config_);
    outer.Set(ListOf({&pair, &c}), "");
    kivsimple::Clones out;
    outer.CloneObject(&config_, CKivPoint(0, 0), out.list);
    const std::vector<CKivObject*> copies = Items(out.list);
    // The list runs a, b, their group, c, the outer group. The copied outer group holds entries 2
    // and 3 only, as the copies of a and b belong to the inner copy.
    ASSERT_EQ(copies.size(), 5u);
    EXPECT_EQ(copies[2]->GetId(), OB_COMPOSE);
    EXPECT_EQ(Items(copies[4]->GetMember()), (std::vector<CKivObject*>{copies[2], copies[3]}));
}

TEST_F(CKivObComposeTest, UndoingTheGroupingStepFreesAndHidesItsMembersAndRedoRegroups) {
    CKivObLine* a = Draw(Seg(0, 0, 1, 1));
    CKivObLine* b = Draw(Seg(2, 2, 3, 3), 1);
    // This boundary keeps the drawing of the lines out of the grouping step, so that one undo
    // takes back the group and not the lines.
    Step();
    auto* group = new CKivObCompose(inst_.get(), &config_);
    group->Set(ListOf({a, b}), "tagCompose");
    config_.HistoryAdd(group);
    Step();

    CKivList<CKivObject*> undone, redone;
    ASSERT_EQ(config_.UndoStep(nullptr, undone), 1);
    // The list names the group alone. What happens to its members shows only in their owner and on
    // their layers, so those are checked separately.
    EXPECT_EQ(Items(undone), std::vector<CKivObject*>{group});
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_EQ(b->GetOwner(), nullptr);
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(b));
    ASSERT_EQ(config_.RedoStep(nullptr, redone), 1);
    // Redo has to restore the owner links as well as the display, since undo took away both.
    EXPECT_EQ(a->GetOwner(), group);
    EXPECT_EQ(b->GetOwner(), group);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(b));
}

TEST_F(CKivObComposeTest, Xdf4RecordNamesTheMembersByNumber) {
    CKivObLine* a = Draw(Seg(0, 0, 1, 1));
    Step();
    CKivObLine* b = Draw(Seg(2, 2, 3, 4));
    config_.MakeNumber();  // a 0, the boundary 1, b 2
    CKivObCompose group(inst_.get(), &config_);
    group.Set(ListOf({a, b}), "tagCompose");
    // The group is not in the history and MakeNumber ran before it existed, so it gets the next
    // free number by hand.
    group.SetNumber(3);
    const std::string record = SaveXdf(group);
    // The member count comes first, then one number per line (0 and 2, skipping the boundary's 1),
    // then the group's number, layer and tag.
    EXPECT_EQ(record, "\t2\r\n\t0\r\n\t2\r\n\t3 -1 tagCompose\r\n");

    // The lines still belong to the first group, and a load refuses members that another group
    // holds.
    Free({a, b});
    CKivObCompose back(inst_.get(), &config_);
    ASSERT_EQ(LoadXdf(back, record), 1);
    EXPECT_EQ(Items(back.GetMember()), (std::vector<CKivObject*>{a, b}));
    EXPECT_EQ(a->GetOwner(), &back);
    EXPECT_EQ(back.GetNumber(), 3);
    EXPECT_EQ(back.GetTag(), "tagCompose");
    // The record carries no bound; this one is rebuilt from the members found.
    ExpectRect(back.GetBound(), 0, 0, 3, 4);
}

TEST_F(CKivObComposeTest, ABrokenXdf4RecordFailsAndLetsGoOfWhatItTook) {
    // In the drawing: a 0, b 1, c 2 held by group g 3, a boundary 4.
    CKivObLine* a = Draw(Seg(0, 0, 1, 1));
    CKivObLine* b = Draw(Seg(2, 2, 3, 3));
    CKivObLine* c = Draw(Seg(4, 4, 5, 5));
    auto* g = new CKivObCompose(inst_.get(), &config_);
    g->Set(ListOf({c}), "");
    config_.HistoryAdd(g);
    Step();
    config_.MakeNumber();

    // The first seven records name a first, so the load already holds a when it meets the fault;
    // the seventh holds b as well. This tests that a failing load gives back what it took. The
    // last two fail before any member is read.
    const struct {
        const char* record;
        const char* why;
    } cases[] = {
        {"\t2\r\n\t0\r\n\t9\r\n\t5 -1 x\r\n", "a number no object carries"},
        {"\t2\r\n\t0\r\n\t0\r\n\t5 -1 x\r\n", "a member named twice"},
        {"\t2\r\n\t0\r\n\t2\r\n\t5 -1 x\r\n", "a member of another group"},
        {"\t2\r\n\t0\r\n\t4\r\n\t5 -1 x\r\n", "a boundary"},
        {"\t2\r\n\t0\r\n\tx\r\n\t5 -1 x\r\n", "no number at all"},
        {"\t2\r\n\t0\r\n", "cut short in the members"},
        {"\t2\r\n\t0\r\n\t1\r\n", "cut short before the trailing line"},
        {"\t-1\r\n\t5 -1 x\r\n", "a negative count"},
        {"", "nothing"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.why);
        CKivObCompose group(inst_.get(), &config_);
        EXPECT_EQ(LoadXdf(group, k.record), 0);
        EXPECT_EQ(group.GetMember().GetCount(), 0);
        EXPECT_EQ(a->GetOwner(), nullptr);  // ungrouped, and still shown
        EXPECT_TRUE(Shown(a));
        EXPECT_EQ(b->GetOwner(), nullptr);
        EXPECT_EQ(c->GetOwner(), g);  // the other group keeps what it holds
        EXPECT_EQ(Items(g->GetMember()), std::vector<CKivObject*>{c});
    }
}

TEST_F(CKivObComposeTest, ArchiveRecordSkipsNumbersItCannotTakeAndLetsGoWhenCutShort) {
    CKivObLine* a = Draw(Seg(0, 0, 1, 1));
    CKivObLine* b = Draw(Seg(2, 2, 3, 3));
    config_.MakeNumber();
    CKivObCompose group(inst_.get(), &config_);
    group.Set(ListOf({a, b}), "tagCompose");
    group.SetNumber(2);
    const std::string bytes = StoreArchive(group);
    // Three 32-bit integers open the record: the count 2, then the members' numbers. They are 0
    // and 1 because no boundary lies between the lines here.
    EXPECT_EQ(bytes.substr(0, 12), kivtest::Int32(2) + kivtest::Int32(0) + kivtest::Int32(1));
    Free({a, b});

    CKivObCompose back(inst_.get(), &config_);
    LoadArchive(back, bytes);
    EXPECT_EQ(Items(back.GetMember()), (std::vector<CKivObject*>{a, b}));
    EXPECT_EQ(back.GetTag(), "tagCompose");
    ExpectRect(back.GetBound(), 0, 0, 3, 3);
    Free({a, b});

    // Numbers of nothing, and a number named twice, are skipped; the rest of the record is read.
    const std::string tail = bytes.substr(12);
    CKivObCompose skipping(inst_.get(), &config_);
    // The count says 4: 7 and -1 belong to no object and the second 1 repeats b, so b alone is
    // taken. All four numbers must still be consumed, or the tail would be read from the wrong
    // place and the tag below would not match.
    LoadArchive(skipping, kivtest::Int32(4) + kivtest::Int32(7) + kivtest::Int32(1) +
                              kivtest::Int32(1) + kivtest::Int32(-1) + tail);
    EXPECT_EQ(Items(skipping.GetMember()), std::vector<CKivObject*>{b});
    EXPECT_EQ(skipping.GetTag(), "tagCompose");
    Free({a, b});

    CKivObCompose cut(inst_.get(), &config_);
    // Two members are promised and one follows. Line a is already taken when the archive runs out,
    // so it has to be released before the exception leaves, or it would keep pointing at a group
    // that failed to load.
    EXPECT_THROW(LoadArchive(cut, kivtest::Int32(2) + kivtest::Int32(0)), CKivArchiveException);
    EXPECT_EQ(cut.GetMember().GetCount(), 0);
    EXPECT_EQ(a->GetOwner(), nullptr);
}

}  // namespace
