#pragma once

#include <cstddef>
#include <cstdint>

#include "base/KivBaseApi.h"

namespace kiv {

// Equal-sized blocks for the many small objects a drawing is made of (elements, their shapes and
// terminal points, list nodes, draw atoms), carved from slabs of kSlabBytes by size class. A
// freed block goes back to its slab, and a slab whose blocks are all free goes back to the
// system, so that closing a large drawing returns its memory; each class keeps one empty slab
// for the next allocation, so that a repaint allocating and freeing a few draw atoms does not
// map and unmap a slab each time.
//
// Empty slabs go back in batches of at least kReleaseBatch, sorted by address and unmapped a run
// of neighbours at a time: a slab at a time, letting go of a large drawing was mostly the system
// flushing every core's address cache once per 64 KB. While a batch gathers, its slabs serve any
// class that needs a new one. Whoever lets go of much at once holds the releases meanwhile
// (HoldReleases), so that everything it emptied goes back in the fewest runs; Trim returns what
// is gathered at once.
//
// Not thread-safe: the drawing model and everything that allocates these objects run on one
// thread.
class KIV_BASE_API SmallPool {
public:
    static constexpr std::size_t kSlabBytes = 64 * 1024;
    static constexpr std::size_t kGrain = 8;
    // Larger blocks come from the system heap.
    static constexpr std::size_t kMaxBlock = 512;
    // Blocks of this size and more start on a cache line (64 bytes): every element does.
    static constexpr std::size_t kLineAlignFrom = 128;
    // Empty slabs gathered before they go back to the system together (16 MB).
    static constexpr std::size_t kReleaseBatch = 256;

    SmallPool();
    SmallPool(const SmallPool&) = delete;
    SmallPool& operator=(const SmallPool&) = delete;
    // Returns every slab to the system; blocks still out must not be used afterwards.
    ~SmallPool();

    // size above 0; aligned for any type up to kGrain bytes.
    void* Allocate(std::size_t size);
    // p from Allocate of this pool with the same size; null does nothing.
    void Free(void* p, std::size_t size) noexcept;

    // Returns every empty slab gathered for the next batch to the system now.
    void Trim() noexcept;
    // While held (calls nest), empty slabs gather without a bound; the last release of the hold
    // returns them when they make a batch.
    void HoldReleases(bool hold) noexcept;

    // Slabs mapped now, empty ones kept in reserve or for the next batch included.
    std::size_t SlabCount() const { return slabs_; }
    // Blocks handed out and not freed (the system-heap ones not counted).
    std::size_t LiveBlocks() const { return live_; }
    // How often slabs were handed back to the system (one call of it each), since the start.
    std::size_t Releases() const { return releases_; }

private:
    struct Slab;
    struct Class {
        Slab* open = nullptr;  // slabs with a free block, most recently freed into first
    };
    static constexpr std::size_t kClasses = kMaxBlock / kGrain;

    Slab* NewSlab(std::size_t cls);
    Slab* CarveSlab();
    // Holds an empty slab for the next batch, handing the batch back once it is full.
    void Retire(Slab* slab) noexcept;
    void ReleaseRetired() noexcept;
    void Unlink(Class& c, Slab* slab) noexcept;

    Class classes_[kClasses];
    // Address space mapped ahead, from which new slabs are cut.
    char* ahead_ = nullptr;
    char* aheadEnd_ = nullptr;
    std::size_t slabs_ = 0;
    std::size_t live_ = 0;
    std::size_t releases_ = 0;
    // Every slab mapped and not yet returned, for the destructor.
    Slab* all_ = nullptr;
    // Empty slabs gathered for the next batch, linked through next; each is also in all_.
    Slab* retired_ = nullptr;
    std::size_t retiredCount_ = 0;
    int holds_ = 0;
};

// The allocation of the drawing's small objects: the shared SmallPool, or, in sanitizer builds,
// the system heap, so that use after free and leaks of these objects are still found.
KIV_BASE_API void* PoolNew(std::size_t size);
KIV_BASE_API void PoolDelete(void* p, std::size_t size) noexcept;
// The shared pool, for figures (slabs mapped, blocks out); null in sanitizer builds.
KIV_BASE_API const SmallPool* SharedPool();
// The shared pool's Trim and HoldReleases; nothing in sanitizer builds.
KIV_BASE_API void PoolTrim() noexcept;
KIV_BASE_API void PoolHoldReleases(bool hold) noexcept;

}  // namespace kiv
