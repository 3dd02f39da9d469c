/*
 * Checks a doubly linked list of untyped pointers, its typed wrapper and the queue that frees
 * chains released from such lists. The list holds pointers and leaves the objects to the caller; a
 * position is a node pointer that stays valid while other nodes come and go. Contents walks the
 * chain both ways after an edit, so a link mended in one direction alone shows up. In the queue
 * test, lists give up their nodes with ReleaseChain, and FreeFront frees them in slices, passing
 * the data of marked chains to a callback.
 */
#include "base/CKivVoidList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKivList.h"

namespace {

// The list compares addresses, so these four objects serve as the items and a letter stands for
// one fixed address.
char a = 'a', b = 'b', c = 'c', x = 'x';

void Fill(CKivVoidList& list, const std::string& items) {
    for (char item : items) list.AddTail(item == 'a' ? &a : item == 'b' ? &b : item == 'c' ? &c : &x);
}

// The data read forwards; fails when the backward walk, the count or the ends disagree with it.
std::string Contents(const CKivVoidList& list) {
    std::string forward, backward;
    // GetNext returns the item at p and moves p on, to null after the tail, which ends the loop.
    for (CKivNode* p = list.GetHeadPosition(); p;) forward += *static_cast<char*>(list.GetNext(p));
    for (CKivNode* p = list.GetTailPosition(); p;)
        backward.insert(0, 1, *static_cast<char*>(list.GetPrev(p)));
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(list.GetCount(), static_cast<int>(forward.size()));
    EXPECT_EQ(list.GetHeadPosition() == nullptr, list.GetTailPosition() == nullptr);
    if (!forward.empty()) {
        EXPECT_EQ(list.GetPrevPosition(list.GetHeadPosition()), nullptr);
        EXPECT_EQ(list.GetNextPosition(list.GetTailPosition()), nullptr);
    }
    return forward;
}

}  // namespace

TEST(CKivVoidList, EmptyListGivesNullEverywhere) {
    CKivVoidList list;
    EXPECT_EQ(Contents(list), "");
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    EXPECT_EQ(list.RemoveAt(nullptr), nullptr);
    // The index gives a position, not an item, and null when it is out of range.
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(list.FindData(&a), nullptr);
    list.RemoveAll();
    EXPECT_EQ(Contents(list), "");
}

// Lambdas without captures convert to plain function pointers and can still name the global items.
// A null position means the head for InsertBefore and the tail for InsertAfter. Adding a list to
// itself must stop at the items it had at the start: ab becomes abab.
constexpr struct {
    const char* name;
    const char* before;
    void (*edit)(CKivVoidList&);
    const char* after;
} kEdits[] = {
    {"AddHead on empty", "", [](CKivVoidList& l) { l.AddHead(&x); }, "x"},
    {"AddTail on empty", "", [](CKivVoidList& l) { l.AddTail(&x); }, "x"},
    {"InsertBefore null", "ab", [](CKivVoidList& l) { l.InsertBefore(nullptr, &x); }, "xab"},
    {"InsertAfter null", "ab", [](CKivVoidList& l) { l.InsertAfter(nullptr, &x); }, "abx"},
    {"InsertBefore head", "ab", [](CKivVoidList& l) { l.InsertBefore(l[0], &x); }, "xab"},
    {"InsertAfter head", "ab", [](CKivVoidList& l) { l.InsertAfter(l[0], &x); }, "axb"},
    {"InsertBefore tail", "ab", [](CKivVoidList& l) { l.InsertBefore(l[1], &x); }, "axb"},
    {"InsertAfter tail", "ab", [](CKivVoidList& l) { l.InsertAfter(l[1], &x); }, "abx"},
    {"RemoveHead", "abc", [](CKivVoidList& l) { EXPECT_EQ(l.RemoveHead(), &a); }, "bc"},
    {"RemoveTail", "abc", [](CKivVoidList& l) { EXPECT_EQ(l.RemoveTail(), &c); }, "ab"},
    {"RemoveAt middle", "abc", [](CKivVoidList& l) { EXPECT_EQ(l.RemoveAt(l[1]), &b); }, "ac"},
    {"RemoveHead of one", "a", [](CKivVoidList& l) { EXPECT_EQ(l.RemoveHead(), &a); }, ""},
    {"RemoveTail of one", "a", [](CKivVoidList& l) { EXPECT_EQ(l.RemoveTail(), &a); }, ""},
    {"RemoveAll", "abc", [](CKivVoidList& l) { l.RemoveAll(); }, ""},
    {"AddTail other", "c",
     [](CKivVoidList& l) {
         // Destroyed when the lambda returns, while l is read after that, so l must have nodes of
         // its own and not share those of other.
         CKivVoidList other;
         Fill(other, "ab");
         l.AddTail(&other);
         EXPECT_EQ(Contents(other), "ab");
     },
     "cab"},
    {"AddHead other", "c",
     [](CKivVoidList& l) {
         CKivVoidList other;
         Fill(other, "ab");
         // The added items keep their order in front: ab before c gives abc, not bac.
         l.AddHead(&other);
         EXPECT_EQ(Contents(other), "ab");
     },
     "abc"},
    {"AddTail itself", "ab", [](CKivVoidList& l) { l.AddTail(&l); }, "abab"},
    {"AddHead itself", "ab", [](CKivVoidList& l) { l.AddHead(&l); }, "abab"},
    {"AddTail empty itself", "", [](CKivVoidList& l) { l.AddTail(&l); }, ""},
    {"AddTail null list", "a", [](CKivVoidList& l) { l.AddTail(static_cast<CKivVoidList*>(nullptr)); }, "a"},
};

TEST(CKivVoidList, EditsKeepTheChainWhole) {
    for (const auto& e : kEdits) {
        SCOPED_TRACE(e.name);
        CKivVoidList list;
        Fill(list, e.before);
        e.edit(list);
        EXPECT_EQ(Contents(list), e.after);
    }
}

TEST(CKivVoidList, InsertReturnsTheNewPosition) {
    CKivVoidList list;
    Fill(list, "ab");
    EXPECT_EQ(list.GetAt(list.InsertBefore(nullptr, &x)), &x);
    EXPECT_EQ(list.GetAt(list.InsertAfter(nullptr, &c)), &c);
    // The list is xabc by now, so list[1] is a and the new item lands between a and b.
    EXPECT_EQ(list.GetAt(list.InsertAfter(list[1], &x)), &x);
    EXPECT_EQ(Contents(list), "xaxbc");
    EXPECT_EQ(list.GetAt(list.AddHead(&a)), &a);
    EXPECT_EQ(list.GetAt(list.AddTail(&b)), &b);
}

TEST(CKivVoidList, WalksStopAtTheEnds) {
    CKivVoidList list;
    Fill(list, "abc");
    CKivNode* p = list.GetTailPosition();
    EXPECT_EQ(list.GetNext(p), &c);
    EXPECT_EQ(p, nullptr);
    p = list.GetHeadPosition();
    EXPECT_EQ(list.GetPrev(p), &a);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &c);

    const struct { int n; CKivNode* want; } indices[] = {
        {-1, nullptr}, {0, list.GetHeadPosition()}, {2, list.GetTailPosition()}, {3, nullptr}};
    for (auto i : indices) EXPECT_EQ(list[i.n], i.want) << i.n;
}

TEST(CKivVoidList, FindDataComparesPointersAndResumesAfterAPosition) {
    CKivVoidList list;
    Fill(list, "abab");
    char copyOfA = 'a';
    EXPECT_EQ(list.FindData(&copyOfA), nullptr);
    CKivNode* first = list.FindData(&a);
    EXPECT_EQ(first, list[0]);
    // The search begins after the given position, so passing the last match back finds the next
    // one without meeting the same node again.
    CKivNode* second = list.FindData(&a, first);
    EXPECT_EQ(second, list[2]);
    EXPECT_EQ(list.FindData(&a, second), nullptr);
    EXPECT_EQ(list.FindData(&b, list.GetTailPosition()), nullptr);
}

TEST(CKivVoidList, PositionsSurviveOtherEdits) {
    CKivVoidList list;
    Fill(list, "abc");
    CKivNode* pb = list[1];
    // The chain goes from abc to bc, xbc, xbxc and xbx. The node at pb is not removed on the way,
    // so pb stays usable.
    list.RemoveHead();
    list.AddHead(&x);
    list.InsertAfter(pb, &x);
    list.RemoveTail();
    EXPECT_EQ(list.GetAt(pb), &b);
    EXPECT_EQ(Contents(list), "xbx");

    // Removing while walking: the advanced position stays valid.
    for (CKivNode* p = list.GetHeadPosition(); p;) {
        // GetNext moves p on before the removal; afterwards the removed node could no longer be
        // relied on for its link.
        CKivNode* kept = p;
        if (list.GetNext(p) == &x) list.RemoveAt(kept);
    }
    EXPECT_EQ(Contents(list), "b");
}

TEST(CKivVoidList, RefusesPositionsOfAnotherList) {
    CKivVoidList list, other;
    Fill(list, "ab");
    Fill(other, "c");
    CKivNode* foreign = other.GetHeadPosition();
    EXPECT_EQ(list.GetAt(foreign), nullptr);
    EXPECT_EQ(list.GetNextPosition(foreign), nullptr);
    EXPECT_EQ(list.RemoveAt(foreign), nullptr);
    // A position from another list is refused, unlike null, which would insert at the head.
    EXPECT_EQ(list.InsertBefore(foreign, &x), nullptr);
    EXPECT_EQ(list.InsertAfter(foreign, &x), nullptr);
    EXPECT_EQ(list.FindData(&c, foreign), nullptr);
    CKivNode* p = foreign;
    // p is set to null as well, so a walk begun on the wrong list ends at once.
    EXPECT_EQ(list.GetNext(p), nullptr);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(list.Owns(foreign));
    EXPECT_EQ(Contents(list), "ab");
    EXPECT_EQ(Contents(other), "c");
}

namespace {

struct Counted {
    static inline int destroyed = 0;
    ~Counted() { ++destroyed; }
};

}  // namespace

TEST(CKivVoidList, NeverDeletesItsData) {
    Counted* one = new Counted;
    Counted* two = new Counted;
    Counted::destroyed = 0;
    {
        CKivList<Counted*> list;
        list.AddTail(one);
        list.AddTail(two);
        // The same pointer may be stored twice; a list that deleted its items would delete this
        // one twice.
        list.AddTail(one);
        list.RemoveAt(list.FindData(two));
        list.RemoveAll();
        // Leaves an item in the list for its destructor to meet at the closing brace.
        list.AddTail(two);
    }
    EXPECT_EQ(Counted::destroyed, 0);
    delete one;
    delete two;
    EXPECT_EQ(Counted::destroyed, 2);
}

TEST(CKivList, HandsBackTheTypedPointers) {
    const std::string s1 = "one", s2 = "two";
    CKivList<const std::string*> list, more;
    list.AddTail(&s1);
    more.AddTail(&s2);
    list.AddTail(&more);
    list.AddHead(&more);
    CKivNode* p = list.GetHeadPosition();
    std::vector<const std::string*> seen;
    while (p) seen.push_back(list.GetNext(p));
    EXPECT_EQ(seen, (std::vector<const std::string*>{&s2, &s1, &s2}));
    EXPECT_EQ(list.FindData(&s2, list.GetHeadPosition()), list.GetTailPosition());
    EXPECT_EQ(list.RemoveTail(), &s2);
    EXPECT_EQ(list.GetTail(), &s1);
}

namespace {

// Grows through the whole test, so a recorded slice shows all the letters freed so far.
std::string g_freed;
CKivChainQueue* g_queue = nullptr;
CKivVoidList* g_late = nullptr;

// Notes each item freed; freeing 'c' lets go of another list, as deleting an object may.
void NoteFreed(void* data) {
    const char item = *static_cast<char*>(data);
    g_freed += item;
    if (item == 'c' && g_late != nullptr) {
        // Runs while FreeFront is still at work on the first chain, so Push has to cope with being
        // called from the callback.
        g_queue->Push(g_late->ReleaseChain(), true);
        g_late = nullptr;
    }
}

}  // namespace

// Chains wait in the order they came and are freed a slice at a time, each from its tail; only
// a marked chain's data are handed over; a chain pushed while another is freed waits its turn.
TEST(CKivChainQueue, FreesEachChainInTurnFromItsTail) {
    CKivVoidList first, unmarked, late;
    Fill(first, "abc");
    Fill(unmarked, "xx");
    Fill(late, "ba");
    CKivChainQueue queue;
    g_queue = &queue;
    g_late = &late;
    g_freed.clear();
    queue.Push(first.ReleaseChain(), true);
    queue.Push(unmarked.ReleaseChain(), false);
    queue.Push(nullptr, true);
    std::vector<std::string> slices;
    while (!queue.Empty()) {
        // At most two nodes go per call, and a call stops at the end of a chain: first c and b,
        // with late queued behind; then a; then the unmarked pair, which adds no letters; then a
        // and b of late. The null chain takes no turn.
        queue.FreeFront(2, &NoteFreed);
        slices.push_back(g_freed);
    }
    EXPECT_EQ(slices, (std::vector<std::string>{"cb", "cba", "cba", "cbaab"}));
    EXPECT_EQ(Contents(first) + Contents(unmarked) + Contents(late), "");
}
