#include "app/engine/command/CKivMenuDefinition.h"

#include <string>
#include <utility>

#include "base/CKivFile.h"
#include "base/KivNumberText.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

namespace {

// A line taken apart word by word; the rest is what follows the words taken, trimmed. The
// separators (blank, comma, tab, CR, LF) are never the trail byte of a CP932 character, so the
// words never split one.
class Words {
public:
    explicit Words(const CKivStream& line) : rest_(line) {}
    std::string Next() { return rest_.NextToken(); }
    CKivStream Rest() {
        rest_.Get();
        return rest_;
    }

private:
    CKivStream rest_;
};

std::string FirstWord(const CKivStream& line) {
    return Words(line).Next();
}

// The next line that says something. A blank line defines nothing in any block: taken as an
// entry it would only make a nameless command, an empty menu item, a key 0 or a dead button.
int ReadLine(CKivFile& file, CKivStream& line) {
    do {
        if (!file.GetString(line)) return 0;
    } while (line.IsEmpty());
    return 1;
}

// Passes over the lines of a popup up to its own "END", nested popups included.
int SkipPopup(CKivFile& file) {
    int open = 1;
    CKivStream line;
    while (ReadLine(file, line)) {
        std::string first = FirstWord(line);
        if (first == "POPUP")
            ++open;
        else if (first == "END" && --open == 0)
            return 1;
    }
    return 0;
}

}  // namespace

bool KivIsBareFileName(std::string_view name) {
    if (name.empty() || name == ".") return false;
    // '.', '/' and NUL are never trail bytes, so plain byte searches find only real ones.
    if (name.find("..") != std::string_view::npos) return false;
    if (name.find('/') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    for (std::size_t i = 0; i < name.size(); i += kiv::platform::CharLength(name, i)) {
        if (name[i] == '\\' && kiv::platform::CharLength(name, i) == 1) return false;
    }
    return true;
}

CKivMenuDefinition::CKivMenuDefinition() {
    std::string folder = kiv::platform::ProgramFolder();
    // Without a program folder there is no file of ours to read: the tables stay empty.
    if (!folder.empty())
        Load(CKivStream(kiv::platform::Utf8ToCp932(folder + "/tavKiv.imn")));
}

CKivMenuDefinition::CKivMenuDefinition(const CKivStream& path) {
    Load(path);
}

CKivMenuDefinition::~CKivMenuDefinition() = default;

int CKivMenuDefinition::Load(const CKivStream& path) {
    CKivFile file;
    if (!file.Open(path, CKivFile::kReadText)) return 0;
    CKivStream line;
    while (ReadLine(file, line)) {
        int ended = 1;
        if (line == "ENDALL")
            return 1;
        else if (line == "COMMAND")
            ended = ReadCommands(file);
        else if (line == "MENU")
            ended = ReadMenu(file, menu_, 0);
        else if (line == "ACCELERATORS")
            ended = ReadAccelerators(file);
        else if (line == "TOOLBAR")
            ended = ReadToolBars(file);
        else if (line == "STRINGTABLE")
            ended = ReadStringTable(file);
        // any other line between blocks is a comment
        if (!ended) return 0;
    }
    return 0;
}

// name id plug-in display-name prompt...
int CKivMenuDefinition::ReadCommands(CKivFile& file) {
    CKivStream line;
    while (ReadLine(file, line)) {
        if (line == "BEGIN") continue;
        if (line == "END") return 1;
        Words words(line);
        CommandEntry entry;
        entry.name = CKivStream(words.Next());
        // 0 is a tool-bar separator and 65535 the id of every undefined name, and the framework's
        // command ids are 16 bits: a line without an id in between could only be reached wrongly.
        unsigned id = 0;
        if (!kiv::ParseUnsigned(words.Next(), id) || id == 0 || id >= kNoCommand) continue;
        entry.id = id;
        std::string plugin = words.Next();
        if (KivIsBareFileName(plugin)) entry.plugin = CKivStream(plugin);
        entry.display = CKivStream(words.Next());
        entry.prompt = words.Rest();
        commandByName_.try_emplace(entry.name.Str(), commands_.size());
        commandById_.try_emplace(entry.id, commands_.size());
        commands_.push_back(std::move(entry));
    }
    return 0;
}

// number text...
int CKivMenuDefinition::ReadStringTable(CKivFile& file) {
    CKivStream line;
    while (ReadLine(file, line)) {
        if (line == "BEGIN") continue;
        if (line == "END") return 1;
        Words words(line);
        unsigned number = 0;
        // A text without a number cannot be asked for.
        if (!kiv::ParseUnsigned(words.Next(), number)) continue;
        stringByNumber_.try_emplace(number, strings_.size());
        strings_.push_back({number, words.Rest()});
    }
    return 0;
}

// SEPARATOR | POPUP text... (items up to its own END) | command-name text...
int CKivMenuDefinition::ReadMenu(CKivFile& file, MenuEntry& popup, int depth) {
    CKivStream line;
    while (ReadLine(file, line)) {
        if (line == "BEGIN") continue;
        Words words(line);
        std::string first = words.Next();
        if (first == "END") return 1;
        if (first == "SEPARATOR") {
            popup.items.push_back({MenuEntry::Kind::Separator, 0, CKivStream(), {}});
        } else if (first == "POPUP") {
            if (depth >= kMaxMenuDepth) {
                if (!SkipPopup(file)) return 0;
                continue;
            }
            MenuEntry sub{MenuEntry::Kind::Popup, 0, words.Rest(), {}};
            int ended = ReadMenu(file, sub, depth + 1);
            popup.items.push_back(std::move(sub));
            if (!ended) return 0;
        } else {
            std::uint32_t id = FindCommandId(CKivStream(first));
            popup.items.push_back({MenuEntry::Kind::Command, id, words.Rest(), {}});
        }
    }
    return 0;
}

// key command-name modifiers...
int CKivMenuDefinition::ReadAccelerators(CKivFile& file) {
    CKivStream line;
    while (ReadLine(file, line)) {
        if (line == "BEGIN") continue;
        if (line == "END") return 1;
        Words words(line);
        std::string key = words.Next();  // not empty: the line is trimmed and not blank
        std::uint32_t command = FindCommandId(CKivStream(words.Next()));
        CKivStream modifiers = words.Rest();
        AcceleratorEntry entry;
        entry.key = static_cast<unsigned char>(key[0]);
        entry.command = static_cast<std::uint16_t>(command);  // ids are below 65536
        entry.flags = AcceleratorEntry::kVirtKey | AcceleratorEntry::kNoInvert;
        // Searched anywhere in the rest, so a word in a trailing comment counts as well.
        if (modifiers.Find(CKivStream("SHIFT")) >= 0) entry.flags |= AcceleratorEntry::kShift;
        if (modifiers.Find(CKivStream("CONTROL")) >= 0) entry.flags |= AcceleratorEntry::kControl;
        if (modifiers.Find(CKivStream("ALT")) >= 0) entry.flags |= AcceleratorEntry::kAlt;
        accelerators_.push_back(entry);
    }
    return 0;
}

// Bars, each a header "word title" followed by its own block of buttons.
int CKivMenuDefinition::ReadToolBars(CKivFile& file) {
    CKivStream line;
    while (ReadLine(file, line)) {
        if (line == "BEGIN") continue;
        if (line == "END") return 1;
        Words words(line);
        words.Next();
        ToolBarEntry bar;
        bar.title = CKivStream(words.Next());
        int ended = ReadToolBar(file, bar);
        if (toolBars_.size() < kMaxToolBars) toolBars_.push_back(std::move(bar));
        if (!ended) return 0;
    }
    return 0;
}

int CKivMenuDefinition::ReadToolBar(CKivFile& file, ToolBarEntry& bar) {
    CKivStream line;
    while (ReadLine(file, line)) {
        if (line == "BEGIN") continue;
        if (line == "END") return 1;
        if (bar.buttons.size() >= kMaxToolBarButtons) continue;
        // A command name here is the whole line.
        bar.buttons.push_back(line == "SEPARATOR" ? kSeparator : FindCommandId(line));
    }
    return 0;
}

const CommandEntry* CKivMenuDefinition::FindCommand(std::uint32_t id) const {
    auto found = commandById_.find(id);
    return found == commandById_.end() ? nullptr : &commands_[found->second];
}

std::uint32_t CKivMenuDefinition::FindCommandId(const CKivStream& name) const {
    auto found = commandByName_.find(name.Str());
    return found == commandByName_.end() ? kNoCommand : commands_[found->second].id;
}

CKivStream CKivMenuDefinition::GetDllName(std::uint32_t id) const {
    const CommandEntry* entry = FindCommand(id);
    return entry ? entry->plugin : CKivStream();
}

CKivStream CKivMenuDefinition::GetDisplayName(std::uint32_t id) const {
    const CommandEntry* entry = FindCommand(id);
    return entry ? entry->display : CKivStream();
}

CKivStream CKivMenuDefinition::GetPrompt(std::uint32_t id) const {
    const CommandEntry* entry = FindCommand(id);
    return entry ? entry->prompt : CKivStream();
}

CKivStream CKivMenuDefinition::GetString(std::uint32_t number) const {
    auto found = stringByNumber_.find(number);
    return found == stringByNumber_.end() ? CKivStream() : strings_[found->second].text;
}

CKivStream CKivMenuDefinition::GetListText(std::uint32_t id) const {
    return id == 0 ? CKivStream("MENU") : GetDisplayName(id);
}
