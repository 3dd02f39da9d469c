/*
 * Writes small menu definition files to a temporary folder and checks what CKivMenuDefinition
 * reads from them: commands, prompt texts, the menu tree, accelerator keys and tool bars. Most
 * tests share the sample kFile, while the edge cases bring their own text. Write encodes and
 * stores a text and hands its path on as a CKivStream. That path goes either to the constructor,
 * which loads at once, or to Load on an object built from a missing file, when the return value
 * matters. Outline and Depth reduce the resulting menu tree to a string and a number for
 * comparison.
 */
#include "app/engine/command/CKivMenuDefinition.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

namespace fs = std::filesystem;
using kiv::platform::Cp932ToUtf8;
using kiv::platform::Utf8ToCp932;

namespace {

// The value is 65535, as the Outline results below show for names without a command. It is thus
// both the answer for a failed lookup and the id stored in menus, keys and buttons that name an
// undefined command.
constexpr std::uint32_t kNone = CKivMenuDefinition::kNoCommand;

// The texts are written here in UTF-8 and stored as the program finds them: CP932, CR LF.
class CKivMenuDefinitionTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders apart when tests run in parallel
        // processes. Removing the folder first clears what an aborted run with the same process id
        // may have left.
        folder_ = fs::path(testing::TempDir()) /
                  ("CKivMenuDefinition_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // CP932 bytes pass through unchanged, so raw bytes can be mixed in with \x escapes.
    CKivStream Write(std::string_view utf8, const std::string& name = "tavKiv.imn") const {
        std::string bytes;
        // Working byte by byte is sound here: a CP932 trail byte starts at 0x40, so 0x0A is never
        // the second half of a character and the inserted CR cannot split one.
        for (char c : Utf8ToCp932(utf8)) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
        fs::path path = folder_ / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out for reading.
        std::ofstream(path, std::ios::binary) << bytes;
        return CKivStream(path.string().c_str());
    }
    // Tables filled by Load alone, so that its result can be seen.
    CKivStream Missing() const { return CKivStream((folder_ / "missing.imn").string().c_str()); }

    fs::path folder_;
};

std::string Utf8(const CKivStream& text) {
    return Cp932ToUtf8(text.Str());
}

// The menu tree as one line: P<text>[...] a popup, S a separator, <id>:<text> a command.
std::string Outline(const MenuEntry& popup) {
    std::string out;
    for (const MenuEntry& item : popup.items) {
        if (!out.empty()) out += ' ';
        switch (item.kind) {
        case MenuEntry::Kind::Separator:
            out += 'S';
            break;
        case MenuEntry::Kind::Command:
            out += std::to_string(item.id) + ":" + Utf8(item.text);
            break;
        case MenuEntry::Kind::Popup:
            out.append("P").append(Utf8(item.text)).append("[").append(Outline(item)).append("]");
            break;
        }
    }
    return out;
}

// Counts popup levels below the given entry, which itself does not count: a menu with only
// commands gives 0, a popup inside a popup gives 2.
int Depth(const MenuEntry& popup) {
    int deepest = 0;
    for (const MenuEntry& item : popup.items) {
        if (item.kind == MenuEntry::Kind::Popup) deepest = std::max(deepest, 1 + Depth(item));
    }
    return deepest;
}

// Every block once, with the cases a hand-written file brings: comments between blocks, comma
// separators, duplicate ids, a short command line, a trailing word after END, modifier words in
// comments, an undefined name in every kind of reference, and a block after ENDALL.
constexpr std::string_view kFile = R"(; 作図コマンドの定義
COMMAND
BEGIN
LINE 49001 E_Line.so 線 2点を指示して線を描きます
CIRCLE,49002,E_Circle.so,円,中心と半径
ARC 49003 E_Arc.so 円弧

TWICE 49001 E_Other.so 重複 同じ番号
END
STRINGTABLE
BEGIN
1 始点を指示してください
2,終点を指示, 半径は 10,5	など
END
MENU
BEGIN
POPUP 作図(&D)
BEGIN
LINE 線(&L)
SEPARATOR
POPUP 円
BEGIN
CIRCLE 円(&C)
ARC 円弧(&A)
END
UNKNOWN 未定義
END
END MENU
ACCELERATORS
BEGIN
L LINE
C CIRCLE SHIFT CONTROL
A ARC ALT
X UNKNOWN
Z LINE ; SHIFTで確定
G ARC ゴHIFT
END
TOOLBAR
BEGIN
BAR 作図 ツール
BEGIN
LINE
SEPARATOR
CIRCLE
UNKNOWN
END
END
ENDALL
COMMAND
AFTER 49009 E_After.so 後 読まれない
END
)";

TEST_F(CKivMenuDefinitionTest, LoadReportsWhetherEndAllWasReached) {
    CKivMenuDefinition definition(Missing());
    // 1 means ENDALL was reached. The COMMAND block behind it is well formed, so AFTER stays
    // unknown only because reading stops there.
    EXPECT_EQ(definition.Load(Write(kFile)), 1);
    EXPECT_EQ(definition.FindCommandId(CKivStream("AFTER")), kNone);
}

TEST_F(CKivMenuDefinitionTest, LooksCommandsUpByNameAndTheFirstEntryOfAnId) {
    CKivMenuDefinition definition(Write(kFile));
    EXPECT_EQ(definition.FindCommandId(CKivStream("LINE")), 49001u);
    EXPECT_EQ(definition.FindCommandId(CKivStream("CIRCLE")), 49002u);
    // Two names may share an id. TWICE resolves to 49001 and counts among the four commands, but
    // lookups by that id give the data of LINE, which comes first in the file.
    EXPECT_EQ(definition.FindCommandId(CKivStream("TWICE")), 49001u);
    // Names are matched with regard to case.
    EXPECT_EQ(definition.FindCommandId(CKivStream("line")), kNone);
    EXPECT_EQ(definition.GetCommands().size(), 4u);

    EXPECT_EQ(definition.GetDllName(49001).Str(), "E_Line.so");
    EXPECT_EQ(Utf8(definition.GetDisplayName(49001)), "線");
    EXPECT_EQ(Utf8(definition.GetPrompt(49001)), "2点を指示して線を描きます");
    EXPECT_EQ(definition.GetDllName(49002).Str(), "E_Circle.so");
    EXPECT_EQ(Utf8(definition.GetPrompt(49002)), "中心と半径");
    EXPECT_EQ(Utf8(definition.GetDisplayName(49003)), "円弧");
    // The ARC line ends after its display name, so the prompt is empty and the entry is still
    // kept.
    EXPECT_EQ(definition.GetPrompt(49003).Str(), "");

    // Id 0 belongs to no command, yet the list text has a fixed answer for it, whereas the other
    // getters return an empty string for 0 in the loop below.
    EXPECT_EQ(definition.GetListText(0).Str(), "MENU");
    EXPECT_EQ(Utf8(definition.GetListText(49002)), "円");
    for (std::uint32_t unknown : {0u, 49004u, kNone}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(definition.GetDllName(unknown).Str(), "");
        EXPECT_EQ(definition.GetDisplayName(unknown).Str(), "");
        EXPECT_EQ(definition.GetPrompt(unknown).Str(), "");
    }
}

TEST_F(CKivMenuDefinitionTest, ReadsPromptTextsWithTheirInnerSeparators) {
    CKivMenuDefinition definition(Write(kFile));
    EXPECT_EQ(Utf8(definition.GetString(1)), "始点を指示してください");
    // Only the separator after the number is consumed. The later comma, spaces and tab belong to
    // the text and must come back unchanged, unlike in a COMMAND line, where they would split
    // fields.
    EXPECT_EQ(Utf8(definition.GetString(2)), "終点を指示, 半径は 10,5\tなど");
    EXPECT_EQ(definition.GetString(3).Str(), "");
}

TEST_F(CKivMenuDefinitionTest, BuildsTheMenuTree) {
    CKivMenuDefinition definition(Write(kFile));
    // UNKNOWN keeps its place and text with the id 65535 instead of being dropped, and the word
    // after END in "END MENU" does not disturb the end of the block.
    EXPECT_EQ(Outline(definition.GetMenu()),
              "P作図(&D)[49001:線(&L) S P円[49002:円(&C) 49003:円弧(&A)] 65535:未定義]");
}

TEST_F(CKivMenuDefinitionTest, ReadsKeysWithTheModifierWordsOfTheRestOfTheLine) {
    CKivMenuDefinition definition(Write(kFile));
    const struct {
        char key;
        std::uint32_t command;
        std::uint8_t flags;
    } want[] = {
        {'L', 49001, 0x03},
        {'C', 49002, 0x03 | AcceleratorEntry::kShift | AcceleratorEntry::kControl},
        {'A', 49003, 0x03 | AcceleratorEntry::kAlt},
        {'X', kNone, 0x03},
        {'Z', 49001, 0x03 | AcceleratorEntry::kShift},  // the word stands in a comment
        {'G', 49003, 0x03},  // "SHIFT" from a trail byte on is no word
    };
    const std::vector<AcceleratorEntry>& keys = definition.GetAccelerators();
    // Must stop the test on a mismatch, because the loop indexes want by the size of keys.
    ASSERT_EQ(keys.size(), std::size(want));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(want[i].key);
        EXPECT_EQ(keys[i].key, static_cast<std::uint16_t>(want[i].key));
        EXPECT_EQ(keys[i].command, want[i].command);
        EXPECT_EQ(keys[i].flags, want[i].flags);
    }
    EXPECT_TRUE(keys[1].HasShift() && keys[1].HasControl() && !keys[1].HasAlt());
}

TEST_F(CKivMenuDefinitionTest, ReadsToolBarsWithTheSecondWordAsTitle) {
    CKivMenuDefinition definition(Write(kFile));
    const std::vector<ToolBarEntry>& bars = definition.GetToolBars();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(Utf8(bars[0].title), "作図");
    // A separator is stored as button id 0, which no command can have, and the undefined name as
    // kNone, so the two stay distinguishable.
    EXPECT_EQ(bars[0].buttons, (std::vector<std::uint32_t>{49001, 0, 49002, kNone}));
}

TEST_F(CKivMenuDefinitionTest, RepeatedBlocksAppendAndResolveNamesDefinedBeforeThem) {
    CKivMenuDefinition definition(Write(R"(MENU
EARLY 前
END
COMMAND
EARLY 49001 E_A.so 前
END
MENU
EARLY 後
END
COMMAND
LATE 49002 E_B.so 後
END
ENDALL
)"));
    // Names are resolved while their line is read and not patched later. The first EARLY precedes
    // its COMMAND block and stays 65535; the second follows it and gets 49001. Both land in one
    // menu, in file order.
    EXPECT_EQ(Outline(definition.GetMenu()), "65535:前 49001:後");
    EXPECT_EQ(definition.FindCommandId(CKivStream("LATE")), 49002u);
}

TEST_F(CKivMenuDefinitionTest, RefusesPluginNamesThatAreNotBareFileNames) {
    const struct {
        std::string name;  // CP932
        bool kept;
    } cases[] = {
        {"E_Line.so", true},
        {"E_Line", true},
        {Utf8ToCp932("表.so"), true},  // trail byte 0x5C
        {Utf8ToCp932("ソフト.so"), true},
        {"../E_Line.so", false},
        {"..", false},
        {".", false},
        {"E..so", false},
        {"/usr/lib/E_Line.so", false},
        {"sub/E_Line.so", false},
        {"sub\\E_Line.so", false},
        {"\\E_Line.so", false},
        {std::string("E_\0Line.so", 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp932ToUtf8(c.name));
        CKivMenuDefinition definition(Write("COMMAND\nCMD 49001 " + Cp932ToUtf8(c.name) +
                                            " 名前 説明\nEND\nENDALL\n"));
        EXPECT_EQ(definition.GetDllName(49001).Str(), c.kept ? c.name : "");
        // The command itself stays, only without a library to load.
        EXPECT_EQ(definition.FindCommandId(CKivStream("CMD")), 49001u);
        EXPECT_EQ(Utf8(definition.GetPrompt(49001)), "説明");
    }
    EXPECT_FALSE(KivIsBareFileName(""));
    // A real backslash counts as a separator even as the last character, in contrast to the 0x5C
    // trail byte in 表 above.
    EXPECT_FALSE(KivIsBareFileName("E_Line.so\\"));
}

TEST_F(CKivMenuDefinitionTest, DropsEntriesWithoutAUsableNumber) {
    // Usable command ids run from 1 to 65534, since 0 marks separators and 65535 means no command.
    // Cut to 16 bits, 65536 would become 0, as would 4294967296 cut to 32 bits, so range has to be
    // checked before narrowing. Prompt numbers have the full 32-bit range.
    CKivMenuDefinition definition(Write(R"(COMMAND
ZERO 0 E_A.so ゼロ
NONE 65535 E_A.so 未定義の番号
WIDE 65536 E_A.so 16ビット超
HUGE 4294967296 E_A.so 32ビット超
NEG -1 E_A.so 負
WORD abc E_A.so 文字
SHORT
LOW 1 E_Low.so 最小
HIGH 65534 E_High.so 最大
END
STRINGTABLE
x 番号なし
4294967295 最大番号
END
ENDALL
)"));
    for (const char* dropped : {"ZERO", "NONE", "WIDE", "HUGE", "NEG", "WORD", "SHORT"}) {
        SCOPED_TRACE(dropped);
        // For NONE this holds even if the entry were kept, since its id equals kNone. The empty
        // library name for 65535 and the command count of 2 below settle that case.
        EXPECT_EQ(definition.FindCommandId(CKivStream(dropped)), kNone);
    }
    EXPECT_EQ(definition.GetDllName(0).Str(), "");
    EXPECT_EQ(definition.GetDllName(65535).Str(), "");
    EXPECT_EQ(definition.GetDllName(1).Str(), "E_Low.so");
    EXPECT_EQ(definition.GetDllName(65534).Str(), "E_High.so");
    EXPECT_EQ(definition.GetCommands().size(), 2u);
    EXPECT_EQ(definition.GetString(0).Str(), "");
    EXPECT_EQ(Utf8(definition.GetString(4294967295u)), "最大番号");
}

TEST_F(CKivMenuDefinitionTest, KeepsWhatWasReadBeforeTheFileEnded) {
    const struct {
        const char* what;
        std::string_view file;
        const char* menu;
        std::size_t bars;
        std::size_t buttons;
    } cases[] = {
        {"no ENDALL", "COMMAND\nLINE 49001 E_Line.so 線\nEND\nMENU\nLINE 線\nEND\n", "49001:線", 0,
         0},
        {"inside COMMAND", "COMMAND\nLINE 49001 E_Line.so 線\n", "", 0, 0},
        {"inside a popup",
         "COMMAND\nLINE 49001 E_Line.so 線\nEND\nMENU\nPOPUP 作図\nBEGIN\nLINE 線\nPOPUP 下\nLINE 線\n",
         "P作図[49001:線 P下[49001:線]]", 0, 0},
        {"inside a bar", "COMMAND\nLINE 49001 E_Line.so 線\nEND\nTOOLBAR\nBAR 作図\nBEGIN\nLINE\n", "",
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKivMenuDefinition definition(Missing());
        // 0 reports the missing ENDALL, but it does not mean empty tables: blocks, popups and bars
        // still open at the end of the file keep the entries read so far.
        EXPECT_EQ(definition.Load(Write(c.file)), 0);
        EXPECT_EQ(definition.GetDllName(49001).Str(), "E_Line.so");
        EXPECT_EQ(Outline(definition.GetMenu()), c.menu);
        ASSERT_EQ(definition.GetToolBars().size(), c.bars);
        // Cases without a bar have no first element to look at.
        if (c.bars) {
            EXPECT_EQ(definition.GetToolBars()[0].buttons.size(), c.buttons);
        }
    }
}

TEST_F(CKivMenuDefinitionTest, AFileThatCannotBeOpenedGivesEmptyTables) {
    CKivMenuDefinition definition(Missing());
    EXPECT_EQ(definition.Load(Missing()), 0);
    EXPECT_TRUE(definition.GetCommands().empty());
    EXPECT_TRUE(definition.GetMenu().items.empty());
    EXPECT_TRUE(definition.GetAccelerators().empty());
    EXPECT_TRUE(definition.GetToolBars().empty());
    EXPECT_EQ(definition.FindCommandId(CKivStream("LINE")), kNone);
}

TEST_F(CKivMenuDefinitionTest, DropsPopupsNestedTooDeeplyAndReadsOn) {
    // Three levels more than allowed, so that several nested popups must be skipped together with
    // their own END lines.
    const int levels = CKivMenuDefinition::kMaxMenuDepth + 3;
    std::string file = "COMMAND\nLINE 49001 E_Line.so 線\nEND\nMENU\n";
    for (int i = 0; i < levels; ++i) file += "POPUP 段" + std::to_string(i) + "\nBEGIN\n";
    file += "LINE 最深\n";
    // Each level gets one more command before its END. If an END of a skipped popup were taken for
    // that of a kept one, these items would land at the wrong level and the ACCELERATORS block
    // would be misread.
    for (int i = 0; i < levels; ++i) file += "LINE 戻り\nEND\n";
    file += "END\nACCELERATORS\nL LINE\nEND\nENDALL\n";

    CKivMenuDefinition definition(Missing());
    EXPECT_EQ(definition.Load(Write(file)), 1);
    EXPECT_EQ(Depth(definition.GetMenu()), CKivMenuDefinition::kMaxMenuDepth);
    // The deepest popup kept holds only the item that follows the dropped one.
    const MenuEntry* popup = &definition.GetMenu();
    while (!popup->items.empty() && popup->items[0].kind == MenuEntry::Kind::Popup)
        popup = &popup->items[0];
    EXPECT_EQ(Outline(*popup), "49001:戻り");
    EXPECT_EQ(definition.GetAccelerators().size(), 1u);
}

TEST_F(CKivMenuDefinitionTest, LimitsTheNumberOfBarsAndButtons) {
    std::string file = "TOOLBAR\nBAR 多い\nBEGIN\n";
    for (std::size_t i = 0; i < CKivMenuDefinition::kMaxToolBarButtons + 5; ++i) file += "SEPARATOR\n";
    file += "END\n";
    // Starts at 1 because the bar 多い is number 0. This makes kMaxToolBars + 2 bars in all; the
    // surplus ones are dropped, so the last one kept is b(kMaxToolBars - 1).
    for (std::size_t i = 1; i < CKivMenuDefinition::kMaxToolBars + 2; ++i)
        file += "BAR b" + std::to_string(i) + "\nBEGIN\nSEPARATOR\nEND\n";
    file += "END\nENDALL\n";

    CKivMenuDefinition definition(Missing());
    // Exceeding a limit is no load error: the surplus is skipped and reading goes on to ENDALL.
    EXPECT_EQ(definition.Load(Write(file)), 1);
    const std::vector<ToolBarEntry>& bars = definition.GetToolBars();
    ASSERT_EQ(bars.size(), CKivMenuDefinition::kMaxToolBars);
    EXPECT_EQ(bars[0].buttons.size(), CKivMenuDefinition::kMaxToolBarButtons);
    EXPECT_EQ(bars.back().title.Str(),
              std::string("b").append(std::to_string(CKivMenuDefinition::kMaxToolBars - 1)));
}

TEST_F(CKivMenuDefinitionTest, DefaultConstructionReadsTheFileInTheProgramFolder) {
    fs::path path = fs::path(kiv::platform::ProgramFolder()) / "tavKiv.imn";
    // The path lies outside the temporary folder, so a file already there must be neither
    // overwritten nor removed.
    if (fs::exists(path)) GTEST_SKIP() << "a definition file lies beside the test program";
    std::ofstream(path, std::ios::binary) << "COMMAND\r\nLINE 49001 E_Line.so L\r\nEND\r\nENDALL\r\n";
    CKivMenuDefinition definition;
    // Removed before the check so that a failing expectation leaves nothing behind. The lookup
    // still succeeds because the constructor has already read the whole file.
    fs::remove(path);
    EXPECT_EQ(definition.GetDllName(49001).Str(), "E_Line.so");
}

}  // namespace
