// The DXF reader on a machine whose memory the file outgrows: the densest file there is (bare 3D
// faces, four lines from nine bytes) read in a process of capped address space. The import stops
// before the process runs short, says so and what it made, and the program goes on working.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "model/elements/CKivObject.h"
#include "platform/MemoryRoom.h"
#include "platform/StringResources.h"
#include "platform/tests/KivCappedChild.h"
#include "plugins/frame/tests/KivPluginHarness.h"
#include "plugins/standard/E_DxfRead/tests/DxfTestStrings.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
using namespace dxf_test;

class E_DxfReadMemoryTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_DxfRead.so", 49403));
    }
    void ImportBytes(const std::string& bytes) { ReadFileOf("in.dxf", bytes); }
};

// 8 MB of bare 3D faces would make 3.7 million lines, some 1.8 GB with what showing and saving
// them takes; the process may take 768 MB more than it holds.
TEST_F(E_DxfReadMemoryTest, AFloodOfEntitiesStopsBeforeTheMemoryRunsShortAndTheProgramGoesOn) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    std::string flood = "0\nSECTION\n2\nENTITIES\n";
    const std::size_t faces = (8 * kMB) / 9;
    flood.reserve(flood.size() + faces * 9 + 32);
    for (std::size_t i = 0; i < faces; ++i) flood += "0\n3DFACE\n";
    flood += "0\nENDSEC\n0\nEOF\n";
    const std::string tail = Res(kShortOfMemory).substr(Res(kShortOfMemory).find("%d") + 2);

    EXPECT_EQ(KivRunCapped(768 * kMB, [&]() -> std::string {
        ImportBytes(flood);
        flood = std::string();
        const std::size_t made = Elements(OB_LINE).size();
        if (made < 200000 || made >= 4 * faces)
            return "made " + std::to_string(made) + " lines of " + std::to_string(4 * faces);
        // Why it stopped, where, and what it made, which stays as one undo step.
        const std::string told = Messages().empty() ? "" : Messages().back();
        const std::string first = told.substr(0, told.find('\n'));
        const bool why = first.size() >= tail.size() &&
                         first.compare(first.size() - tail.size(), tail.size(), tail) == 0;
        const std::string what = Res(kMade) + " " + Res(kLines) + " " + std::to_string(made);
        if (!why || told.find(what) == std::string::npos) return "told: " + told;
        if (UndoSteps() != 1) return "undo steps: " + std::to_string(UndoSteps());

        // Room to go on: a large allocation, and another file read whole.
        const auto block = KivTakeMemory(100 * kMB);
        ImportBytes("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n"
                    "0\nENDSEC\n0\nEOF\n");
        if (Elements(OB_LINE).size() != made + 1 || Messages().back().rfind(Res(kRead), 0) != 0)
            return "after: " + Messages().back();
        Undo();
        Undo();
        if (!Elements(OB_LINE).empty()) return "undo left lines";
        return "";
    }), "");
}

}  // namespace
