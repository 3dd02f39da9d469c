#include "base/KivSmallPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <set>
#include <vector>

namespace {

using kiv::SmallPool;

constexpr std::size_t kSizes[] = {8, 16, 24, 32, 48, 72, 304, 440, 512};

TEST(KivSmallPool, FreedBlocksAreHandedOutAgainBeforeNewOnes) {
    SmallPool pool;
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(pool.Allocate(32));
    const std::size_t slabs = pool.SlabCount();
    const std::set<void*> freed(blocks.begin() + 10, blocks.begin() + 20);
    for (void* p : freed) pool.Free(p, 32);
    std::set<void*> again;
    for (int i = 0; i < 10; ++i) again.insert(pool.Allocate(32));
    EXPECT_EQ(again, freed);
    EXPECT_EQ(pool.SlabCount(), slabs);
    EXPECT_EQ(pool.LiveBlocks(), 100u);
}

// Blocks of every class at once: aligned (large ones to a cache line), apart from one another and writable to their last
// byte, each class in slabs of its own.
TEST(KivSmallPool, MixedSizesGetDistinctAlignedBlocks) {
    SmallPool pool;
    struct Block {
        unsigned char* p;
        std::size_t size;
    };
    std::vector<Block> blocks;
    for (int round = 0; round < 300; ++round) {
        for (std::size_t size : kSizes) {
            auto* p = static_cast<unsigned char*>(pool.Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % SmallPool::kGrain, 0u);
            // Elements are large blocks: each starts on a cache line of its own.
            if (size >= SmallPool::kLineAlignFrom) {
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u) << size;
            }
            std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
            blocks.push_back({p, size});
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const unsigned char want = static_cast<unsigned char>(i & 0xff);
        ASSERT_EQ(blocks[i].p[0], want) << i;
        ASSERT_EQ(blocks[i].p[blocks[i].size - 1], want) << i;
    }
    EXPECT_EQ(pool.LiveBlocks(), blocks.size());
    // Every other block back, then as many again: the freed ones are reused, no slab added.
    const std::size_t slabs = pool.SlabCount();
    for (std::size_t i = 0; i < blocks.size(); i += 2) pool.Free(blocks[i].p, blocks[i].size);
    for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i].p = static_cast<unsigned char*>(pool.Allocate(blocks[i].size));
    EXPECT_EQ(pool.SlabCount(), slabs);
    for (const Block& b : blocks) pool.Free(b.p, b.size);
    EXPECT_EQ(pool.LiveBlocks(), 0u);
}

// Many slabs filled and emptied in a scattered order: all but one spare slab per class go
// back (at the latest once trimmed), and the pool serves again afterwards.
TEST(KivSmallPool, EmptySlabsGoBackToTheSystem) {
    SmallPool pool;
    std::vector<void*> lines, points;
    for (int i = 0; i < 20000; ++i) {
        lines.push_back(pool.Allocate(304));
        points.push_back(pool.Allocate(16));
    }
    EXPECT_GT(pool.SlabCount(), 90u);
    for (std::size_t i = 0; i < lines.size(); i += 3) pool.Free(lines[i], 304);
    for (std::size_t i = 0; i < points.size(); ++i) pool.Free(points[i], 16);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 3 != 0) pool.Free(lines[i], 304);
    }
    EXPECT_EQ(pool.LiveBlocks(), 0u);
    // What has not made a batch yet waits, and serves a class that needs a slab meanwhile.
    EXPECT_LT(pool.SlabCount(), 2 + SmallPool::kReleaseBatch);
    pool.Trim();
    EXPECT_EQ(pool.SlabCount(), 2u);

    // A block freed and taken again in a kept slab maps nothing.
    for (int i = 0; i < 1000; ++i) pool.Free(pool.Allocate(304), 304);
    EXPECT_EQ(pool.SlabCount(), 2u);
}

// A drawing let go of at once: its slabs, emptied in no order, go back to the system in a few
// long runs rather than one call each; a slab emptied meanwhile serves the next allocation.
TEST(KivSmallPool, SlabsLetGoOfTogetherGoBackInRuns) {
    SmallPool pool;
    std::vector<std::pair<void*, std::size_t>> blocks;
    for (int i = 0; i < 160000; ++i) {
        blocks.emplace_back(pool.Allocate(320), 320);
        blocks.emplace_back(pool.Allocate(32), 32);
        if (i % 4 == 0) blocks.emplace_back(pool.Allocate(96), 96);
    }
    const std::size_t slabs = pool.SlabCount();
    ASSERT_GT(slabs, 3 * SmallPool::kReleaseBatch);
    std::mt19937 random(3);
    std::shuffle(blocks.begin(), blocks.end(), random);

    const std::size_t before = pool.Releases();
    pool.HoldReleases(true);
    for (const auto& [p, size] : blocks) pool.Free(p, size);
    EXPECT_EQ(pool.Releases(), before);
    // More than the slab each class keeps holds: an emptied slab serves, none is mapped.
    std::vector<void*> again;
    for (int i = 0; i < 600; ++i) again.push_back(pool.Allocate(320));
    EXPECT_EQ(pool.SlabCount(), slabs);
    for (void* p : again) pool.Free(p, 320);
    pool.HoldReleases(false);
    EXPECT_LE(pool.SlabCount(), 3u);
    // Slabs are mapped 64 at a time; each mapping goes back in a run or two at most.
    EXPECT_LE(pool.Releases() - before, slabs / 32 + 2) << slabs << " slabs";
}

TEST(KivSmallPool, LargeBlocksComeFromTheHeap) {
    SmallPool pool;
    void* p = pool.Allocate(SmallPool::kMaxBlock + 1);
    std::memset(p, 1, SmallPool::kMaxBlock + 1);
    EXPECT_EQ(pool.SlabCount(), 0u);
    EXPECT_EQ(pool.LiveBlocks(), 0u);
    pool.Free(p, SmallPool::kMaxBlock + 1);
    pool.Free(nullptr, 8);
}

}  // namespace
