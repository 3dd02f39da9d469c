#include "base/KivSmallPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <functional>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KIV_POOL_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_POOL_ON_HEAP 1
#endif
#endif

namespace kiv {

// The head of every slab; slabs are aligned to their size, so a block finds its slab by masking
// its address.
struct SmallPool::Slab {
    Slab* prev;  // in the class's list of open slabs
    Slab* next;  // there, or in the list of empty slabs gathered for release
    Slab* allPrev;  // in the list of every slab
    Slab* allNext;
    void* free;   // freed blocks, each holding the next
    char* fresh;  // the blocks never handed out start here
    std::uint32_t live;
    std::uint16_t cls;
    std::uint16_t blockSize;
    bool open;
};

namespace {

// Slabs are cut from mappings of this many, so that the system is asked once per few megabytes;
// the pages of a slab become resident only as its blocks are first handed out (a huge page at a
// time where the system gives them).
constexpr std::size_t kSlabsAhead = 64;
constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kHeadBytes = kCacheLine;
constexpr std::size_t kAheadAlign = 2 * 1024 * 1024;

char* SlabEnd(void* slab) { return static_cast<char*>(slab) + SmallPool::kSlabBytes; }

// The block size of a class. Large blocks (elements) are whole cache lines, so that each starts
// on one and a field at a fixed place in them always lies in the same line of the block.
std::size_t BlockBytes(std::size_t cls) {
    const std::size_t bytes = (cls + 1) * SmallPool::kGrain;
    return bytes < SmallPool::kLineAlignFrom ? bytes
                                             : (bytes + kCacheLine - 1) & ~(kCacheLine - 1);
}

}  // namespace

SmallPool::SmallPool() = default;

SmallPool::~SmallPool() {
    while (all_ != nullptr) {
        Slab* next = all_->allNext;
        munmap(all_, kSlabBytes);
        all_ = next;
    }
    if (ahead_ != nullptr) munmap(ahead_, static_cast<std::size_t>(aheadEnd_ - ahead_));
}

void* SmallPool::Allocate(std::size_t size) {
    assert(size > 0);
    if (size > kMaxBlock) return ::operator new(size);
    const std::size_t cls = (size - 1) / kGrain;
    Class& c = classes_[cls];
    Slab* s = c.open;
    if (s == nullptr) {
        s = NewSlab(cls);
        s->open = true;
        s->prev = nullptr;
        s->next = nullptr;
        c.open = s;
    }
    void* block;
    if (s->free != nullptr) {
        block = s->free;
        s->free = *static_cast<void**>(block);
    } else {
        block = s->fresh;
        s->fresh += s->blockSize;
    }
    ++s->live;
    ++live_;
    if (s->free == nullptr && s->fresh + s->blockSize > SlabEnd(s)) Unlink(c, s);  // now full
    return block;
}

void SmallPool::Free(void* p, std::size_t size) noexcept {
    if (p == nullptr) return;
    if (size > kMaxBlock) {
        ::operator delete(p, size);
        return;
    }
    auto* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabBytes - 1));
    assert(s->cls == (size - 1) / kGrain && "freed with the size it was allocated with");
    Class& c = classes_[s->cls];
    *static_cast<void**>(p) = s->free;
    s->free = p;
    --s->live;
    --live_;
    if (s->live == 0 && (c.open != s || s->next != nullptr || !s->open)) {
        // Empty, and the class has another slab to allocate from: back to the system.
        if (s->open) Unlink(c, s);
        Retire(s);
        return;
    }
    if (!s->open) {
        // Was full: allocate from it first, where the freed block is warm.
        s->open = true;
        s->prev = nullptr;
        s->next = c.open;
        if (c.open != nullptr) c.open->prev = s;
        c.open = s;
    }
}

SmallPool::Slab* SmallPool::NewSlab(std::size_t cls) {
    // The slab emptied last is the warmest, and its pages are there already.
    Slab* s = retired_;
    if (s != nullptr) {
        retired_ = s->next;
        --retiredCount_;
    } else {
        s = CarveSlab();
    }
    s->free = nullptr;
    s->fresh = reinterpret_cast<char*>(s) + kHeadBytes;
    s->live = 0;
    s->cls = static_cast<std::uint16_t>(cls);
    s->blockSize = static_cast<std::uint16_t>(BlockBytes(cls));
    s->open = false;
    return s;
}

SmallPool::Slab* SmallPool::CarveSlab() {
    if (ahead_ == aheadEnd_) {
        // Map an alignment's worth more than needed and trim, so that the mapping starts on a
        // huge page: the system then backs it with huge pages where it can, which saves most of
        // the page faults of a large drawing's first touch.
        const std::size_t bytes = kSlabsAhead * kSlabBytes + kAheadAlign;
        void* mapped =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        char* begin = static_cast<char*>(mapped);
        char* aligned = reinterpret_cast<char*>(
            (reinterpret_cast<std::uintptr_t>(begin) + kAheadAlign - 1) & ~(kAheadAlign - 1));
        char* end = aligned + kSlabsAhead * kSlabBytes;
        if (aligned != begin) munmap(begin, static_cast<std::size_t>(aligned - begin));
        if (begin + bytes != end) munmap(end, static_cast<std::size_t>(begin + bytes - end));
        madvise(aligned, kSlabsAhead * kSlabBytes, MADV_HUGEPAGE);
        ahead_ = aligned;
        aheadEnd_ = end;
    }
    static_assert(sizeof(Slab) <= kHeadBytes);
    auto* s = reinterpret_cast<Slab*>(ahead_);
    ahead_ += kSlabBytes;
    s->allPrev = nullptr;
    s->allNext = all_;
    if (all_ != nullptr) all_->allPrev = s;
    all_ = s;
    ++slabs_;
    return s;
}

void SmallPool::Retire(Slab* s) noexcept {
    s->next = retired_;
    retired_ = s;
    if (++retiredCount_ >= kReleaseBatch && holds_ == 0) ReleaseRetired();
}

void SmallPool::Trim() noexcept { ReleaseRetired(); }

void SmallPool::HoldReleases(bool hold) noexcept {
    holds_ += hold ? 1 : -1;
    assert(holds_ >= 0);
    if (holds_ == 0 && retiredCount_ >= kReleaseBatch) ReleaseRetired();
}

namespace {

// The slabs linked through next, in address order (a merge sort of the list).
template <class Slab>
Slab* SortByAddress(Slab* list, std::size_t count) {
    if (count < 2) return list;
    Slab* second = list;
    for (std::size_t i = 1; i < count / 2; ++i) second = second->next;
    Slab* rest = second->next;
    second->next = nullptr;
    Slab* a = SortByAddress(list, count / 2);
    Slab* b = SortByAddress(rest, count - count / 2);
    Slab head;
    Slab* tail = &head;
    while (a != nullptr && b != nullptr) {
        Slab*& least = std::less<Slab*>()(a, b) ? a : b;
        tail->next = least;
        tail = least;
        least = least->next;
    }
    tail->next = a != nullptr ? a : b;
    return head.next;
}

}  // namespace

void SmallPool::ReleaseRetired() noexcept {
    Slab* run = SortByAddress(retired_, retiredCount_);
    retired_ = nullptr;
    retiredCount_ = 0;
    while (run != nullptr) {
        // Slabs side by side go back in one call, whichever mapping each was cut from.
        Slab* last = run;
        std::size_t slabs = 1;
        while (last->next != nullptr &&
               reinterpret_cast<char*>(last->next) == reinterpret_cast<char*>(last) + kSlabBytes) {
            last = last->next;
            ++slabs;
        }
        Slab* after = last->next;
        for (Slab* s = run; s != after; s = s->next) {
            (s->allPrev != nullptr ? s->allPrev->allNext : all_) = s->allNext;
            if (s->allNext != nullptr) s->allNext->allPrev = s->allPrev;
            --slabs_;
        }
        munmap(run, slabs * kSlabBytes);
        ++releases_;
        run = after;
    }
}

void SmallPool::Unlink(Class& c, Slab* s) noexcept {
    (s->prev != nullptr ? s->prev->next : c.open) = s->next;
    if (s->next != nullptr) s->next->prev = s->prev;
    s->open = false;
}

#if defined(KIV_POOL_ON_HEAP)

void* PoolNew(std::size_t size) { return ::operator new(size); }

void PoolDelete(void* p, std::size_t size) noexcept { ::operator delete(p, size); }

const SmallPool* SharedPool() { return nullptr; }

void PoolTrim() noexcept {}

void PoolHoldReleases(bool) noexcept {}

#else

namespace {

// Never destroyed: objects may still be deleted while other libraries' statics go away.
SmallPool& Shared() {
    static SmallPool* const pool = new SmallPool();
    return *pool;
}

}  // namespace

void* PoolNew(std::size_t size) { return Shared().Allocate(size); }

void PoolDelete(void* p, std::size_t size) noexcept { Shared().Free(p, size); }

const SmallPool* SharedPool() { return &Shared(); }

void PoolTrim() noexcept { Shared().Trim(); }

void PoolHoldReleases(bool hold) noexcept { Shared().HoldReleases(hold); }

#endif

}  // namespace kiv
