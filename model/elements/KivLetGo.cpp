#include "model/elements/KivLetGo.h"

#include <chrono>

#include "base/CKivVoidList.h"
#include "base/KivSmallPool.h"
#include "model/elements/CKivObject.h"

namespace {

// Small enough that a click waits for at most one slice of it.
constexpr int kSlice = 1024;

struct Queue {
    // Marked: the chain owns its objects.
    CKivChainQueue chains;
    void (*wake)() = nullptr;
    unsigned long long deleted = 0;
    // Batches alive, and the deletion of the chains without a waker while it runs: chains handed
    // over meanwhile join the queue it empties.
    int gathering = 0;
    // Whether the pool's releases are held for the chains waiting.
    bool holding = false;
    // The waker could not be woken (it ran out of memory): what waits now is deleted as if there
    // were none.
    bool unwoken = false;
};

// Never destroyed: drawings may still be let go of while other libraries' statics go away.
Queue& TheQueue() {
    static Queue* const queue = new Queue;
    return *queue;
}

void DeleteObject(void* object) {
    delete static_cast<CKivObject*>(object);
    ++TheQueue().deleted;
}

// One slice of the oldest chain; false once nothing is waiting.
bool DeleteSlice() {
    Queue& q = TheQueue();
    if (q.chains.Empty()) return false;
    q.chains.FreeFront(kSlice, &DeleteObject);
    if (!q.chains.Empty()) return true;
    q.holding = false;
    q.unwoken = false;
    kiv::PoolHoldReleases(false);
    kiv::PoolTrim();
    return false;
}

// Without a waker (or one that could not be woken), what waits is deleted at once unless a
// batch gathers it.
void DeleteUnlessGathering() {
    Queue& q = TheQueue();
    if ((q.wake != nullptr && !q.unwoken) || q.gathering > 0) return;
    ++q.gathering;
    while (DeleteSlice()) {
    }
    --q.gathering;
}

void Take(CKivNode* nodes, bool ownsObjects) noexcept {
    if (nodes == nullptr) return;
    Queue& q = TheQueue();
    q.chains.Push(nodes, ownsObjects);
    // What the chains empty goes back to the system once they are all gone, in the fewest runs.
    // (A chain handed over while the last one is being deleted finds the queue empty.)
    const bool wasIdle = !q.holding;
    if (wasIdle) {
        q.holding = true;
        kiv::PoolHoldReleases(true);
    }
    if (q.wake != nullptr && wasIdle) {
        try {
            q.wake();
        } catch (...) {
            q.unwoken = true;
        }
    }
    DeleteUnlessGathering();
}

}  // namespace

void KivLetGo::TakeObjects(CKivNode* chain) noexcept { Take(chain, true); }

void KivLetGo::TakeNodes(CKivNode* chain) noexcept { Take(chain, false); }

KivLetGo::Batch::Batch() noexcept { ++TheQueue().gathering; }

KivLetGo::Batch::~Batch() {
    --TheQueue().gathering;
    DeleteUnlessGathering();
}

bool KivLetGo::DeleteSome(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (DeleteSlice()) {
        if (std::chrono::steady_clock::now() >= until) return true;
    }
    return false;
}

void KivLetGo::DeleteAll() {
    while (DeleteSlice()) {
    }
}

bool KivLetGo::Waiting() { return !TheQueue().chains.Empty(); }

unsigned long long KivLetGo::Deleted() { return TheQueue().deleted; }

void KivLetGo::SetWaker(void (*wake)()) {
    TheQueue().wake = wake;
    if (wake != nullptr && !TheQueue().chains.Empty()) wake();
}
