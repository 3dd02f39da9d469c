// The DXF reader on a machine whose memory the file outgrows: the densest files there are (bare
// 3D faces, four lines from nine bytes; one polyline of bare vertices, a line from nine) read in a
// process of capped address space. The import stops before the process runs short, says so and
// what it made, and the program goes on working.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivLine.h"
#include "model/elements/CKivObject.h"
#include "platform/MemoryRoom.h"
#include "platform/StringResources.h"
#include "platform/tests/KivCappedChild.h"
#include "plugins/frame/tests/KivPluginHarness.h"
#include "plugins/standard/E_DxfRead/tests/DxfTestStrings.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGB = kMB << 10;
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

// One POLYLINE of 100 million bare vertices, 900 MB that would make as many lines, in a process
// that may take 3 GB more than it holds: a list of its vertices alone would outgrow that before
// the first line is made. Its lines are made as the vertices come, each asking the memory watch:
// the import stops with the memory message, what came before the polyline stays, and the program
// goes on working. The file is written to the test's own folder, which goes with the test.
TEST_F(E_DxfReadMemoryTest, AFloodOfVerticesStopsBeforeTheMemoryRunsShortAndKeepsWhatCameBefore) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    constexpr std::size_t kVertices = 100'000'000;
    const std::string vertex = "0\nVERTEX\n";
    const std::string head = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n"
                             "0\nCIRCLE\n10\n5\n20\n6\n40\n7\n0\nPOLYLINE\n66\n1\n70\n1\n";
    const std::string tail = "0\nSEQEND\n0\nLINE\n10\n8\n20\n8\n0\nENDSEC\n0\nEOF\n";
    const std::size_t headLines = std::count(head.begin(), head.end(), '\n');
    const std::string path = (folder_ / "vertices.dxf").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << head;
        std::string run;
        for (int i = 0; i < 1 << 17; ++i) run += vertex;
        for (std::size_t left = kVertices; left > 0;) {
            const std::size_t n = std::min(left, run.size() / vertex.size());
            out.write(run.data(), static_cast<std::streamsize>(n * vertex.size()));
            left -= n;
        }
        out << tail;
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(std::filesystem::file_size(path), head.size() + kVertices * vertex.size() + tail.size());
    const std::string& message = Res(kShortOfMemory);
    const std::string before = message.substr(0, message.find("%d"));
    const std::string after = message.substr(message.find("%d") + 2);

    EXPECT_EQ(KivRunCapped(3 * kGB, [&]() -> std::string {
        ChooseFile(path);
        ClickAt({0, 0});
        std::filesystem::remove(path);
        const std::size_t lines = Elements(OB_LINE).size();
        if (lines < 1'000'000 || lines >= kVertices)
            return "made " + std::to_string(lines) + " lines of " + std::to_string(kVertices);
        // What came before the polyline: its first line and the circle.
        const std::vector<CKivLine> made = Lines();
        if (!made[0].p1.IsNear(CKivPoint(1, 2)) || !made[0].p2.IsNear(CKivPoint(3, 4)) ||
            Elements(OB_CIRCLE).size() != 1)
            return "the line and the circle before the polyline are not there";
        // Stopped in the polyline, at a line of one of its vertices, and said so.
        const std::string told = Messages().empty() ? "" : Messages().back();
        const std::string first = told.substr(0, told.find('\n'));
        if (!first.starts_with(before) || !first.ends_with(after)) return "told: " + told;
        const std::size_t line = std::stoul(first.substr(before.size()));
        if (line <= headLines || line > headLines + 2 * kVertices) return "told: " + told;
        const std::string what = Res(kMade) + " " + Res(kLines) + " " + std::to_string(lines) +
                                 Res(kSeparator) + Res(kCircles) + " 1";
        if (told.find(what) == std::string::npos) return "told: " + told;
        if (UndoSteps() != 1) return "undo steps: " + std::to_string(UndoSteps());

        // Room to go on: a large allocation, and another file read whole.
        const auto block = KivTakeMemory(100 * kMB);
        ImportBytes("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n"
                    "0\nENDSEC\n0\nEOF\n");
        if (Elements(OB_LINE).size() != lines + 1 || Messages().back().rfind(Res(kRead), 0) != 0)
            return "after: " + Messages().back();
        Undo();
        Undo();
        if (!Elements(OB_LINE | OB_CIRCLE).empty()) return "undo left elements";
        return "";
    }), "");
}

}  // namespace
