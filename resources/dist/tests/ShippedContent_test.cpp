// What the runnable tree ships beside the program: every part of the starter library and every
// bar-shape file is read by the program's own readers, and every command of the definition file
// has its help page, whose steps quote the prompts the command shows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "base/CKivArc.h"
#include "base/CKivAtom.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivVoidList.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivParts.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Cp932.h"
#include "plugins/civil/balloon/RemarkShape.h"
#include "plugins/frame/KivOwnedList.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDist = KIV_TEST_DIST_FOLDER;

std::vector<fs::path> Parts() {
    std::vector<fs::path> parts;
    for (const auto& entry : fs::recursive_directory_iterator(kDist / "Parts"))
        if (entry.is_regular_file() && entry.path().extension() == ".xdf" &&
            entry.path().parent_path().filename() != "Remarks")
            parts.push_back(entry.path());
    return parts;
}

using ShippedParts = KivSettingsProfile;

TEST_F(ShippedParts, EveryPartIsReadWholeWithAMarkToPlaceItBy) {
    const std::vector<fs::path> parts = Parts();
    // Title blocks A1-A4, north arrows, level and section marks, standard details.
    ASSERT_GE(parts.size(), 15u);
    CKivInst inst;
    for (const fs::path& path : parts) {
        SCOPED_TRACE(path.string());
        const CKivParts part(&inst, CKivStream(kiv::platform::Utf8ToCp932(path.string())));
        EXPECT_EQ(part.CheckVersion(), 1);
        CKivList<CKivAtom*> atoms;
        EXPECT_EQ(part.GetAtomList(atoms), 1);
        EXPECT_GT(atoms.GetCount(), 2);
        for (CKivNode* p = atoms.GetHeadPosition(); p != nullptr;) delete atoms.GetNext(p);
        CKivList<CKivPoint*> marks;
        EXPECT_EQ(part.GetMarkList(marks), 1);
        EXPECT_GE(marks.GetCount(), 1);
        for (CKivNode* p = marks.GetHeadPosition(); p != nullptr;) delete marks.GetNext(p);
    }
}

TEST_F(ShippedParts, TitleBlocksSpanTheirSheets) {
    CKivInst inst;
    const struct {
        const char* name;
        double width, height;
    } sheets[] = {{"A1", 841, 594}, {"A2", 594, 420}, {"A3", 420, 297}, {"A4", 297, 210}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        const fs::path path =
            kDist / "Parts" / "\xE5\x9B\xB3\xE6\x9E\xA0" /  // the folder of title blocks
            ("\xE5\x9B\xB3\xE6\x9E\xA0" + std::string(sheet.name) + "\xE6\xA8\xAA.xdf");
        const CKivParts part(&inst, CKivStream(kiv::platform::Utf8ToCp932(path.string())));
        CKivList<CKivAtom*> atoms;
        ASSERT_EQ(part.GetAtomList(atoms), 1);
        CKivRect bound;
        bool first = true;
        for (CKivNode* p = atoms.GetHeadPosition(); p != nullptr;) {
            CKivAtom* atom = atoms.GetNext(p);
            const CKivRect box = atom->GetBound();
            if (first) bound = box; else bound |= box;
            first = false;
            delete atom;
        }
        EXPECT_NEAR(std::fabs(bound.p2.x - bound.p1.x), sheet.width, 1e-6);
        EXPECT_NEAR(std::fabs(bound.p2.y - bound.p1.y), sheet.height, 1e-6);
    }
}

TEST(ShippedBarShapes, TheStandardShapeCodesAreListedAndDrawn) {
    const std::string folder = (kDist / "Parts" / "Remarks").string();
    // Straight, hooks at both ends, one hook, L, U, crank, stirrup or hoop, spiral.
    EXPECT_EQ(remark_shape::List(folder), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        kiv::plugin::OwnedList<CKivAtom> atoms;
        ASSERT_TRUE(remark_shape::Read(folder + "/R" + std::to_string(number) + ".xdf", atoms));
        int lines = 0, arcs = 0;
        for (CKivNode* p = atoms.GetHeadPosition(); p != nullptr;) {
            auto* atom = static_cast<CKivAtom*>(atoms.GetNext(p));
            if (dynamic_cast<CKivLine*>(atom) != nullptr) ++lines;
            if (dynamic_cast<CKivArc*>(atom) != nullptr) ++arcs;
        }
        // The bar and at least one dimension letter (letters are strokes: the format has no
        // texts).
        EXPECT_GE(lines, 3);
        if (number == 2 || number == 3 || number == 8) {
            EXPECT_GT(arcs, 0);
        }
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The shipped commands started by the real engine from the program folder, each once.
using ShippedHelp = KivPluginHarness;

TEST_F(ShippedHelp, EveryCommandsPageQuotesThePromptsItShows) {
    CKivMenuDefinition definition;
    ASSERT_EQ(definition.Load(CKivStream(kiv::platform::Utf8ToCp932(
                  (kDist / "bin" / "tavKiv.imn").string()))),
              1);
    ASSERT_EQ(definition.GetCommands().size(), 30u);
    for (const char* contents :
         {"tavKiv.html", "Using.html", "Standard.html", "Civil.html", "Archi.html"})
        EXPECT_TRUE(fs::is_regular_file(kDist / "Help" / contents)) << contents;
    // A step's prompt: its number in the definition file and the text the status bar shows.
    const std::regex prompt(R"re(<q class="prompt" data-prompt="(\d+)">([^<]*)</q>)re");
    for (const CommandEntry& command : definition.GetCommands()) {
        SCOPED_TRACE(command.id);
        const CKivStream family = CKivAppCore::GetHelpFileName(command.plugin);
        ASSERT_FALSE(family.IsEmpty());
        const fs::path page =
            kDist / "Help" / family.Str() / (std::to_string(command.id) + ".html");
        const std::string text = ReadFile(page);
        // The page names the command as its menus do.
        EXPECT_NE(text.find(kiv::platform::Cp932ToUtf8(command.display.Str())), std::string::npos)
            << page;
        EXPECT_NE(text.find("<ol>"), std::string::npos) << "its steps, in order";

        std::vector<unsigned> numbers;
        for (std::sregex_iterator m(text.begin(), text.end(), prompt), end; m != end; ++m) {
            const unsigned number = static_cast<unsigned>(std::stoul((*m)[1].str()));
            numbers.push_back(number);
            const CKivStream shown = definition.GetString(number);
            EXPECT_FALSE(shown.IsEmpty()) << "prompt " << number << " is not defined";
            EXPECT_EQ((*m)[2].str(), kiv::platform::Cp932ToUtf8(shown.Str()))
                << "prompt " << number;
        }
        ASSERT_FALSE(numbers.empty()) << page;
        // The first step quoted is the one the command opens with.
        ASSERT_TRUE(Start(command.plugin.Str().c_str(), static_cast<std::int32_t>(command.id)));
        EXPECT_EQ(numbers.front(), static_cast<unsigned>(Request().prompt));
        End();
    }
}

}  // namespace
