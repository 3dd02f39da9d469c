/*
 * Checks a drawing's undo history, the elements shown on its layers, its look-up of objects by
 * number, its unit conversion and its saved defaults. An element usually goes through HistoryAdd,
 * which hands it to the drawing for deletion, and then through DisplayAppend, which puts it on its
 * layer. OB_STEP objects split the history into steps; UndoStep moves the last step to the redo
 * list and RedoStep brings it back. Test elements write their tag to a list when they are deleted,
 * which makes ownership and deletion order visible. The KivLetGo waker and the profile path belong
 * to the whole process, so the tests that use them set them up themselves.
 */
#include "model/settings/CKivConfig.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "model/elements/KivLetGo.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivTestElements.h"
#include "platform/Profile.h"
#include "platform/tests/ReplacementCounter.h"

namespace {

namespace fs = std::filesystem;

CKivLine Seg(double x1, double y1, double x2, double y2) {
    return CKivLine(CKivPoint(x1, y1), CKivPoint(x2, y2));
}

// Copies the pointers in list order, so a whole list can be compared with ==. GetNext returns the
// current entry and moves pos on, which is why the loop header has no step of its own.
std::vector<CKivObject*> Items(const CKivList<CKivObject*>& list) {
    std::vector<CKivObject*> items;
    for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;) items.push_back(list.GetNext(pos));
    return items;
}

// Records what an undo or redo step asked the views to erase and draw.
class RecordingView : public CKivStepView {
public:
    // Each call is kept as its own inner vector, so a test can tell two calls with one object each
    // from one call with two.
    void Erase(const CKivList<CKivObject*>& objects) override { erased.push_back(Items(objects)); }
    void Draw(const CKivList<CKivObject*>& objects) override { drawn.push_back(Items(objects)); }
    std::vector<std::vector<CKivObject*>> erased, drawn;
};

// A drawing with sixteen layers and no profile behind it.
class CKivConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asking for layer 15 makes layers 0 to 15, so the tests may draw on any of them and Shown
        // may use GetAt without a check.
        ASSERT_NE(config_.Layer.Get(15), nullptr);
    }

    // A displayed segment element added to the history, as a command makes one.
    KivTestSegment* Draw(const CKivLine& line, int layer, const char* tag = "") {
        // The history takes the element over: it is deleted with the drawing, or earlier if it is
        // undone and a new entry follows. The returned pointer must not be used after that.
        auto* s = new KivTestSegment(&config_, line, layer, &deaths_);
        s->SetTag(tag);
        config_.HistoryAdd(s);
        CKivList<CKivObject*> changed;
        config_.DisplayAppend(s, changed);
        return s;
    }
    // A boundary gets no death list, so its deletion never appears in deaths_, whatever its tag.
    CKivObject* Step(const char* tag = "") {
        CKivObject* step = new CKivObject(nullptr, &config_, OB_STEP);
        step->SetTag(tag);
        config_.HistoryAdd(step);
        return step;
    }
    int Shown(int layer) { return config_.Layer.GetAt(layer)->GetObjectList()->GetCount(); }
    // Works out the union from the layers' lists on every call, as a yardstick for the cached
    // DisplayObjectRect. The first bound that is not null is copied rather than joined, because r
    // itself starts out null.
    CKivRect BruteDisplayRect() {
        CKivRect r;
        const CKivList<CKivLayer*>* table = config_.Layer.GetLayerList();
        for (CKivNode* lp = table->GetHeadPosition(); lp != nullptr;) {
            const CKivList<CKivObject*>* shown = table->GetNext(lp)->GetObjectList();
            for (CKivNode* pos = shown->GetHeadPosition(); pos != nullptr;) {
                CKivRect b = shown->GetNext(pos)->GetBound();
                if (b.IsNull()) continue;
                if (r.IsNull()) {
                    r = b;
                } else {
                    r |= b;
                }
            }
        }
        return r;
    }

    // Members are destroyed in reverse order of declaration. With the two swapped, elements
    // deleted by config_'s destructor would write their tags into a vector that is already gone.
    std::vector<std::string> deaths_;  // outlives config_
    CKivConfig config_;
};

TEST_F(CKivConfigTest, HistoryAddDeletesTheWholeRedoList) {
    Step("s0");
    Draw(Seg(0, 0, 1, 1), 0, "a");
    Draw(Seg(0, 0, 2, 2), 0, "b");
    Draw(Seg(0, 0, 3, 3), 0, "c");
    Step();
    CKivList<CKivObject*> undone;
    ASSERT_EQ(config_.UndoStep(nullptr, undone), 1);
    // UndoCount counts the redo list. The undo moved the closing boundary, c, b and a, in that
    // order, and stopped at s0, which stays in the history.
    EXPECT_EQ(config_.UndoCount(), 4);
    EXPECT_EQ(config_.DisplayCount(), 0);

    // Even a boundary, the least of entries, makes the undone records unreachable.
    Step();
    EXPECT_EQ(config_.UndoCount(), 0);
    EXPECT_EQ(deaths_, (std::vector<std::string>{"a", "b", "c"}));  // from the redo list's tail
    // What remains is s0 and the new boundary.
    EXPECT_EQ(config_.HistoryCount(), 2);
}

// Only a step that closes something gets a boundary: one that closes nothing would be an undo
// that changes nothing, and would drop what can still be redone.
TEST_F(CKivConfigTest, CloseStepAddsABoundaryOnlyAfterSomethingWasAdded) {
    EXPECT_EQ(config_.CloseStep(nullptr), nullptr);
    EXPECT_EQ(config_.HistoryCount(), 0);

    // From here the history grows to a, boundary, b, boundary.
    Draw(Seg(0, 0, 1, 1), 0, "a");
    CKivObject* closed = config_.CloseStep(nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->GetId(), OB_STEP);
    EXPECT_EQ(config_.GetHistory().GetTail(), closed);

    Draw(Seg(0, 0, 2, 2), 0, "b");
    config_.CloseStep(nullptr);
    CKivList<CKivObject*> undone;
    // The undo takes the last boundary and "b", leaving "a" and its boundary. The history then
    // already ends in a boundary, so the next CloseStep has nothing to close and returns null.
    // Adding one anyway would go through the history and delete the redo list.
    ASSERT_EQ(config_.UndoStep(nullptr, undone), 1);
    EXPECT_EQ(config_.CloseStep(nullptr), nullptr);
    EXPECT_EQ(config_.HistoryCount(), 2);
    EXPECT_EQ(config_.UndoCount(), 2);  // "b" can still be redone
}

// The history is h1, h2, boundary, r1, r2, boundary. After the undo it holds h1, h2, boundary, and
// the redo list holds boundary, r2, r1. Taking each from its tail gives h2, h1 and then r1, r2;
// the boundaries leave no trace.
TEST(CKivConfig, DestructorDeletesHistoryThenRedoEachFromItsTail) {
    std::vector<std::string> deaths;
    {
        // The inner scope ends the drawing's life before the deaths are compared.
        CKivConfig config;
        for (const char* tag : {"h1", "h2", "", "r1", "r2", ""}) {
            // An empty tag stands for a boundary. Layer -1 keeps the segments off the display, so
            // this drawing needs no layer table.
            CKivObject* o = *tag ? new KivTestSegment(&config, Seg(0, 0, 1, 1), -1, &deaths)
                                 : new CKivObject(nullptr, &config, OB_STEP);
            o->SetTag(tag);
            config.HistoryAdd(o);
        }
        CKivList<CKivObject*> undone;
        config.UndoStep(nullptr, undone);
        ASSERT_EQ(config.UndoCount(), 3);  // the boundary, r2, r1
    }
    EXPECT_EQ(deaths, (std::vector<std::string>{"h2", "h1", "r1", "r2"}));
}

// With the program's waker set, neither the next edit nor closing deletes anything: the objects
// go a slice at a time when the program is idle, in the order they would have gone at once.
TEST(CKivConfig, LetsGoOfItsObjectsWhileTheProgramIsIdle) {
    // Static, so the waker's lambda can reach it without a capture. It is set back to 0 on the
    // next line because a static keeps its value if the test runs again in the same process.
    static int wakes = 0;
    wakes = 0;
    // The waker is process-wide, so this guard takes it away when the test ends. Left in place, it
    // would put off deletions in later tests that expect them at once.
    struct Waker {
        Waker() { KivLetGo::SetWaker([] { ++wakes; }); }
        ~Waker() {
            KivLetGo::SetWaker(nullptr);
            KivLetGo::DeleteAll();
        }
    } waker;
    // Must stay above what one slice deletes, or the check further down that some objects are
    // still left would fail.
    constexpr int kUndone = 3000;  // more than a slice
    std::vector<std::string> deaths;
    {
        CKivConfig config;
        ASSERT_NE(config.Layer.Get(0), nullptr);
        const auto add = [&](const std::string& tag) {
            auto* s = new KivTestSegment(&config, Seg(0, 0, 1, 1), 0, &deaths);
            s->SetTag(tag.c_str());
            config.HistoryAdd(s);
            CKivList<CKivObject*> changed;
            config.DisplayAppend(s, changed);
        };
        add("kept");
        config.HistoryAdd(new CKivObject(nullptr, &config, OB_STEP));
        for (int i = 0; i < kUndone; ++i) add(std::to_string(i));
        config.HistoryAdd(new CKivObject(nullptr, &config, OB_STEP));
        CKivList<CKivObject*> undone;
        // Moves the closing boundary and the elements 2999 down to 0 to the redo list, which
        // leaves "0" at its tail.
        ASSERT_EQ(config.UndoStep(nullptr, undone), 1);
        add("next");  // the next edit drops the undone step
        EXPECT_EQ(config.UndoCount(), 0);
        EXPECT_TRUE(deaths.empty());
        // One wake serves the whole dropped step, not one for each of its objects.
        EXPECT_EQ(wakes, 1);
        // "kept" and "next" are shown; the undone elements left the display during the undo,
        // before they were dropped.
        EXPECT_EQ(config.DisplayCount(), 2);
    }
    EXPECT_TRUE(deaths.empty());  // closed without deleting
    EXPECT_TRUE(KivLetGo::Waiting());
    // Closing let go of more objects while the first ones were still waiting, so no second wake
    // was needed.
    EXPECT_EQ(wakes, 1);

    // Even with no time allowed, a call deletes something, so repeated calls always come to an
    // end. The true result says that objects are still waiting.
    EXPECT_TRUE(KivLetGo::DeleteSome(0.0));
    EXPECT_GT(deaths.size(), 0u);
    EXPECT_LT(deaths.size(), static_cast<std::size_t>(kUndone));
    EXPECT_EQ(deaths.front(), "0");  // the redo list's tail first
    KivLetGo::DeleteAll();
    EXPECT_FALSE(KivLetGo::Waiting());
    // The 3000 undone elements plus "next" and "kept". Indexes 0 to 2999 hold the undone ones in
    // the order they were made, 3000 is "next" and 3001 is "kept".
    ASSERT_EQ(deaths.size(), static_cast<std::size_t>(kUndone) + 2);
    EXPECT_EQ(deaths[kUndone - 1], std::to_string(kUndone - 1));
    EXPECT_EQ(deaths[kUndone], "next");  // then the history, from its tail
    EXPECT_EQ(deaths.back(), "kept");
}

// Waking the program may need memory itself. Where that runs out, the drawing still closes, and
// what it let go of is deleted at once instead.
TEST(CKivConfig, ClosesWhenWakingTheProgramRunsOutOfMemory) {
    // The exception is thrown while the drawing's destructor runs. If it left the destructor, the
    // program would be terminated, so merely reaching the checks below is part of the test.
    struct Waker {
        Waker() { KivLetGo::SetWaker([] { throw std::bad_alloc(); }); }
        ~Waker() {
            KivLetGo::SetWaker(nullptr);
            KivLetGo::DeleteAll();
        }
    } waker;
    std::vector<std::string> deaths;
    {
        CKivConfig config;
        ASSERT_NE(config.Layer.Get(15), nullptr);
        auto* shown = new KivTestSegment(&config, Seg(0, 0, 1, 1), 15, &deaths);
        shown->SetTag("shown");
        config.HistoryAdd(shown);
        CKivList<CKivObject*> changed;
        config.DisplayAppend(shown, changed);
    }
    EXPECT_EQ(deaths, std::vector<std::string>{"shown"});
    EXPECT_FALSE(KivLetGo::Waiting());
}

// Numbers count from 0 in history order, across elements and boundaries alike. An element marked
// as deleted by a step keeps its place in the history and so gets a number too.
TEST_F(CKivConfigTest, MakeNumberNumbersEverythingAndFindNumberFindsIt) {
    KivTestSegment* element = Draw(Seg(0, 0, 1, 1), 0);
    CKivObject* step = Step();
    KivTestSegment* deleted = Draw(Seg(0, 0, 1, 1), 0);
    deleted->SetDelete(step);
    config_.MakeNumber();
    EXPECT_EQ(element->GetNumber(), 0);
    EXPECT_EQ(step->GetNumber(), 1);
    EXPECT_EQ(deleted->GetNumber(), 2);
    EXPECT_EQ(config_.FindNumber(1), step);
    EXPECT_EQ(config_.FindNumber(3), nullptr);
    EXPECT_EQ(config_.FindNumber(KIV_NO_NUMBER), nullptr);
}

// Position in the history, not the time a number was given, decides which carrier is found. After
// the renumbering, fresh and twin both carry 10, and fresh wins because it was added first.
TEST_F(CKivConfigTest, FindNumberStaysTrueAsNumbersAndHistoryChange) {
    // Loaded objects arrive numbered, unnumbered ones are never found.
    auto* fresh = Draw(Seg(0, 0, 1, 1), 0);
    auto* loaded = new KivTestSegment(&config_, Seg(0, 0, 1, 1), 0);
    loaded->SetNumber(10);
    config_.HistoryAdd(loaded);
    auto* twin = new KivTestSegment(&config_, Seg(0, 0, 1, 1), 0);
    twin->SetNumber(10);
    config_.HistoryAdd(twin);
    EXPECT_EQ(config_.FindNumber(KIV_NO_NUMBER), nullptr);
    EXPECT_EQ(config_.FindNumber(10), loaded);  // the first carrier

    // Renumbered in the history.
    loaded->SetNumber(11);
    EXPECT_EQ(config_.FindNumber(10), twin);
    fresh->SetNumber(10);
    EXPECT_EQ(config_.FindNumber(10), fresh);
    EXPECT_EQ(config_.FindNumber(11), loaded);

    // An undone object is no longer in the history; redone, it is again.
    Step();
    auto* later = new KivTestSegment(&config_, Seg(0, 0, 1, 1), 0);
    later->SetNumber(20);
    config_.HistoryAdd(later);
    Step();
    // The boundary added before this object limits the undo below to it and its closing boundary,
    // so the other numbered objects stay in the history.
    EXPECT_EQ(config_.FindNumber(20), later);
    CKivList<CKivObject*> undone, redone;
    config_.UndoStep(nullptr, undone);
    EXPECT_EQ(config_.FindNumber(20), nullptr);
    config_.RedoStep(nullptr, redone);
    EXPECT_EQ(config_.FindNumber(20), later);
}

// Numbers as a damaged or foreign file may give them: negative, huge, far apart, repeated, and
// a run from 0 that reaches numbers first seen far beyond it.
TEST_F(CKivConfigTest, FindNumberFindsTheFirstCarrierOfScatteredNumbers) {
    const auto add = [&](std::int32_t number) {
        auto* object = new CKivObject(nullptr, &config_, OB_MARK);
        object->SetNumber(number);
        config_.HistoryAdd(object);
        return object;
    };
    // INT32_MAX rules out an index with one slot for each number up to the largest, as that would
    // take over two billion slots. The repeats are there to show that a later carrier never
    // replaces the first.
    const std::int32_t scattered[] = {5, -7, INT32_MAX, 5000, 3, 5, 5000, -7};
    std::vector<CKivObject*> first;
    for (std::int32_t n : scattered) first.push_back(add(n));
    std::vector<CKivObject*> run;
    // Adds 5002 objects numbered 0 to 5001. Those numbered 3, 5 and 5000 come after an earlier
    // carrier and must not be found, while 4 and 5001 are new and must be.
    for (std::int32_t n = 0; n <= 5001; ++n) run.push_back(add(n));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(config_.FindNumber(5), first[0]);
        EXPECT_EQ(config_.FindNumber(-7), first[1]);
        EXPECT_EQ(config_.FindNumber(INT32_MAX), first[2]);
        EXPECT_EQ(config_.FindNumber(5000), first[3]);
        EXPECT_EQ(config_.FindNumber(3), first[4]);
        EXPECT_EQ(config_.FindNumber(4), run[4]);
        EXPECT_EQ(config_.FindNumber(5001), run[5001]);
        EXPECT_EQ(config_.FindNumber(5002), nullptr);
        EXPECT_EQ(config_.FindNumber(-8), nullptr);
        // A number changed in the history: the index is built afresh on the next look-up.
        first[5]->SetNumber(6);
        // The change is taken back, so the second pass must give the same answers from the rebuilt
        // index. This object is the second carrier of 5 and stays hidden behind first[0].
        first[5]->SetNumber(5);
    }
    // With its first carrier renumbered, 3 falls to the next one in the history, the object from
    // the run.
    first[4]->SetNumber(-1);
    EXPECT_EQ(config_.FindNumber(3), run[3]);
}

// The list passed in collects only elements whose display state really changed. A second append or
// remove of the same element does nothing and reports nothing, so callers may repeat either call.
TEST_F(CKivConfigTest, DisplayListsTakeEachElementOnceOnItsOwnLayer) {
    auto* line = new KivTestSegment(&config_, Seg(0, 0, 1, 1), 2);
    config_.HistoryAdd(line);
    CKivList<CKivObject*> changed;
    config_.DisplayAppend(line, changed);
    config_.DisplayAppend(line, changed);
    EXPECT_EQ(Items(changed), std::vector<CKivObject*>{line});
    EXPECT_EQ(Shown(2), 1);

    // Display calls add to the list and do not clear it, so it is emptied before the removals are
    // checked.
    changed.RemoveAll();
    config_.DisplayRemove(line, changed);
    config_.DisplayRemove(line, changed);
    EXPECT_EQ(Items(changed), std::vector<CKivObject*>{line});
    EXPECT_EQ(config_.DisplayCount(), 0);
}

// 16 is the first number past a table of layers 0 to 15, the edge where a wrong comparison would
// show. The elements still enter the history, which owns them whether or not they are shown.
TEST_F(CKivConfigTest, ObjectsOffTheTableAreNeverDisplayed) {
    // Layer -1 is no layer; a number outside the table (a damaged file) is treated alike and
    // does not grow the table.
    for (int layer : {-1, -5, 16, 1000000}) {
        SCOPED_TRACE(layer);
        auto* s = new KivTestSegment(&config_, Seg(0, 0, 1, 1), layer);
        config_.HistoryAdd(s);
        CKivList<CKivObject*> changed;
        config_.DisplayAppend(s, changed);
        config_.DisplayRemove(s, changed);
        EXPECT_EQ(changed.GetCount(), 0);
    }
    EXPECT_EQ(config_.DisplayCount(), 0);
    EXPECT_EQ(config_.Layer.GetCount(), 16);
}

// Members are visited in the order they were added, going down into inner groups: outer holds a,
// inner and c, and inner holds b, which gives a, b, c. Each member lands on its own layer.
TEST_F(CKivConfigTest, GroupsDisplayTheirMembersNotThemselves) {
    auto* a = new KivTestSegment(&config_, Seg(0, 0, 1, 1), 0);
    auto* b = new KivTestSegment(&config_, Seg(0, 0, 1, 1), 3);
    auto* c = new KivTestSegment(&config_, Seg(0, 0, 1, 1), 5);
    auto* inner = new KivTestGroup(&config_);
    auto* outer = new KivTestGroup(&config_);
    inner->Add(b);
    outer->Add(a);
    outer->Add(inner);
    outer->Add(c);
    // The casts give the braced list a single element type. Members enter the history as well as
    // their groups, so each is an entry of its own.
    for (CKivObject* o : {static_cast<CKivObject*>(a), static_cast<CKivObject*>(b),
                          static_cast<CKivObject*>(c), static_cast<CKivObject*>(inner),
                          static_cast<CKivObject*>(outer)}) {
        config_.HistoryAdd(o);
    }
    CKivList<CKivObject*> changed;
    config_.DisplayAppend(outer, changed);
    EXPECT_EQ(Items(changed), (std::vector<CKivObject*>{a, b, c}));
    EXPECT_EQ(Shown(0), 1);
    EXPECT_EQ(Shown(3), 1);
    EXPECT_EQ(Shown(5), 1);
    EXPECT_EQ(config_.DisplayCount(), 3);

    changed.RemoveAll();
    // Removing the inner group hides only b; a and c belong to outer and stay shown.
    config_.DisplayRemove(inner, changed);
    EXPECT_EQ(Items(changed), std::vector<CKivObject*>{b});
    EXPECT_EQ(config_.DisplayCount(), 2);
}

TEST_F(CKivConfigTest, DisplayObjectRectIsTheUnionOfDisplayedBounds) {
    EXPECT_TRUE(config_.DisplayObjectRect().IsNull());
    KivTestSegment* first = Draw(Seg(1, 1, 4, 5), 0);
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(1, 1), CKivPoint(4, 5)));
    // A null bound is skipped, not pulled into the union at the origin.
    Draw(CKivLine(), 1);
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(1, 1), CKivPoint(4, 5)));
    // x runs from min(1, -2) = -2 to max(4, 2) = 4, and y from min(1, 3) = 1 to max(5, 8) = 8.
    KivTestSegment* second = Draw(Seg(-2, 3, 2, 8), 4);
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(-2, 1), CKivPoint(4, 8)));

    // The cached union follows removals, edits of displayed elements and a replaced table.
    CKivList<CKivObject*> changed;
    config_.DisplayRemove(second, changed);
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(1, 1), CKivPoint(4, 5)));
    // Changes the element directly, without any display call. The rectangle was cached by the
    // check above, so an edit of a shown element has to make that cache stale by itself.
    first->SetLine(Seg(10, 10, 11, 11));
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(10, 10), CKivPoint(11, 11)));
    first->Move(CKivPoint(1, 0));
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(11, 10), CKivPoint(12, 11)));
    config_.Layer.RemoveAll();
    // The new layers have empty display lists. The elements are still in the history, but nothing
    // is shown any more.
    config_.Layer.Get(15);
    EXPECT_TRUE(config_.DisplayObjectRect().IsNull());
}

TEST_F(CKivConfigTest, DisplayObjectRectMatchesAFreshUnionThroughRandomEdits) {
    // The fixed seed makes a failing run repeat with the same build, and the trace of i names the
    // edit that broke it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    std::uniform_int_distribution<int> layer(0, 15), action(0, 3);
    std::vector<KivTestSegment*> elements;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        CKivList<CKivObject*> changed;
        // The other three actions need an element to work on, so an empty list always leads to a
        // draw.
        const int a = elements.empty() ? 0 : action(rng);
        KivTestSegment* some = elements.empty() ? nullptr : elements[rng() % elements.size()];
        if (a == 0) {
            elements.push_back(Draw(Seg(coordinate(rng), coordinate(rng), coordinate(rng),
                                        coordinate(rng)),
                                    layer(rng)));
        } else if (a == 1) {
            // A removed element stays in elements. Later rounds may therefore remove it again,
            // show it again or move it while hidden, and a hidden move must leave the rectangle
            // alone.
            config_.DisplayRemove(some, changed);
        } else if (a == 2) {
            config_.DisplayAppend(some, changed);
        } else {
            some->Move(CKivPoint(coordinate(rng) / 10, coordinate(rng) / 10));
        }
        // Comparing after each edit also fills the cache before the next one, so an edit that
        // fails to invalidate it is caught right away.
        ASSERT_EQ(config_.DisplayObjectRect(), BruteDisplayRect());
    }
}

// A step may be empty. The undo takes the closing boundary and stops at the one before it, and
// since boundaries are neither reported nor drawn, the lists and the view stay empty.
TEST_F(CKivConfigTest, UndoOverTwoBoundariesInARowMovesOnlyTheLast) {
    CKivObject* first = Step();
    CKivObject* second = Step();
    CKivList<CKivObject*> undone, redone;
    RecordingView view;
    ASSERT_EQ(config_.UndoStep(&view, undone), 1);
    EXPECT_EQ(Items(config_.GetHistory()), std::vector<CKivObject*>{first});
    EXPECT_EQ(Items(config_.GetRedo()), std::vector<CKivObject*>{second});
    EXPECT_EQ(undone.GetCount(), 0);

    ASSERT_EQ(config_.RedoStep(&view, redone), 1);
    EXPECT_EQ(Items(config_.GetHistory()), (std::vector<CKivObject*>{first, second}));
    EXPECT_EQ(config_.UndoCount(), 0);
    EXPECT_EQ(redone.GetCount(), 0);
    EXPECT_TRUE(view.erased.empty() && view.drawn.empty());
}

// The history is b0, e1, e2, b1. Undo moves entries from the tail until the next one is a
// boundary, which stays behind. The redo list thus holds b1, e2, e1, with the entry to redo first
// at its tail.
TEST_F(CKivConfigTest, UndoAndRedoWalkOneStepThroughTheHooks) {
    CKivObject* b0 = Step();
    KivTestSegment* e1 = Draw(Seg(0, 0, 1, 1), 0);
    KivTestSegment* e2 = Draw(Seg(0, 0, 2, 2), 1);
    CKivObject* b1 = Step();
    CKivList<CKivObject*> undone, redone;
    RecordingView view;

    ASSERT_EQ(config_.UndoStep(&view, undone), 1);
    EXPECT_EQ(Items(config_.GetHistory()), std::vector<CKivObject*>{b0});
    EXPECT_EQ(Items(config_.GetRedo()), (std::vector<CKivObject*>{b1, e2, e1}));
    EXPECT_EQ(Items(undone), (std::vector<CKivObject*>{e2, e1}));
    // The view is called once for each element, in the order of undoing.
    EXPECT_EQ(view.erased, (std::vector<std::vector<CKivObject*>>{{e2}, {e1}}));
    EXPECT_TRUE(view.drawn.empty());
    EXPECT_EQ(config_.DisplayCount(), 0);
    EXPECT_EQ(config_.UndoStep(&view, undone), 1);  // stops at b0 again: nothing before it
    EXPECT_EQ(config_.HistoryCount(), 0);

    view = RecordingView();
    // The redo list now ends in b0, the last entry undone. A redo runs up to and including the
    // next boundary, so this one brings back b0 alone and the next one e1, e2 and b1.
    ASSERT_EQ(config_.RedoStep(&view, redone), 1);
    EXPECT_EQ(Items(config_.GetHistory()), std::vector<CKivObject*>{b0});
    ASSERT_EQ(config_.RedoStep(&view, redone), 1);
    EXPECT_EQ(Items(config_.GetHistory()), (std::vector<CKivObject*>{b0, e1, e2, b1}));
    EXPECT_EQ(Items(redone), (std::vector<CKivObject*>{e1, e2}));
    EXPECT_EQ(view.drawn, (std::vector<std::vector<CKivObject*>>{{e1}, {e2}}));
    EXPECT_EQ(config_.DisplayCount(), 2);
    EXPECT_EQ(config_.RedoStep(&view, redone), 0);
}

TEST_F(CKivConfigTest, EditRecordsUndoAndRedoTheirMembers) {
    KivTestSegment* e = Draw(Seg(0, 0, 1, 1), 0);
    Step();
    // The command moves the element and records it.
    e->Move(CKivPoint(5, 0));
    // The record does not move anything when it is made or added; that is why the element is moved
    // separately beforehand. Only undo and redo apply the offset through the record.
    auto* move = new KivTestMove(&config_, CKivPoint(5, 0));
    move->Add(e);
    config_.HistoryAdd(move);
    Step();

    CKivList<CKivObject*> undone, redone;
    RecordingView view;
    config_.UndoStep(&view, undone);
    EXPECT_EQ(e->GetLine().p1, CKivPoint(0, 0));
    // Undoing the edit erases e at its old place and draws it at the new one. The element itself
    // stays in the history, as the step that added it is not undone.
    EXPECT_EQ(view.erased, std::vector<std::vector<CKivObject*>>{{e}});
    EXPECT_EQ(view.drawn, std::vector<std::vector<CKivObject*>>{{e}});
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(0, 0), CKivPoint(1, 1)));
    config_.RedoStep(&view, redone);
    EXPECT_EQ(e->GetLine().p1, CKivPoint(5, 0));
    // The list names the record that was redone, not the element it moved.
    EXPECT_EQ(Items(redone), std::vector<CKivObject*>{move});
    EXPECT_EQ(config_.DisplayObjectRect(), CKivRect(CKivPoint(5, 0), CKivPoint(6, 1)));
}

// With no closing boundary, the undo starts from the open element itself and still stops at the
// boundary before it.
TEST_F(CKivConfigTest, AnUnclosedStepIsUndoneWithItsHooks) {
    Step();
    auto* e = Draw(Seg(0, 0, 1, 1), 0, "open");
    CKivList<CKivObject*> undone;
    config_.UndoStep(nullptr, undone);
    EXPECT_EQ(Items(undone), std::vector<CKivObject*>{e});
    EXPECT_EQ(config_.DisplayCount(), 0);
    // The new entry deletes it; it must not stay behind on a display list.
    Step();
    EXPECT_EQ(deaths_, std::vector<std::string>{"open"});
    EXPECT_EQ(config_.DisplayCount(), 0);
    EXPECT_TRUE(config_.DisplayObjectRect().IsNull());
}

// A return of 0 means there was nothing to move, while 1 means a step was moved, even an empty
// one.
TEST_F(CKivConfigTest, EmptyListsGiveNothingToUndoOrRedo) {
    CKivList<CKivObject*> list;
    EXPECT_EQ(config_.UndoStep(nullptr, list), 0);
    EXPECT_EQ(config_.RedoStep(nullptr, list), 0);
    EXPECT_EQ(config_.HistoryHead(), nullptr);
}

TEST(CKivConfig, ChangePointAndChangeDoubleConvertByCode) {
    CKivConfig config;
    config.Paper.Scale = CKivScale(1, 100);
    config.Paper.Unit = 1;
    config.Grid.Origin = CKivPoint(10, 5);
    // These settings make the factor 10, and the origin is added after scaling: 2 * 10 + 10 = 30
    // and 3 * 10 + 5 = 35.
    const CKivPoint paper = config.ChangePoint(KIV_REAL_TO_PAPER, CKivPoint(2, 3));
    EXPECT_DOUBLE_EQ(paper.x, 30);
    EXPECT_DOUBLE_EQ(paper.y, 35);
    const CKivPoint real = config.ChangePoint(KIV_PAPER_TO_REAL, paper);
    // The way back subtracts the origin and undoes the scaling, which may leave a rounding error,
    // hence the tolerance.
    EXPECT_NEAR(real.x, 2, 1e-12);
    EXPECT_NEAR(real.y, 3, 1e-12);
    // A length has no position, so only the factor applies and the origin is left out: 1.5 * 10 =
    // 15.
    EXPECT_DOUBLE_EQ(config.ChangeDouble(KIV_REAL_TO_PAPER, 1.5), 15);
    EXPECT_DOUBLE_EQ(config.ChangeDouble(KIV_PAPER_TO_REAL, 15), 1.5);
    // A code that is neither of the two directions gives the value back unchanged.
    EXPECT_EQ(config.ChangePoint('A', CKivPoint(2, 3)).x, 2);
    EXPECT_EQ(config.ChangeDouble('A', 1.5), 1.5);

    // Millimetres at 1/1 from the origin: both directions are the identity.
    CKivConfig plain;
    plain.Paper.Scale = CKivScale(1, 1);
    plain.Paper.Unit = 0;
    plain.Grid.Origin = CKivPoint(0, 0);
    for (int code : {KIV_REAL_TO_PAPER, KIV_PAPER_TO_REAL}) {
        // Compared exactly on purpose: with factor 1 and origin 0 the conversion must not add even
        // a rounding error.
        EXPECT_EQ(plain.ChangePoint(code, CKivPoint(-7.25, 3.5)).x, -7.25);
        EXPECT_EQ(plain.ChangeDouble(code, 4.75), 4.75);
    }
}

// The program's table of its items; the drawing sees an item only as an address it passes on.
class TableResolver : public CKivOleResolver {
public:
    CKivOleItem* FindOleItem(std::uint32_t id) const override {
        // Static storage gives the item an address that stays valid and the same between calls. It
        // is only compared with null and never read through, so the cast type does not matter.
        static char item;
        return id == 42 ? reinterpret_cast<CKivOleItem*>(&item) : nullptr;
    }
};

TEST(CKivConfig, OleItemsAreFoundThroughTheProgramsResolver) {
    CKivConfig config;
    TableResolver resolver;
    EXPECT_EQ(config.FindOleItem(42), nullptr);  // no resolver yet
    config.SetOleResolver(&resolver);
    EXPECT_NE(config.FindOleItem(42), nullptr);
    EXPECT_EQ(config.FindOleItem(43), nullptr);
    EXPECT_EQ(config.FindOleItem(0), nullptr);  // 0 is no item
}

// Gives each test a fresh folder with no profile in it, so the user's own settings are neither
// read nor changed and no test sees what another one saved.
class CKivConfigProfile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivConfigXXXXXX").string();
        // mkdtemp replaces the six X's inside the string it is given, so the folder name may be
        // taken from pattern only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        kiv::platform::SetApplicationProfilePath((folder_ / "tavKiv.ini").string());
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(CKivConfigProfile, LoadGivesNewDrawingDefaultsAndSaveKeepsThem) {
    CKivConfig config;
    // There is no profile yet, so the values checked below are the built-in defaults.
    config.Load();
    EXPECT_EQ(config.Layer.GetCount(), 16);
    EXPECT_EQ(config.Grid.Pitch, CKivPoint(10, 10));
    EXPECT_EQ(config.Paper.PaperSize, CKivPoint(297, 210));

    // Each changed value differs from its default, so the second drawing cannot pass by falling
    // back to defaults. The 2.5 also shows that fractions survive the saving.
    config.Grid.Pitch = CKivPoint(5, 2.5);
    config.Paper.Scale = CKivScale(1, 50);
    config.Layer.Append();
    config.Save();
    CKivConfig next;
    next.Load();
    EXPECT_EQ(next.Grid.Pitch, CKivPoint(5, 2.5));
    // The scale 1/50 comes back as the ratio 1 / 50 = 0.02.
    EXPECT_DOUBLE_EQ(next.GetRatio(), 0.02);
    EXPECT_EQ(next.Layer.GetCount(), 17);
}

// The defaults are some fifty keys; replacing the file for each made saving slow.
TEST_F(CKivConfigProfile, SaveReplacesTheProfileOnce) {
    const fs::path path = folder_ / "tavKiv.ini";
    // The counter has to exist before the drawing saves, or it would miss the replacement.
    ReplacementCounter replacements(path);
    if (!replacements.Watching()) GTEST_SKIP() << "no file events on this system";
    CKivConfig config;
    config.Load();
    config.Save();
    // The count covers Load as well as Save, so loading must not replace the profile either.
    EXPECT_EQ(replacements.Count(), 1);
}

}  // namespace
