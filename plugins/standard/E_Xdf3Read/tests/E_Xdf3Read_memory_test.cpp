// The XDF 3 reader on a machine whose memory the file outgrows, read in a process of capped
// address space: the read stops before the process runs short, keeps what it made as one undo
// step, says why and how many elements it made, and the program goes on working.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "model/elements/CKivObject.h"
#include "platform/tests/KivCappedChild.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
// CP932 "メモリ", which the message of a read stopped short of memory begins with.
const std::string kMemoryWord = "\x83\x81\x83\x82\x83\x8a";

class E_Xdf3ReadMemoryTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_Xdf3Read.so", 49402));
    }
};

// 1.5 million lines would take some 700 MB with what showing and saving them costs; the process
// may take 384 MB more than it holds.
TEST_F(E_Xdf3ReadMemoryTest, AFileOfMoreLinesThanTheMemoryHoldsStopsAndTheProgramGoesOn) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    constexpr std::size_t kLines = 1500000;
    const std::string record = "LINE\n0 0 1 1 0 0 0\n";
    std::string flood = "#XDF$3.0\n[ELEMENT]\n";
    flood.reserve(flood.size() + kLines * record.size() + 8);
    for (std::size_t i = 0; i < kLines; ++i) flood += record;
    flood += "[END]\n";

    EXPECT_EQ(KivRunCapped(384 * kMB, [&]() -> std::string {
        ReadFileOf("in.xdf", flood);
        flood = std::string();
        const std::size_t made = Elements(OB_LINE).size();
        if (made < 100000 || made >= kLines)
            return "made " + std::to_string(made) + " lines of " + std::to_string(kLines);
        // Why it stopped and how many it made, which stay as one undo step.
        const std::string told = Messages().empty() ? "" : Messages().back();
        if (told.rfind(kMemoryWord, 0) != 0 || told.find(std::to_string(made)) == std::string::npos)
            return "told: " + told;
        if (UndoSteps() != 1) return "undo steps: " + std::to_string(UndoSteps());

        // Room to go on: a large allocation, and another file read whole.
        const auto block = KivTakeMemory(100 * kMB);
        ReadFileOf("in.xdf", "#XDF$3.0\n[ELEMENT]\n" + record + "[END]\n");
        if (Elements(OB_LINE).size() != made + 1) return "after: " + Messages().back();
        Undo();
        Undo();
        if (!Elements(OB_LINE).empty()) return "undo left lines";
        return "";
    }), "");
}

}  // namespace
