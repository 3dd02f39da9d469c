/*
 * Checks the texts a frame shows around a drawing: status bar messages, tooltips and the panes for
 * modes, cursor and paper. Messages and tooltips are looked up by command id in a small definition
 * file that the fixture writes for each test, with the program's own resources behind it. The pane
 * texts are worked out from settings alone. Results come back in CP932 and are turned into UTF-8
 * before they are compared with the literals here.
 */
#include "app/engine/KivFrameTexts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/engine/command/CKivMenuDefinition.h"
#include "base/CKivPoint.h"
#include "model/settings/CKivCfPaper.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Cp932.h"

namespace fs = std::filesystem;
using kiv::platform::Cp932ToUtf8;
using kiv::platform::Utf8ToCp932;

namespace {

std::string Utf8(const CKivStream& text) { return Cp932ToUtf8(text.Str()); }

// A definition file of two commands, one with a display name of 40 double-byte characters.
class KivFrameTextsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from overwriting each
        // other's file.
        path_ = fs::path(testing::TempDir()) / ("KivFrameTexts_" + std::to_string(::getpid()));
        std::string longName;
        for (int i = 0; i < 40; ++i) longName += "図";
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the definitions are read from it below.
        std::ofstream(path_, std::ios::binary) << Utf8ToCp932(
            "COMMAND\r\nBEGIN\r\n"
            "E_Line 49000 E_Line.so 線分 始点と終点を指示します\r\n"
            "E_Long 49001 E_Long.so " + longName + "\r\n"
            "END\r\nSTRINGTABLE\r\nBEGIN\r\n7 点を指示してください。\r\nEND\r\nENDALL\r\n");
        definitions_.emplace(CKivStream(path_.string().c_str()));
    }
    void TearDown() override { fs::remove(path_); }

    fs::path path_;
    std::optional<CKivMenuDefinition> definitions_;
};

TEST_F(KivFrameTextsTest, MessageIsThePromptOrTheFirstLineOfTheResource) {
    const CKivMenuDefinition* defs = &*definitions_;
    const struct {
        const char* name;
        std::uint32_t id;
        // Handed over as it stands, so it is written in CP932 bytes, unlike the UTF-8 in want.
        // When it is not empty it wins over the prompt, as the first row shows with both given.
        const char* status;
        // A number in the file's STRINGTABLE, which holds only 7; 8 therefore gives an empty text,
        // the same as no prompt at all.
        std::optional<std::uint32_t> prompt;
        std::string want;
    } cases[] = {
        {"idle: the engine's status text first", kIdleMessageId, "\x8f\xf3\x91\xd4", 7, "状態"},
        {"idle: the request's prompt", kIdleMessageId, "", 7, "点を指示してください。"},
        {"idle: a prompt the file lacks", kIdleMessageId, "", 8, ""},
        {"idle: no command runs", kIdleMessageId, "", std::nullopt, ""},
        {"a command of the file", 49000, "", std::nullopt, "始点と終点を指示します"},
        {"the program's own command", 57601, "", std::nullopt, "図面ﾌｧｲﾙを開きます"},
        {"an id nobody knows", 12345, "", std::nullopt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(KivMessageString(c.id, defs, c.status, c.prompt)), c.want) << c.name;
    // The program's own commands need no definition file: a null one still gives the resource's
    // first line.
    EXPECT_EQ(Utf8(KivMessageString(57601, nullptr, "", std::nullopt)), "図面ﾌｧｲﾙを開きます");
}

TEST_F(KivFrameTextsTest, ToolTipIsTheDisplayNameOrTheSecondLineOfTheResource) {
    const CKivMenuDefinition* defs = &*definitions_;
    std::string cut;
    // The name is 40 characters of two bytes, 80 in all. 39 of them take 78 bytes, and a 79th byte
    // would be half a character.
    for (int i = 0; i < 39; ++i) cut += "図";  // 79 bytes hold 39 whole characters
    const struct {
        const char* name;
        std::uint32_t id;
        std::string want;
    } cases[] = {
        {"display name", 49000, "線分"},
        {"long display name, cut between characters", 49001, cut},
        {"program command without display name", 57601, "開く"},
        {"resource of one line", 128, ""},
        {"no id", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8(KivToolTipText(c.id, defs)), c.want) << c.name;
}

TEST(KivFrameTexts, ModePanesFollowTheInstallation) {
    CKivInstMode mode;
    const struct {
        // The area is a sum of bits: 1 inside, 2 crossing, 4 outside. So 6 = 4 + 2 shows outside
        // and crossing. Any select but 0 tried here reads as 解除, and only speed 1 as 高速.
        int select, area, speed;
        const char *selectText, *areaText, *speedText;
    } cases[] = {
        {0, 1, 0, "選択", "内", "標準"},
        {1, 3, 1, "解除", "内掛", "高速"},
        {2, 7, 2, "解除", "内外掛", "標準"},  // inside, outside, crossing: in that order
        {0, 6, 0, "選択", "外掛", "標準"},
    };
    for (const auto& c : cases) {
        mode.Select = c.select;
        mode.Area = c.area;
        mode.Speed = c.speed;
        SCOPED_TRACE(c.area);
        EXPECT_EQ(Utf8(KivSelectPaneText(mode)), c.selectText);
        EXPECT_EQ(Utf8(KivAreaPaneText(mode)), c.areaText);
        EXPECT_EQ(Utf8(KivSpeedPaneText(mode)), c.speedText);
    }
}

class KivFrameTextsPaper : public KivSettingsProfile {};

TEST_F(KivFrameTextsPaper, CursorAndPaperPanesNameTheDrawingsUnitsPaperAndScale) {
    CKivInst inst;  // the built-in papers and scales
    CKivCfPaper paper;
    paper.PaperSize = CKivPoint(297, 420);
    paper.Scale = CKivScale(1, 100);
    EXPECT_EQ(Utf8(KivCursorPaneText(CKivPoint(1.5, -2), paper)), "1.5,-2 (mm)");
    EXPECT_EQ(Utf8(KivPaperPaneText(inst, paper)), "A3(1 / 100)");
    paper.Unit = 1;
    // No built-in paper has this size, so the pane says Free where 297 x 420 was named A3; the
    // scale is printed either way.
    paper.PaperSize = CKivPoint(123, 45);
    paper.Scale = CKivScale(1, 7);
    EXPECT_EQ(Utf8(KivCursorPaneText(CKivPoint(0, 0), paper)), "0,0 (M)");
    EXPECT_EQ(Utf8(KivPaperPaneText(inst, paper)), "Free(1 / 7)");
}

}  // namespace
