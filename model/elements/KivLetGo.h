#pragma once

#include "model/KivObjApi.h"

class CKivNode;

// What drawings let go of: the undone work the next edit drops, and a closed drawing's history,
// redo list and display lists. Deleting millions of elements takes seconds that the user must
// not wait for, so the program hands them over here at no cost, as released list chains
// (CKivVoidList::ReleaseChain), and they are deleted a slice at a time while it is idle: chain
// after chain in the order handed over, each from its tail to its head, as they would have been
// deleted at once. Once none is left, the freed memory goes back to the system.
//
// The program says how to be woken for that (SetWaker); without a waker (a test, a tool without
// an event loop) a chain is deleted as it is handed over, or, within a Batch, when the batch
// ends. Handing over allocates nothing and never throws: it is done from destructors, and most
// likely just after memory ran short. Nothing may read the objects of a chain once it is handed
// over. One thread, like the drawing model.
class KIV_OBJ_API KivLetGo {
public:
    // The chain's data are objects (CKivObject) it owns: each is deleted with its node.
    static void TakeObjects(CKivNode* chain) noexcept;
    // The chain's data belong to others: only its nodes are freed.
    static void TakeNodes(CKivNode* chain) noexcept;

    // Chains handed over while a batch lives wait, without a waker, until the last batch ends,
    // and are then deleted together, as the idle path deletes them. The chains of one drawing
    // share the pool's slabs: deleted one by one, each would give back the slabs it emptied
    // between slabs the next chains still hold, in thousands of short runs, each splitting the
    // system's large pages and flushing every core's address cache.
    class KIV_OBJ_API Batch {
    public:
        Batch() noexcept;
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Deletes for about `seconds`, at least one slice; true while more is waiting.
    static bool DeleteSome(double seconds);
    // Deletes everything waiting now.
    static void DeleteAll();
    static bool Waiting();
    // The objects deleted here since the program started, at once or while idle.
    static unsigned long long Deleted();

    // wake is called when work starts waiting; the program then calls DeleteSome while it is
    // idle until it returns false. A wake that throws (memory ran out) is as none: what waits
    // then is deleted at once. Null: delete at once from here on.
    static void SetWaker(void (*wake)());
};
