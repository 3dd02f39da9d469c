#include "model/elements/KivLetGo.h"

#include <chrono>
#include <climits>
#include <deque>

#include "base/CKivVoidList.h"
#include "base/KivSmallPool.h"
#include "model/elements/CKivObject.h"

namespace {

struct Chain {
    CKivNode* nodes;
    bool ownsObjects;
};

// Small enough that a click waits for at most one slice of it.
constexpr int kSlice = 1024;

struct Queue {
    std::deque<Chain> chains;
    void (*wake)() = nullptr;
    unsigned long long deleted = 0;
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

void Take(CKivNode* nodes, bool ownsObjects) {
    if (nodes == nullptr) return;
    Queue& q = TheQueue();
    if (q.wake == nullptr) {
        kiv::PoolHoldReleases(true);
        CKivVoidList::FreeChain(nodes, INT_MAX, ownsObjects ? &DeleteObject : nullptr);
        kiv::PoolHoldReleases(false);
        return;
    }
    const bool wasIdle = q.chains.empty();
    q.chains.push_back({nodes, ownsObjects});
    if (!wasIdle) return;
    // What the chains empty goes back to the system once they are all gone, in the fewest runs.
    kiv::PoolHoldReleases(true);
    q.wake();
}

// One slice of the oldest chain; false once nothing is waiting.
bool DeleteSlice() {
    Queue& q = TheQueue();
    if (q.chains.empty()) return false;
    Chain& chain = q.chains.front();
    chain.nodes = CKivVoidList::FreeChain(chain.nodes, kSlice,
                                          chain.ownsObjects ? &DeleteObject : nullptr);
    if (chain.nodes == nullptr) q.chains.pop_front();
    if (!q.chains.empty()) return true;
    kiv::PoolHoldReleases(false);
    kiv::PoolTrim();
    return false;
}

}  // namespace

void KivLetGo::TakeObjects(CKivNode* chain) { Take(chain, true); }

void KivLetGo::TakeNodes(CKivNode* chain) { Take(chain, false); }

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

bool KivLetGo::Waiting() { return !TheQueue().chains.empty(); }

unsigned long long KivLetGo::Deleted() { return TheQueue().deleted; }

void KivLetGo::SetWaker(void (*wake)()) {
    TheQueue().wake = wake;
    if (wake != nullptr && !TheQueue().chains.empty()) wake();
}
