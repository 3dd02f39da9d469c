/*
 * Joins two menu bars or two key tables into one and takes off menu mnemonics that clash with Alt
 * keys. The results are new values, so the arguments stay as they were. KivSameKey decides what
 * counts as the same key both when tables are merged and when mnemonics are checked. MnemonicAt
 * finds the '&' that KivMenuMnemonic reads and KivYieldMnemonics erases, so both mean the same
 * one.
 */
#include "app/engine/command/KivMenuMerge.h"

#include <algorithm>
#include <string>

#include "platform/Cp932.h"

namespace {

// Only these bits count when keys are compared; entries that differ just in kNoInvert are the same
// key.
constexpr std::uint8_t kModifiers =
    AcceleratorEntry::kShift | AcceleratorEntry::kControl | AcceleratorEntry::kAlt;

// Position of the '&' that marks the mnemonic; npos when there is none.
std::size_t MnemonicAt(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); i += kiv::platform::CharLength(text, i)) {
        if (text[i] != '&' || kiv::platform::CharLength(text, i) != 1) continue;
        // In "A&&B&C" the pair at 1 and 2 is passed over and the result is 4.
        if (i + 1 < text.size() && text[i + 1] == '&') {
            ++i;  // an ampersand written twice stands for itself
            continue;
        }
        // A '&' that ends the text is returned too, so a caller must check that a character
        // follows.
        return i;
    }
    return std::string::npos;
}

}  // namespace

MenuEntry KivMergeMenus(const MenuEntry& program, const MenuEntry& defined) {
    MenuEntry merged = program;
    // An empty program bar gives 0 here, which keeps the insert position valid. Counting up with
    // each insert keeps file order: File, View with X, Y gives File, X, Y, View.
    std::size_t at = std::min<std::size_t>(1, merged.items.size());
    for (const MenuEntry& item : defined.items) {
        const bool useful = (item.kind == MenuEntry::Kind::Popup && !item.items.empty()) ||
                            (item.kind == MenuEntry::Kind::Command && !item.text.IsEmpty());
        if (!useful) continue;
        merged.items.insert(merged.items.begin() + static_cast<std::ptrdiff_t>(at++), item);
    }
    return merged;
}

bool KivSameKey(const AcceleratorEntry& a, const AcceleratorEntry& b) {
    return a.key == b.key && (a.flags & kModifiers) == (b.flags & kModifiers);
}

std::vector<AcceleratorEntry> KivMergeAccelerators(const std::vector<AcceleratorEntry>& defined,
                                                   const std::vector<AcceleratorEntry>& program) {
    std::vector<AcceleratorEntry> merged;
    merged.reserve(defined.size() + program.size());
    for (const auto* table : {&defined, &program}) {
        for (const AcceleratorEntry& entry : *table) {
            // The search covers all that is merged so far, so a repeat within one table is dropped
            // as well.
            const bool taken = std::any_of(merged.begin(), merged.end(), [&](const auto& e) {
                return KivSameKey(e, entry);
            });
            if (!taken) merged.push_back(entry);
        }
    }
    return merged;
}

char KivMenuMnemonic(const CKivStream& text) {
    const std::string& s = text.Str();
    const std::size_t at = MnemonicAt(s);
    if (at == std::string::npos || at + 1 >= s.size()) return 0;
    char c = s[at + 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
}

MenuEntry KivYieldMnemonics(const MenuEntry& menuBar, const std::vector<AcceleratorEntry>& keys) {
    MenuEntry out = menuBar;
    for (MenuEntry& menu : out.items) {
        // With one '&' taken off, a later one of the text becomes the mnemonic, and the key
        // table may bind that letter as well.
        for (char letter; (letter = KivMenuMnemonic(menu.text)) != 0;) {
            AcceleratorEntry alt;
            alt.key = static_cast<unsigned char>(letter);
            alt.flags = AcceleratorEntry::kAlt;
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const AcceleratorEntry& k) { return KivSameKey(k, alt); }))
                break;
            std::string text = menu.text.Str();
            // Each pass removes one '&', so the loop ends. With Alt+F bound, "&File(&F)" becomes
            // "File(&F)", then "File(F)".
            text.erase(MnemonicAt(text), 1);
            menu.text = CKivStream(std::string_view(text));
        }
    }
    return out;
}
