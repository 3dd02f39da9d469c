#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class CKivFile;

// One command of the definition file. Texts are CP932.
struct CommandEntry {
    CKivStream name;  // what menus, keys and buttons name the command by
    std::uint32_t id = 0;  // 1-65534
    CKivStream plugin;  // bare file name of the command library; empty when it has none
    CKivStream prompt;  // status-bar text over its menu item and button
    CKivStream display;  // tool tips and the recent-command lists
};

// A prompt text the running command asks for by number.
struct StringEntry {
    std::uint32_t number = 0;
    CKivStream text;  // CP932
};

// One item of the menu tree. The tree's root is a popup whose items are the top-level items the
// document menu takes in.
struct MenuEntry {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    std::uint32_t id = 0;  // Command: the command id, 65535 when the name is not defined
    CKivStream text;  // Command and Popup, CP932; may carry "&" mnemonics and a tab before a key hint
    std::vector<MenuEntry> items;  // Popup: its items in file order
};

// One key binding, in the layout of a Win32 accelerator: the key is a Windows virtual-key code,
// which the GUI layer maps to its own keys.
struct AcceleratorEntry {
    static constexpr std::uint8_t kVirtKey = 0x01;  // key is a virtual-key code, not a character
    static constexpr std::uint8_t kNoInvert = 0x02;  // the menu title is not highlighted
    static constexpr std::uint8_t kShift = 0x04;
    static constexpr std::uint8_t kControl = 0x08;
    static constexpr std::uint8_t kAlt = 0x10;

    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;  // 65535 when the name is not defined

    bool HasShift() const { return (flags & kShift) != 0; }
    bool HasControl() const { return (flags & kControl) != 0; }
    bool HasAlt() const { return (flags & kAlt) != 0; }
};

// A tool bar defined by the file: the main frame builds a bar from it.
struct ToolBarEntry {
    CKivStream title;  // CP932, one word
    std::vector<std::uint32_t> buttons;  // command ids in order; 0 = separator, 65535 = undefined
};

// The command definition file "tavKiv.imn" (CP932 text): the commands with their plug-in file
// names, display names and prompts, the prompt texts, and the menus, keys and tool bars that reach
// the commands. Read once at start-up; everything else asks it. A missing or broken file leaves
// the tables with what could be read (possibly nothing); the program runs on its own resources.
class KIV_CORE_API CKivMenuDefinition {
public:
    static constexpr std::uint32_t kNoCommand = 65535;  // id of a name that is not defined
    static constexpr std::uint32_t kSeparator = 0;  // a tool-bar slot without a button
    // The file is outside input: a deeper popup, a bar beyond the last, a button beyond a bar's
    // width are dropped (with everything inside them) and reading goes on after them.
    static constexpr int kMaxMenuDepth = 16;  // nested popups below the top-level menu
    static constexpr std::size_t kMaxToolBars = 100;  // the frame numbers its bars 200 and up
    static constexpr std::size_t kMaxToolBarButtons = 2047;  // 16-pixel cells in one image strip

    // Reads "tavKiv.imn" in the program folder.
    CKivMenuDefinition();
    // Reads the named file (CP932) instead.
    explicit CKivMenuDefinition(const CKivStream& path);
    CKivMenuDefinition(const CKivMenuDefinition&) = delete;
    CKivMenuDefinition& operator=(const CKivMenuDefinition&) = delete;
    virtual ~CKivMenuDefinition();

    // Appends what the file defines to the tables: 1 when "ENDALL" was reached, else 0 (a file
    // that cannot be opened, or one that ends early; what was read before stays).
    int Load(const CKivStream& path);

    // Each lookup takes the first entry that matches, in file order.
    std::uint32_t FindCommandId(const CKivStream& name) const;  // kNoCommand when none
    CKivStream GetDllName(std::uint32_t id) const;  // "" when none
    CKivStream GetDisplayName(std::uint32_t id) const;
    CKivStream GetPrompt(std::uint32_t id) const;
    CKivStream GetString(std::uint32_t number) const;
    // "MENU" for id 0, else the display name.
    CKivStream GetListText(std::uint32_t id) const;

    const std::vector<CommandEntry>& GetCommands() const { return commands_; }
    const MenuEntry& GetMenu() const { return menu_; }
    const std::vector<AcceleratorEntry>& GetAccelerators() const { return accelerators_; }
    const std::vector<ToolBarEntry>& GetToolBars() const { return toolBars_; }

private:
    // Each reads its block up to its "END": 1, or 0 when the file ended first.
    int ReadCommands(CKivFile& file);
    int ReadStringTable(CKivFile& file);
    int ReadMenu(CKivFile& file, MenuEntry& popup, int depth);
    int ReadAccelerators(CKivFile& file);
    int ReadToolBars(CKivFile& file);
    int ReadToolBar(CKivFile& file, ToolBarEntry& bar);

    const CommandEntry* FindCommand(std::uint32_t id) const;

    std::vector<CommandEntry> commands_;
    std::vector<ToolBarEntry> toolBars_;
    std::vector<AcceleratorEntry> accelerators_;
    std::vector<StringEntry> strings_;
    MenuEntry menu_{MenuEntry::Kind::Popup, 0, CKivStream(), {}};
    // First entry of each name, id and number, so that lookups stay cheap however long the file.
    std::unordered_map<std::string, std::size_t> commandByName_;
    std::unordered_map<std::uint32_t, std::size_t> commandById_;
    std::unordered_map<std::uint32_t, std::size_t> stringByNumber_;
};

// A plug-in name from the definition file reaches dlopen, a bitmap path and a profile section, so
// it must name a file in the program's own folder: not empty, no folder separator ('/', or '\' as a
// character of its own: the trail byte of a CP932 character may be 0x5C), no "..", no NUL.
KIV_CORE_API bool KivIsBareFileName(std::string_view cp932Name);
