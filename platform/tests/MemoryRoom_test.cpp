#include "platform/MemoryRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/tests/KivCappedChild.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;

std::string Within(const char* what, std::uint64_t value, std::uint64_t low, std::uint64_t high) {
    if (value >= low && value <= high) return "";
    return std::string(what) + ": " + std::to_string(value / kMB) + " MB, not within " +
           std::to_string(low / kMB) + "-" + std::to_string(high / kMB) + " MB";
}

// The address-space limit is what bounds the room of a process on a machine of plenty, and
// what the process takes comes off it.
TEST(MemoryRoomTest, FollowsTheAddressSpaceLimitAsTheProcessTakesMemory) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    EXPECT_EQ(KivRunCapped(512 * kMB, [] {
        const std::uint64_t before = kiv::platform::MemoryRoom();
        if (std::string wrong = Within("room at the start", before, 480 * kMB, 512 * kMB);
            !wrong.empty())
            return wrong;
        const auto block = KivTakeMemory(200 * kMB);
        return Within("room after 200 MB", kiv::platform::MemoryRoom(), before - 210 * kMB,
                      before - 190 * kMB);
    }), "");
}

// A reader asks before every element; the room is looked at on the first question and then
// every kEvery, and once short the watch stays short. What was made counts against the room.
TEST(MemoryRoomTest, AWatchStopsOnceTheRoomIsUnderTheReserveForWhatWasMade) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    using kiv::platform::MemoryWatch;
    EXPECT_EQ(KivRunCapped(MemoryWatch::kReserve + 64 * kMB, [] {
        MemoryWatch ample;
        if (!ample.Affords(0)) return std::string("no room at the start");
        // 64 MB beyond the reserve pays for what far fewer elements than this cost to go on.
        MemoryWatch many;
        if (many.Affords(64 * kMB / MemoryWatch::kPerElement + 1))
            return std::string("room for the work of too many elements");
        const auto block = KivTakeMemory(80 * kMB);
        for (std::size_t i = 1; i < MemoryWatch::kEvery; ++i)
            if (!ample.Affords(0)) return std::string("looked before kEvery elements");
        if (ample.Affords(0)) return std::string("room under the reserve");
        if (!ample.RanShort() || ample.Affords(0)) return std::string("short, then not");
        return std::string();
    }), "");
}

// The resident bytes of the process.
std::uint64_t Resident() {
    unsigned long long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu %llu", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Small blocks freed into the C library's heap stay resident, and count against the machine's
// memory and a control group's limit, until given back: a watch that finds the room short gives
// them back before it looks again.
TEST(MemoryRoomTest, AWatchShortOfRoomGivesBackWhatTheHeapHoldsFreed) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    using kiv::platform::MemoryWatch;
    EXPECT_EQ(KivRunCapped(MemoryWatch::kReserve + 64 * kMB, [] {
        constexpr std::size_t kBlocks = 400000, kBytes = 100;  // 48 MB with the heap's heads
        std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
        for (auto& block : blocks) {
            block.reset(new char[kBytes]);
            std::memset(block.get(), 1, kBytes);
        }
        // Held after them, so that the heap cannot simply shrink from its top.
        const auto last = KivTakeMemory(kBytes);
        for (auto& block : blocks) block.reset();
        const std::uint64_t before = Resident();
        MemoryWatch watch;
        if (watch.Affords(64 * kMB / MemoryWatch::kPerElement)) return std::string("not short");
        return Within("resident bytes given back", before - std::min(before, Resident()),
                      32 * kMB, 64 * kMB);
    }), "");
}

// An allocation caught where it could not be told is noted once, for one taker.
TEST(MemoryRoomTest, ANoteOfMemoryThatRanOutIsTakenOnce) {
    kiv::platform::TakeMemoryRanOut();
    EXPECT_FALSE(kiv::platform::MemoryRanOut());
    kiv::platform::NoteMemoryRanOut();
    EXPECT_TRUE(kiv::platform::MemoryRanOut());
    EXPECT_TRUE(kiv::platform::TakeMemoryRanOut());
    EXPECT_FALSE(kiv::platform::TakeMemoryRanOut());
}

}  // namespace
