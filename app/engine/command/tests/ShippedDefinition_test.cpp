// The definition file the program ships: every command plug-in is bound to an id, named, reached
// from the menu, and every prompt its steps ask for has a text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/engine/command/CKivMenuDefinition.h"
#include "platform/Cp932.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kNone = CKivMenuDefinition::kNoCommand;

// Each command plug-in and the prompt numbers its steps ask for.
const struct {
    std::string_view name;
    std::vector<std::uint32_t> prompts;
} kPlugins[] = {
    {"E_TouchSegment", {24, 63}},
    {"E_TouchRing", {17, 38, 28}},
    {"E_RingPair", {63, 52, 28}},
    {"E_ConicArc", {38, 64, 65, 79, 61, 62}},
    {"E_MidBox", {82, 81, 37}},
    {"E_Polygon6", {38, 52, 79}},
    {"E_StripeFill", {17, 79, 83, 63, 2}},
    {"E_Planimeter", {15, 16, 72, 29}},
    {"E_Restyle", {17, 81}},
    {"E_Parallel", {17, 80, 10}},
    {"E_Elongate", {17, 15, 16, 4, 37}},
    {"E_Fillet", {114, 115, 52}},
    {"E_DimShift", {17, 30}},
    {"E_OleResize", {47, 46, 77}},
    {"E_ArrayRow", {17, 4, 106, 15, 16}},
    {"E_ArrayMatrix", {17, 4, 106, 15, 16}},
    {"E_ArrayPolar", {17, 86, 37}},
    {"E_JwcRead", {1}},
    {"E_JwcWrite", {1}},
    {"E_Xdf3Read", {1}},
    {"E_DxfRead", {1}},
    {"R_ShapeCallout", {207, 86, 37}},
    {"R_CalloutAmend", {210, 86}},
    {"R_CalloutAlign", {210, 207, 208}},
    {"R_CalloutSlide", {210, 37}},
    {"R_CalloutTurn", {210, 208}},
    {"R_CalloutFlip", {210}},
    {"R_BarLayout", {212, 213, 214, 215, 86}},
    {"A_ShadowHours", {121, 122, 123, 86}},
    {"A_Envelope", {50, 51}},
};

// Keys the program binds itself: the file's keys come first and would silently take them over.
constexpr struct {
    char key;
    std::uint8_t modifiers;
} kProgramKeys[] = {
    {'R', 0}, {'Z', 0}, {'G', 0}, {'I', 0}, {'U', 0},
    {'Z', AcceleratorEntry::kControl}, {'U', AcceleratorEntry::kControl},
    {'Y', AcceleratorEntry::kControl}, {'A', AcceleratorEntry::kControl},
    {'L', AcceleratorEntry::kControl}, {'R', AcceleratorEntry::kControl},
    {'P', AcceleratorEntry::kControl}, {'G', AcceleratorEntry::kControl},
    {'R', AcceleratorEntry::kAlt}, {'L', AcceleratorEntry::kAlt},
    {'S', AcceleratorEntry::kAlt}, {'V', AcceleratorEntry::kAlt},
};

constexpr std::uint8_t kModifiers =
    AcceleratorEntry::kShift | AcceleratorEntry::kControl | AcceleratorEntry::kAlt;

const fs::path kProgramFolder = KIV_TEST_PROGRAM_FOLDER;

CKivStream ShippedPath() {
    return CKivStream(kiv::platform::Utf8ToCp932((kProgramFolder / "tavKiv.imn").string()));
}

std::string Utf8(const CKivStream& text) {
    return kiv::platform::Cp932ToUtf8(text.Str());
}

void CollectCommandItems(const MenuEntry& popup, std::vector<const MenuEntry*>& items) {
    for (const MenuEntry& item : popup.items) {
        if (item.kind == MenuEntry::Kind::Command) items.push_back(&item);
        if (item.kind == MenuEntry::Kind::Popup) {
            EXPECT_FALSE(item.text.IsEmpty());
            EXPECT_FALSE(item.items.empty()) << Utf8(item.text);  // an empty popup is not shown
            CollectCommandItems(item, items);
        }
    }
}

class ShippedDefinition : public testing::Test {
protected:
    CKivMenuDefinition definition_{ShippedPath()};
};

TEST_F(ShippedDefinition, LoadsToItsEnd) {
    CKivMenuDefinition empty(CKivStream(""));
    EXPECT_EQ(empty.Load(ShippedPath()), 1);
}

TEST_F(ShippedDefinition, BindsEachPluginToOneNamedCommand) {
    // Entries for the program's own ids carry no plug-in; every other entry is one of the list.
    std::size_t pluginCommands = 0;
    for (const CommandEntry& entry : definition_.GetCommands()) {
        pluginCommands += entry.plugin.IsEmpty() ? 0 : 1;
    }
    EXPECT_EQ(pluginCommands, std::size(kPlugins));
    for (const auto& plugin : kPlugins) {
        SCOPED_TRACE(plugin.name);
        std::string file = std::string(plugin.name) + ".so";
        std::vector<const CommandEntry*> entries;
        for (const CommandEntry& entry : definition_.GetCommands()) {
            if (entry.plugin.Str() == file) entries.push_back(&entry);
        }
        ASSERT_EQ(entries.size(), 1u);
        const CommandEntry& entry = *entries.front();
        EXPECT_GE(entry.id, 49000u);
        EXPECT_LE(entry.id, 49999u);
        // The first entry of an id and of a name is the one every lookup finds.
        EXPECT_EQ(definition_.GetDllName(entry.id).Str(), file);
        EXPECT_EQ(definition_.FindCommandId(entry.name), entry.id);
        EXPECT_FALSE(entry.display.IsEmpty());
        EXPECT_FALSE(entry.prompt.IsEmpty());
    }
}

TEST_F(ShippedDefinition, HasATextForEveryPromptTheStepsAskFor) {
    for (const auto& plugin : kPlugins) {
        for (std::uint32_t number : plugin.prompts) {
            EXPECT_FALSE(definition_.GetString(number).IsEmpty())
                << plugin.name << " asks for prompt " << number;
        }
    }
}

// A tab in an item's text puts a key hint beside it; the hint must be the key that runs the item.
TEST_F(ShippedDefinition, MenuReachesEveryCommandAndShowsItsRealKey) {
    for (const MenuEntry& top : definition_.GetMenu().items) {
        EXPECT_NE(top.kind, MenuEntry::Kind::Separator);  // a top-level separator has no place
    }
    std::vector<const MenuEntry*> items;
    CollectCommandItems(definition_.GetMenu(), items);
    std::set<std::uint32_t> reached;
    for (const MenuEntry* item : items) {
        SCOPED_TRACE(Utf8(item->text));
        EXPECT_NE(item->id, kNone);
        EXPECT_FALSE(definition_.GetDllName(item->id).IsEmpty());
        reached.insert(item->id);

        std::string text = item->text.Str();
        std::size_t tab = text.find('\t');
        if (tab == std::string::npos) continue;
        std::string hint = text.substr(tab + 1);
        bool bound = false;
        for (const AcceleratorEntry& key : definition_.GetAccelerators()) {
            bound = bound || (key.command == item->id && (key.flags & kModifiers) == 0 &&
                              hint == std::string(1, static_cast<char>(key.key)));
        }
        EXPECT_TRUE(bound) << "hint " << hint;
    }
    for (const CommandEntry& entry : definition_.GetCommands()) {
        EXPECT_EQ(reached.count(entry.id), 1u) << entry.name.Str() << " is in no menu";
    }
}

TEST_F(ShippedDefinition, KeysAndButtonsNameDefinedCommands) {
    std::set<std::pair<std::uint16_t, std::uint8_t>> keys;
    for (const AcceleratorEntry& key : definition_.GetAccelerators()) {
        SCOPED_TRACE(static_cast<char>(key.key));
        EXPECT_NE(key.command, kNone);
        std::uint8_t modifiers = key.flags & kModifiers;
        EXPECT_TRUE(keys.insert({key.key, modifiers}).second) << "bound twice";
        for (auto program : kProgramKeys) {
            EXPECT_FALSE(key.key == program.key && modifiers == program.modifiers)
                << "takes over a key of the program";
        }
    }

    EXPECT_FALSE(definition_.GetToolBars().empty());
    for (const ToolBarEntry& bar : definition_.GetToolBars()) {
        SCOPED_TRACE(Utf8(bar.title));
        EXPECT_FALSE(bar.title.IsEmpty());
        for (std::uint32_t button : bar.buttons) {
            if (button == CKivMenuDefinition::kSeparator) continue;
            EXPECT_NE(button, kNone);
            EXPECT_FALSE(definition_.GetDllName(button).IsEmpty());
        }
    }
}

// A command whose plug-in is not in the program folder could not be run from its menu item.
TEST_F(ShippedDefinition, HasThePluginOfEveryCommandInTheProgramFolder) {
    for (const CommandEntry& entry : definition_.GetCommands()) {
        if (entry.plugin.IsEmpty()) continue;  // the program's own commands
        EXPECT_TRUE(fs::is_regular_file(kProgramFolder / entry.plugin.Str()))
            << entry.plugin.Str() << " is not in " << kProgramFolder;
    }
}

}  // namespace
