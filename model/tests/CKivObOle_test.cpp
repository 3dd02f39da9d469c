/*
 * Checks the element that shows an embedded item inside an upright rectangular frame. The element
 * stores the frame and a numeric item id; the item itself is found through the resolver registered
 * in the config, here a map-backed fake. The tests cover picking, the transforms that do and do
 * not change the frame, the atoms drawn with and without a found item, and the records and copies
 * that carry the id. Moving and scaling change the frame, while turning and reflecting leave it as
 * it was.
 */
#include "model/elements/CKivObOle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "base/CKivAngle.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObMirror.h"
#include "model/elements/CKivObRoll.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ExpectPoint;
using kivsimple::ExpectRect;

// The program's side: items found by id. The model only passes the pointers on.
class FakeItems : public CKivOleResolver {
public:
    CKivOleItem* FindOleItem(std::uint32_t id) const override {
        // Uses find and not the index operator, which would add an entry for an unknown id and
        // cannot be called in a const method.
        auto found = items.find(id);
        return found != items.end() ? found->second : nullptr;
    }
    std::map<std::uint32_t, CKivOleItem*> items;
};

// Builds a recognisable pointer that is compared but never dereferenced. The factor 16 keeps it
// aligned, and n must not be 0, since that would give the null pointer that means no item.
CKivOleItem* FakeItem(std::uintptr_t n) { return reinterpret_cast<CKivOleItem*>(n * 16); }

CKivRect Frame() { return CKivRect(CKivPoint(10, 20), CKivPoint(30, 35)); }

using CKivObOleTest = KivSimpleElementTest;

TEST_F(CKivObOleTest, IsPickedOnlyFromInsideItsFrame) {
    CKivObOle ole(inst_.get(), &config_);
    ole.Set(Frame(), 2, "tagOle");
    EXPECT_STREQ(ole.GetName(), "OLE");
    // Distance works as a yes or no here: 0 on or within the frame, -1 outside it, however near
    // the point is.
    const struct {
        double x, y, want;
    } cases[] = {
        {20, 25, 0.0}, {10, 25, 0.0}, {30, 35, 0.0},  // inside and on the border
        {9.999, 25, -1.0}, {20, 35.001, -1.0},        // just outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(ole.Distance(CKivPoint(c.x, c.y)), c.want);
    }
    ExpectRect(ole.GetBound(), 10, 20, 30, 35);
    // Edges from the minimum corner round; corners P1, P12, P2, P21.
    ASSERT_EQ(ole.GetAtoms().GetCount(), 4);
    ExpectRect(ole.GetAtoms().GetHead()->GetBound(), 10, 20, 30, 20);
    // The corners run the other way round from the edges: the first edge goes along y = 20, but
    // the second corner is (10, 35). An index into one list does not fit the other.
    ASSERT_EQ(ole.GetTerminals().GetCount(), 4);
    const CKivList<CKivPoint*>& t = ole.GetTerminals();
    ExpectPoint(*t.GetAt(t[0]), 10, 20);
    ExpectPoint(*t.GetAt(t[1]), 10, 35);
    ExpectPoint(*t.GetAt(t[2]), 30, 35);
    ExpectPoint(*t.GetAt(t[3]), 30, 20);
}

TEST_F(CKivObOleTest, NeitherTurnsNorReflectsAloneInAGroupOrThroughARecord) {
    CKivObOle ole(inst_.get(), &config_);
    ole.Set(Frame(), 0, "");
    // One snapshot serves the whole test, so a change made by any of the later steps, alone or
    // through a group, shows up against it.
    const auto before = kivsimple::Derived(ole);
    ole.Roll(CKivPoint(0, 0), CKivAngle(90, 0));
    ole.Mirror(CKivLine(CKivPoint(0, 0), CKivPoint(1, 1)));
    EXPECT_EQ(kivsimple::Derived(ole), before);

    CKivObCompose group(inst_.get(), &config_);
    CKivList<CKivObject*> members;
    // The list holds the address of a local object and is handed to the group, the roll and the
    // mirror alike, so none of them may delete its member.
    members.AddTail(&ole);
    group.Set(members, "tagCompose");
    group.Roll(CKivPoint(5, 5), CKivAngle(45, 0));
    CKivObRoll roll(inst_.get(), &config_);
    roll.Set(members, CKivPoint(1, 1), CKivAngle(30, 0));
    CKivObMirror mirror(inst_.get(), &config_);
    ASSERT_EQ(mirror.Set(members, CKivLine(CKivPoint(0, 0), CKivPoint(0, 1))), 1);
    EXPECT_EQ(kivsimple::Derived(ole), before);
    ExpectRect(ole.GetRect(), 10, 20, 30, 35);
}

TEST_F(CKivObOleTest, MovesAndScalesItsFrameAndStaysPickableUnderANegativeFactor) {
    CKivObOle ole(inst_.get(), &config_);
    ole.Set(Frame(), 0, "");
    ole.Move(CKivPoint(-10, -20));
    // The move brings the frame to (0, 0)-(20, 15); the factors 2 and 3 about the origin then give
    // (40, 45) for the far corner.
    ole.Magnify(CKivPoint(0, 0), CKivPoint(2, 3));
    ExpectRect(ole.GetRect(), 0, 0, 40, 45);
    ExpectRect(ole.GetBound(), 0, 0, 40, 45);
    // Scaled by -1 in x the corners swap; the frame is ordered again, so points inside it still
    // pick it and the bound is a proper box.
    ole.Magnify(CKivPoint(0, 0), CKivPoint(-1, 1));
    ExpectRect(ole.GetRect(), -40, 0, 0, 45);
    ExpectRect(ole.GetBound(), -40, 0, 0, 45);
    EXPECT_EQ(ole.Distance(CKivPoint(-20, 10)), 0.0);
    CKivObOle fresh(inst_.get(), &config_);
    fresh.Set(ole.GetRect(), 0, "");
    kivsimple::ExpectSameDerived(ole, fresh);
}

TEST_F(CKivObOleTest, DrawsTheItemTheDrawingFindsByIdThenTheFrame) {
    FakeItems items;
    items.items[7] = FakeItem(1);
    config_.SetOleResolver(&items);
    const struct {
        std::uint32_t id;
        bool item;
        const char* why;
    } cases[] = {
        {0, false, "no item: the frame alone"},
        {7, true, "an item the program knows"},
        {8, false, "an id whose item was lost: the frame alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CKivObOle ole(inst_.get(), &config_);
        ole.Set(Frame(), 0, "");
        // The id arrives after Set, so the item cannot be settled while the frame is being set; it
        // has to be looked up later, from the id then stored.
        ole.SetItemId(c.id);
        EXPECT_EQ(ole.GetItemId(), c.id);
        kivsimple::DrawnAtoms atoms(ole);
        ASSERT_EQ(atoms.list.GetCount(), c.item ? 2 : 1);
        if (c.item) {
            EXPECT_EQ(atoms[0]->GetKind(), DRAW_OLE);
            EXPECT_EQ(atoms[0]->GetOleItem(), FakeItem(1));
            EXPECT_EQ(atoms[0]->GetRect(), &ole.GetRect());
        }
        // The frame comes last, on top of the item, so its index is 1 with an item and 0 without.
        const CKivDrawAtom* frame = atoms[atoms.list.GetCount() - 1];
        EXPECT_EQ(frame->GetKind(), DRAW_RECT);
        EXPECT_EQ(frame->GetRect(), &ole.GetRect());
    }
    // The config belongs to the fixture and holds a pointer to the local items, so the pointer is
    // taken out before items goes away.
    config_.SetOleResolver(nullptr);
}

TEST_F(CKivObOleTest, RecordsAndCopiesKeepTheItemId) {
    CKivObOle ole(inst_.get(), &config_);
    ole.Set(Frame(), 1, "tagOle");
    ole.SetItemId(42);
    ole.SetNumber(3);
    EXPECT_EQ(SaveXdf(ole), "\t10,20,30,35 42\r\n\t3 1 tagOle\r\n");
    for (const auto& back : {ThroughXdf(ole), ThroughArchive(ole)}) {
        EXPECT_TRUE(back->GetRect() == ole.GetRect());
        EXPECT_EQ(back->GetItemId(), 42u);
        EXPECT_EQ(back->GetTag(), "tagOle");
        kivsimple::ExpectSameDerived(*back, ole);
    }
    // All 32 bits of an id survive the file: written signed, read back in either spelling.
    ole.SetItemId(0xFFFFFFFEu);
    // 0xFFFFFFFE is 4294967294, which as a signed 32-bit number is 4294967294 - 4294967296 = -2.
    EXPECT_EQ(SaveXdf(ole), "\t10,20,30,35 -2\r\n\t3 1 tagOle\r\n");
    EXPECT_EQ(ThroughXdf(ole)->GetItemId(), 0xFFFFFFFEu);
    CKivObOle unsignedId(inst_.get(), &config_);
    // The unsigned spelling is larger than a signed 32-bit number can hold, so the reader must not
    // parse the id as one.
    ASSERT_EQ(LoadXdf(unsignedId, "\t0,0,1,1 4294967294\r\n\t0 0\r\n"), 1);
    EXPECT_EQ(unsignedId.GetItemId(), 0xFFFFFFFEu);
    EXPECT_EQ(LoadXdf(unsignedId, "\t0,0,1,1 5\r\n"), 0);

    kivsimple::Clones out;
    // The offset moves both corners by 5 in x, from 10..30 to 15..35, and leaves y alone.
    ole.CloneObject(&config_, CKivPoint(5, 0), out.list);
    ASSERT_EQ(out.list.GetCount(), 1);
    auto* copy = static_cast<CKivObOle*>(out.list.GetTail());
    ExpectRect(copy->GetRect(), 15, 20, 35, 35);
    EXPECT_EQ(copy->GetItemId(), 0xFFFFFFFEu);  // until the program gives it a clone of its own
    EXPECT_EQ(copy->GetLayer(), 1);
}

}  // namespace
