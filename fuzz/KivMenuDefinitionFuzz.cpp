// Reads any bytes as the command definition file, then uses what it defines as the program
// does: the menus and keys merged into the program's own, tool tips, status-bar prompts and the
// tool bars' image names. Beyond surviving (no crash, no undefined behaviour, no leak, no
// unbounded time or memory), the tables must keep their limits, every lookup must give the first
// entry of its name, id or number, and every plug-in name must name a file of the program
// folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/KivDib.h"
#include "app/engine/KivFrameTexts.h"
#include "app/engine/command/KivMenuMerge.h"
#include "app/engine/command/KivProgramResources.h"
#include "fuzz/KivFuzzSupport.h"

namespace {

KivFuzzFolder& Folder() {
    static KivFuzzFolder folder("kivImnFuzz");
    return folder;
}

bool IsCommandId(std::uint32_t id) {
    return id == CKivMenuDefinition::kNoCommand || (id > 0 && id < CKivMenuDefinition::kNoCommand);
}

// The depth of the deepest popup below entry (0: it holds none).
int CheckMenu(const MenuEntry& entry) {
    int deepest = 0;
    for (const MenuEntry& item : entry.items) {
        if (item.kind == MenuEntry::Kind::Command)
            KivFuzzCheck(IsCommandId(item.id), "a menu item has a command id");
        if (item.kind != MenuEntry::Kind::Popup)
            KivFuzzCheck(item.items.empty(), "only a popup holds items");
        else
            deepest = std::max(deepest, 1 + CheckMenu(item));
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KivFuzzFolder& folder = Folder();
    folder.Write("tavKiv.imn", data, size);
    const CKivMenuDefinition definitions(folder.Name("tavKiv.imn"));

    std::unordered_set<std::string> names;
    std::unordered_set<std::uint32_t> ids;
    for (const CommandEntry& entry : definitions.GetCommands()) {
        KivFuzzCheck(entry.id > 0 && entry.id < CKivMenuDefinition::kNoCommand,
                     "a command id lies between a separator and an undefined name");
        KivFuzzCheck(entry.plugin.IsEmpty() || KivIsBareFileName(entry.plugin.Str()),
                     "a plug-in names a file of the program folder");
        if (names.insert(entry.name.Str()).second)
            KivFuzzCheck(definitions.FindCommandId(entry.name) == entry.id,
                         "a name finds its first command");
        if (ids.insert(entry.id).second) {
            KivFuzzCheck(definitions.GetDllName(entry.id) == entry.plugin &&
                             definitions.GetDisplayName(entry.id) == entry.display &&
                             definitions.GetPrompt(entry.id) == entry.prompt,
                         "an id finds its first command");
        }
        KivToolBarBitmapName(entry.plugin);
        KivToolTipText(entry.id, &definitions);
        KivMessageString(entry.id, &definitions, CKivStream(), std::nullopt);
    }
    KivFuzzCheck(definitions.GetListText(0) == "MENU", "id 0 is the menu itself");

    KivFuzzCheck(CheckMenu(definitions.GetMenu()) <= CKivMenuDefinition::kMaxMenuDepth + 1,
                 "popups nest no deeper than the limit");
    KivFuzzCheck(definitions.GetToolBars().size() <= CKivMenuDefinition::kMaxToolBars,
                 "no more bars than the frame numbers");
    for (const ToolBarEntry& bar : definitions.GetToolBars()) {
        KivFuzzCheck(bar.buttons.size() <= CKivMenuDefinition::kMaxToolBarButtons,
                     "no more buttons than an image strip holds");
        for (std::uint32_t id : bar.buttons) {
            KivFuzzCheck(id == CKivMenuDefinition::kSeparator || IsCommandId(id),
                         "a button is a separator or a command");
            KivToolBarBitmapName(definitions.GetDllName(id));
        }
    }
    for (const AcceleratorEntry& key : definitions.GetAccelerators()) {
        KivFuzzCheck(IsCommandId(key.command), "a key reaches a command id");
        KivFuzzCheck((key.flags & (AcceleratorEntry::kVirtKey | AcceleratorEntry::kNoInvert)) ==
                         (AcceleratorEntry::kVirtKey | AcceleratorEntry::kNoInvert),
                     "a key is a virtual key that does not highlight its menu");
    }

    // The prompts a running command asks for: the first text of each number.
    for (std::uint32_t number : {0u, 1u, 100u, 1000u, 4294967295u})
        KivMessageString(0, &definitions, CKivStream(), number);

    const std::vector<AcceleratorEntry> keys =
        KivMergeAccelerators(definitions.GetAccelerators(), KivDocumentAccelerators());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            KivFuzzCheck(!KivSameKey(keys[i], keys[j]), "each key is bound once");
    }
    const MenuEntry menuBar =
        KivYieldMnemonics(KivMergeMenus(KivDocumentMenu(), definitions.GetMenu()), keys);
    for (const MenuEntry& menu : menuBar.items) {
        const char letter = KivMenuMnemonic(menu.text);
        if (letter == 0) continue;
        AcceleratorEntry alt;
        alt.key = static_cast<unsigned char>(letter);
        alt.flags = AcceleratorEntry::kAlt;
        for (const AcceleratorEntry& key : keys)
            KivFuzzCheck(!KivSameKey(key, alt), "a key bound by the table is no menu mnemonic");
    }
    return 0;
}
