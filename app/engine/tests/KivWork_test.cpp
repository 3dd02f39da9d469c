// Long work as the user sees it, on a clock the test moves: the pointer from the first stride of
// work, the status bar only after half a second and then a few times a second, the text naming
// the file and the share, and the end telling whether anything was shown.
#include "app/engine/KivWork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/Cp932.h"

namespace {

using namespace std::chrono_literals;

KivWork::Clock::time_point g_now;
KivWork::Clock::time_point Now() { return g_now; }

struct RecordingHost final : KivWorkHost {
    void BeginWork() override { calls.push_back("begin"); }
    void ShowWork(const CKivStream& text) override {
        calls.push_back(kiv::platform::Cp932ToUtf8(text.Str()));
    }
    void EndWork(bool shown) override { calls.push_back(shown ? "end shown" : "end"); }
    std::vector<std::string> calls;
};

constexpr unsigned kReadingFile = 264;

// One stride of calls, ending at done of total.
void Stride(KivWork& work, std::uint64_t done, std::uint64_t total) {
    for (int i = 0; i < KivWork::kStride; ++i) work.Advance(done, total);
}

TEST(KivWork, WorkSmallerThanAStrideLeavesTheWindowsAlone) {
    RecordingHost host;
    {
        KivWork work(&host, kReadingFile, CKivStream("plan.dxf"), &Now);
        for (int i = 1; i < KivWork::kStride; ++i) work.Advance(i, 1000);
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST(KivWork, ShowsTheFileAndShareAfterHalfASecondThenAFewTimesASecond) {
    RecordingHost host;
    g_now = {};
    {
        // Folders go: the status bar names the file.
        KivWork work(&host, kReadingFile, CKivStream("/home/a/\x90\x7d\x96\xca/plan.dxf"), &Now);
        Stride(work, 10, 1000);
        ASSERT_EQ(host.calls, std::vector<std::string>{"begin"});  // the pointer at once
        g_now += 499ms;
        Stride(work, 20, 1000);
        EXPECT_EQ(host.calls.size(), 1u);  // nothing written before half a second
        g_now += 1ms;
        Stride(work, 421, 1000);
        ASSERT_EQ(host.calls.size(), 2u);
        EXPECT_EQ(host.calls[1], "plan.dxf を読み込み中… 42%");
        g_now += 100ms;
        Stride(work, 600, 1000);
        EXPECT_EQ(host.calls.size(), 2u);  // a quarter second between updates
        g_now += 150ms;
        Stride(work, 600, 1000);
        ASSERT_EQ(host.calls.size(), 3u);
        EXPECT_EQ(host.calls[2], "plan.dxf を読み込み中… 60%");
        g_now += 250ms;
        Stride(work, 600, 1000);
        EXPECT_EQ(host.calls.size(), 3u);  // the same share is not painted again
        g_now += 250ms;
        Stride(work, 2000, 1000);  // a count past its total says 100 %
        EXPECT_EQ(host.calls.back(), "plan.dxf を読み込み中… 100%");
    }
    EXPECT_EQ(host.calls.back(), "end shown");
}

TEST(KivWork, UnknownTotalOrNoHostShowNoShare) {
    RecordingHost host;
    g_now = {};
    {
        KivWork work(&host, kReadingFile, CKivStream("a.xdf"), &Now);
        g_now += 10s;
        Stride(work, 5, 0);
    }
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin", "end"}));
    KivWork silent(nullptr, kReadingFile, CKivStream("a.xdf"), &Now);
    Stride(silent, 5, 10);
    EXPECT_FALSE(silent.Shown());
}

}  // namespace
