#include "app/engine/view/KivDisplayIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "base/CKivLine.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivTestElements.h"

namespace {

// A drawing whose layer 0 shows segments on a grid, plus one far away; large enough for the
// index to build a grid.
class KivDisplayIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawing.Layer.Get(1);
        for (int i = 0; i < 2000; ++i) {
            const double x = (i % 50) * 10.0, y = (i / 50) * 10.0;
            Add(CKivLine(CKivPoint(x, y), CKivPoint(x + 3, y + 3)), 0);
        }
        Add(CKivLine(CKivPoint(1e7, 1e7), CKivPoint(1e7 + 1, 1e7)), 0);  // far off
        Add(CKivLine(CKivPoint(-5, 200), CKivPoint(600, 201)), 0);        // spans the grid
    }
    KivTestSegment* Add(const CKivLine& line, int layer) {
        auto* e = new KivTestSegment(&drawing, line, layer);
        drawing.HistoryAdd(e);
        Show(e);
        return e;
    }
    void Show(CKivObject* e) {
        CKivList<CKivObject*> changed;
        drawing.DisplayAppend(e, changed);
    }
    void Hide(CKivObject* e) {
        CKivList<CKivObject*> changed;
        drawing.DisplayRemove(e, changed);
    }
    // What a walk of the whole list finds.
    std::vector<const CKivObject*> Walk(int layer, const CKivRect& box) const {
        std::vector<const CKivObject*> out;
        const CKivList<CKivObject*>* list = drawing.Layer.GetAt(layer)->GetObjectList();
        for (CKivNode* p = list->GetHeadPosition(); p;) {
            const CKivObject* e = list->GetNext(p);
            const CKivRect b = e->GetBound();
            if (b.p1.x <= box.p2.x && box.p1.x <= b.p2.x && b.p1.y <= box.p2.y &&
                box.p1.y <= b.p2.y)
                out.push_back(e);
        }
        return out;
    }
    std::vector<const CKivObject*> Query(int layer, const CKivRect& box) {
        std::vector<const CKivObject*> out;
        index.Query(drawing, layer, box, out);
        return out;
    }

    CKivConfig drawing;
    KivDisplayIndex index;
};

TEST_F(KivDisplayIndexTest, FindsWhatAWalkFindsInDisplayOrder) {
    const CKivRect boxes[] = {
        {{12, 12}, {14, 14}},          // inside one grid square: nothing
        {{13, 13}, {22, 22}},          // borders touching count
        {{-1, -1}, {55, 35}},          // a few cells
        {{100, 190}, {130, 205}},      // includes the long segment
        {{-1e9, -1e9}, {1e9, 1e9}},    // everything
        {{9e6, 9e6}, {2e7, 2e7}},      // only the far one, beyond the grid's border cells
        {{-100, -100}, {-50, -50}},    // beside the grid
        {{40, 40}, {40, 40}},          // a point
    };
    for (const CKivRect& box : boxes) {
        SCOPED_TRACE(CKivStream(box).Str());
        EXPECT_EQ(Query(0, box), Walk(0, box));
    }
    EXPECT_EQ(Query(0, boxes[5]).size(), 1u);
    EXPECT_EQ(index.GetBuildCount(), 1);
    EXPECT_TRUE(Query(1, boxes[4]).empty());
    EXPECT_TRUE(Query(7, boxes[4]).empty());  // no such layer
}

TEST_F(KivDisplayIndexTest, SeesChangesOfTheDisplayLists) {
    const CKivRect box({-1, -1}, {4, 4});
    const std::vector<const CKivObject*> before = Query(0, box);
    ASSERT_EQ(before.size(), 1u);

    // Replaced by another element: the count stays, the last element is another.
    auto* first = const_cast<CKivObject*>(before[0]);
    Hide(first);
    KivTestSegment* other = Add(CKivLine(CKivPoint(1, 1), CKivPoint(2, 2)), 0);
    EXPECT_EQ(Query(0, box), std::vector<const CKivObject*>{other});

    // The last element taken off, moved and put back: its bound is another.
    Hide(other);
    other->SetLine(CKivLine(CKivPoint(300, 300), CKivPoint(301, 301)));
    Show(other);
    EXPECT_TRUE(Query(0, box).empty());
    EXPECT_EQ(Query(0, CKivRect({299, 299}, {302, 302})).back(), other);

    // A change in place of an element that stays on display is the caller's to report; it
    // keeps its place in display order.
    Show(first);
    auto* middle =
        static_cast<KivTestSegment*>(const_cast<CKivObject*>(Query(0, {{99, 99}, {101, 101}})[0]));
    middle->SetLine(CKivLine(CKivPoint(-90, -90), CKivPoint(-80, -80)));
    index.Update(drawing, *middle);
    EXPECT_TRUE(Query(0, {{99, 99}, {101, 101}}).empty());
    EXPECT_EQ(Query(0, {{-95, -95}, {-85, -85}}), std::vector<const CKivObject*>{middle});
    const CKivRect around({-100, -100}, {30, 30});
    EXPECT_EQ(Query(0, around), Walk(0, around));
    // Every change was taken in where it happened: the list was read once.
    EXPECT_EQ(index.GetBuildCount(), 1);
}

// A long run of edits as a drafter makes them: elements taken off, put back at the end of the
// list, moved while on display. Every answer is a walk's, in display order, and the list is
// never read again, also once the cells are laid out afresh.
TEST_F(KivDisplayIndexTest, FollowsARunOfEditsWithoutReadingTheListAgain) {
    const CKivRect boxes[] = {{{-1, -1}, {55, 35}}, {{200, 100}, {260, 150}},
                              {{-1e3, -1e3}, {1e3, 1e3}}, {{480, 380}, {520, 420}}};
    std::vector<KivTestSegment*> shown, hidden;
    const CKivList<CKivObject*>* list = drawing.Layer.GetAt(0)->GetObjectList();
    for (CKivNode* p = list->GetHeadPosition(); p;)
        shown.push_back(static_cast<KivTestSegment*>(list->GetNext(p)));
    ASSERT_TRUE(Query(0, boxes[0]) == Walk(0, boxes[0]));
    std::mt19937 random(3);
    const auto pick = [&](std::vector<KivTestSegment*>& from) {
        const std::size_t at = random() % from.size();
        KivTestSegment* e = from[at];
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
        return e;
    };
    for (int step = 0; step < 2500; ++step) {
        const unsigned what = random() % 3;
        if (what == 0 || hidden.empty()) {
            KivTestSegment* e = pick(shown);
            Hide(e);
            hidden.push_back(e);
        } else if (what == 1) {
            KivTestSegment* e = pick(hidden);
            Show(e);
            shown.push_back(e);
        } else {
            KivTestSegment* e = shown[random() % shown.size()];
            const CKivPoint p((random() % 520) * 1.0, (random() % 420) * 1.0);
            e->SetLine(CKivLine(p, p + CKivPoint(2, 1)));
            index.Update(drawing, *e);
        }
        const CKivRect& box = boxes[step % 4];
        ASSERT_EQ(Query(0, box), Walk(0, box)) << "step " << step;
    }
    EXPECT_EQ(index.GetBuildCount(), 1);
}

// The order a repaint of the whole drawing walked is kept through edits: after each of a run of
// changes it is the display list as it stands, the elements put on display since marked
// unmarked, also one made where another was deleted. Taking off more at once than it can look
// for drops it, and the caller walks the list again.
TEST_F(KivDisplayIndexTest, TheRememberedOrderFollowsEditsOfTheList) {
    using Marked = KivDisplayIndex::Marked;
    const CKivList<CKivObject*>* list = drawing.Layer.GetAt(0)->GetObjectList();
    std::vector<Marked> walked;
    std::vector<KivTestSegment*> shown, hidden;
    for (CKivNode* p = list->GetHeadPosition(); p;) {
        auto* e = static_cast<KivTestSegment*>(list->GetNext(p));
        walked.emplace_back(e, 1);
        shown.push_back(e);
    }
    index.Remember(drawing, 0, walked);
    std::set<const CKivObject*> putBack;
    std::unique_ptr<KivTestSegment> passing;
    std::mt19937 random(7);
    for (int step = 0; step < 400; ++step) {
        switch (random() % 4) {
            case 0: {
                const std::size_t at = random() % shown.size();
                Hide(shown[at]);
                hidden.push_back(shown[at]);
                shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
            case 1:
                if (hidden.empty()) break;
                Show(hidden.back());
                putBack.insert(hidden.back());
                shown.push_back(hidden.back());
                hidden.pop_back();
                break;
            case 2:
                // Deleted while off display, and another made, likely at the same address.
                if (passing != nullptr) Hide(passing.get());
                passing.reset();
                passing = std::make_unique<KivTestSegment>(&drawing, CKivLine({5, 5}, {6, 6}), 0);
                Show(passing.get());
                putBack.insert(passing.get());
                break;
            default: {
                KivTestSegment* e = shown[random() % shown.size()];
                e->SetLine(CKivLine(CKivPoint(7, 7), CKivPoint(8, 9)));
                index.Update(drawing, *e);
            }
        }
        const std::vector<Marked>* order = index.Remembered(drawing, 0);
        ASSERT_NE(order, nullptr) << "step " << step;
        CKivNode* p = list->GetHeadPosition();
        ASSERT_EQ(order->size(), static_cast<std::size_t>(list->GetCount())) << "step " << step;
        for (const Marked& m : *order) {
            ASSERT_EQ(m.Object(), list->GetNext(p)) << "step " << step;
            EXPECT_EQ(m.Mark(), putBack.count(m.Object()) ? Marked::kUnmarked : 1u);
        }
    }
    if (passing != nullptr) Hide(passing.get());
    for (int i = 0; i < 33; ++i) Hide(shown[static_cast<std::size_t>(i)]);
    EXPECT_EQ(index.Remembered(drawing, 0), nullptr);
}

// The whole drawing in sight (fit-all) is answered from the display list without an index, and
// follows every change of the list, also one the checks of the index would miss.
TEST_F(KivDisplayIndexTest, TheWholeDisplayIsReadWithoutAnIndex) {
    const CKivRect all({-1e9, -1e9}, {1e9, 1e9});
    EXPECT_EQ(Query(0, all), Walk(0, all));
    EXPECT_EQ(index.GetBuildCount(), 0);

    const std::vector<const CKivObject*> before = Query(0, all);
    auto* gone = const_cast<CKivObject*>(before[5]);
    auto* last = const_cast<CKivObject*>(before.back());
    Hide(gone);
    Hide(last);
    Add(CKivLine(CKivPoint(101, 101), CKivPoint(102, 102)), 0);
    Show(last);
    EXPECT_EQ(Query(0, all), Walk(0, all));
    // A box that misses part of the drawing builds the index.
    EXPECT_EQ(Query(0, {{-1, -1}, {55, 35}}), Walk(0, {{-1, -1}, {55, 35}}));
    EXPECT_EQ(index.GetBuildCount(), 1);
}

// A middle element gone and a new one in its place, with the first and last elements and the
// count as they were; then an element taken off, deleted, and another made, likely at the same
// address: the index never hands out one that is off display.
TEST_F(KivDisplayIndexTest, NeverHandsOutAnElementOffDisplay) {
    const CKivRect box({99, 99}, {104, 104});
    const std::vector<const CKivObject*> all = Query(0, {{-1e9, -1e9}, {1e9, 1e9}});
    auto* gone = const_cast<CKivObject*>(Query(0, box)[0]);
    auto* last = const_cast<CKivObject*>(all.back());
    Hide(gone);
    Hide(last);
    KivTestSegment* added = Add(CKivLine(CKivPoint(101, 101), CKivPoint(102, 102)), 0);
    Show(last);
    EXPECT_EQ(Query(0, box), std::vector<const CKivObject*>{added});

    const CKivRect here({5, 5}, {6, 6}), there({305, 305}, {306, 306});
    auto passing = std::make_unique<KivTestSegment>(&drawing, CKivLine({5, 5}, {6, 6}), 0);
    Show(passing.get());
    EXPECT_EQ(Query(0, here).back(), passing.get());
    Hide(passing.get());
    passing.reset();
    auto next = std::make_unique<KivTestSegment>(&drawing, CKivLine({305, 305}, {306, 306}), 0);
    Show(next.get());
    EXPECT_EQ(Query(0, there).back(), next.get());
    EXPECT_EQ(Query(0, here), Walk(0, here));
    Hide(next.get());
    EXPECT_EQ(index.GetBuildCount(), 1);
}

}  // namespace
