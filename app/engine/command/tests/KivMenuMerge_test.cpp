/*
 * Checks how the menus and shortcut keys of a definition file are merged into the program's own,
 * first on small hand-built tables and then on the real ones. The builders make menu trees and key
 * entries, and the outline helper flattens a bar into one string, so a whole merge compares in one
 * expectation. Order matters where the parts meet: menus and keys are merged first, and only then
 * do the menus give up mnemonics, since that step needs the complete key table.
 */
#include "app/engine/command/KivMenuMerge.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/KivFrameTexts.h"
#include "app/engine/command/KivProgramResources.h"
#include "app/engine/command/KivVirtualKeys.h"
#include "platform/Cp932.h"

using kiv::platform::Cp932ToUtf8;

namespace {

MenuEntry Popup(const char* text, std::vector<MenuEntry> items) {
    return {MenuEntry::Kind::Popup, 0, text, std::move(items)};
}
MenuEntry Command(std::uint32_t id, const char* text) {
    return {MenuEntry::Kind::Command, id, text, {}};
}
MenuEntry Separator() { return {MenuEntry::Kind::Separator, 0, "", {}}; }

// The menu bar's items as one line: their texts, a command with its id.
std::string Outline(const MenuEntry& bar) {
    std::string out;
    // Only the top level is walked, so what a popup contains does not show in the result and is
    // not compared.
    for (const MenuEntry& item : bar.items) {
        if (!out.empty()) out += " ";
        // A command 49001 with the text "Quick" gives "49001:Quick", a popup gives its bare text
        // and a separator gives "-".
        out += item.kind == MenuEntry::Kind::Command
                   ? std::to_string(item.id) + ":" + item.text.Str()
                   : item.kind == MenuEntry::Kind::Popup ? item.text.Str() : "-";
    }
    return out;
}

AcceleratorEntry Key(std::uint16_t key, std::uint16_t command, std::uint8_t modifiers = 0) {
    AcceleratorEntry e;
    // Both base flags are set on every key built here; the expected values below write the pair as
    // 3.
    e.flags = AcceleratorEntry::kVirtKey | AcceleratorEntry::kNoInvert | modifiers;
    e.key = key;
    e.command = command;
    return e;
}

TEST(KivMenuMerge, FileMenusGoAfterTheFirstMenuLeavingOutWhatShowsNothing) {
    const MenuEntry program = Popup("", {Popup("File", {Command(1, "New")}),
                                         Popup("Edit", {Command(2, "Undo")}),
                                         Popup("Help", {Command(3, "About")})});
    // "Empty", the command without text and the top-level separator are dropped. "Edit2" stays
    // because it has an item, although that item is only a separator.
    const MenuEntry defined = Popup("", {Popup("Draw", {Command(49000, "Line")}),
                                         Popup("Empty", {}),
                                         Command(49001, "Quick"),
                                         Command(49002, ""),
                                         Separator(),
                                         Popup("Edit2", {Separator()})});
    EXPECT_EQ(Outline(KivMergeMenus(program, defined)),
              "File Draw 49001:Quick Edit2 Edit Help");
    // With no program menu to follow, the file's items make up the bar alone.
    EXPECT_EQ(Outline(KivMergeMenus(Popup("", {}), defined)), "Draw 49001:Quick Edit2");
    EXPECT_EQ(Outline(KivMergeMenus(program, Popup("", {}))), "File Edit Help");
}

TEST(KivMenuMerge, AKeyTheFileBindsIsTakenOffTheProgramsBinding) {
    constexpr std::uint8_t kShift = AcceleratorEntry::kShift;
    constexpr std::uint8_t kAlt = AcceleratorEntry::kAlt;
    // 'R' without modifiers is bound twice here, and the first entry, 49000, wins. With Shift it
    // counts as a different key, so 49002 survives.
    const std::vector<AcceleratorEntry> defined = {
        Key('R', 49000), Key('R', 49001), Key('R', 49002, kShift), Key('Q', 65535)};
    const std::vector<AcceleratorEntry> program = {
        Key('R', 40110), Key('R', 40222, kAlt), Key('Z', 40112), Key('Q', 40000)};
    std::vector<std::pair<int, int>> merged;
    // The file's table is the first argument here, whereas the menu merge takes the program's
    // first. The result keeps that order: the file's keys, then the program's keys still free.
    for (const AcceleratorEntry& e : KivMergeAccelerators(defined, program))
        merged.emplace_back(e.key | e.flags << 8, e.command);
    const std::vector<std::pair<int, int>> want = {
        {'R' | 3 << 8, 49000}, {'R' | (3 | kShift) << 8, 49002},
        {'Q' | 3 << 8, 65535},  // an undefined name still takes the key, as in a table
        {'R' | (3 | kAlt) << 8, 40222}, {'Z' | 3 << 8, 40112}};
    EXPECT_EQ(merged, want);
}

TEST(KivMenuMerge, MnemonicIsTheLetterAfterALoneAmpersand) {
    // Doubled ampersands stand for a literal one and are consumed in pairs: in "&&&x" the first
    // two go together and the third marks x. Letters come back in upper case, and 0 means no
    // mnemonic.
    const struct {
        const char* text;
        char letter;
    } cases[] = {
        {"File(&F)", 'F'}, {"&draw", 'D'}, {"a&&b", 0}, {"&&&x", 'X'}, {"end&", 0},
        {"none", 0},       {"&2 points", '2'},
        {"\x8d\xec\x90\x7d(&D)", 'D'},  // after double-byte characters
        {"&\x90\x7d", 0},               // a character no key gives
    };
    for (const auto& c : cases) EXPECT_EQ(KivMenuMnemonic(c.text), c.letter) << c.text;
}

TEST(KivMenuMerge, AnAltKeyTakesTheMnemonicOffItsMenu) {
    // Alt+V and Alt+R strip their menus' marks. 'D' is bound without Alt, so "&D" stays, and the
    // doubled ampersand in "R&&D" is left alone.
    const MenuEntry bar =
        Popup("", {Popup("View(&V)", {}), Popup("Draw(&D)", {}), Popup("R&&D(&R)", {})});
    const std::vector<AcceleratorEntry> keys = {Key('V', 57609, AcceleratorEntry::kAlt),
                                                Key('D', 49000),
                                                Key('R', 40222, AcceleratorEntry::kAlt)};
    EXPECT_EQ(Outline(KivYieldMnemonics(bar, keys)), "View(V) Draw(&D) R&&D(R)");

    // A text with a second '&' behind the first: that letter is bound too, and so gives way.
    const MenuEntry twice = Popup("", {Popup("&V&R&D", {})});
    // Removing the mark at V makes R the mnemonic, which Alt+R takes as well; D then remains.
    EXPECT_EQ(Outline(KivYieldMnemonics(twice, keys)), "VR&D");
}

// The program's own menus and keys, and the shipped definition file merged into them.

void ForEachCommand(const MenuEntry& menu, const std::function<void(const MenuEntry&)>& f) {
    for (const MenuEntry& item : menu.items) {
        if (item.kind == MenuEntry::Kind::Popup) ForEachCommand(item, f);
        // Popups are passed to the callback too, after their own contents, so a callback meant for
        // commands must check the kind.
        if (item.kind != MenuEntry::Kind::Separator) f(item);
    }
}

TEST(KivProgramResources, EveryMenuItemAndButtonHasItsTexts) {
    for (const MenuEntry& bar : {KivFrameMenu(), KivDocumentMenu()}) {
        ForEachCommand(bar, [](const MenuEntry& item) {
            EXPECT_FALSE(item.text.IsEmpty()) << item.id;
            if (item.kind == MenuEntry::Kind::Command) {
                EXPECT_FALSE(KivMessageString(item.id, nullptr, "", {}).IsEmpty()) << item.id;
            }
        });
    }
    for (const KivProgramBar& bar : KivProgramToolBars()) {
        CKivStream title;
        title.LoadStringA(bar.id);
        EXPECT_FALSE(title.IsEmpty()) << bar.id;
        for (std::uint32_t id : bar.buttons) {
            // A zero in the button list is exempt from both text checks.
            if (id == 0) continue;
            EXPECT_FALSE(KivToolTipText(id, nullptr).IsEmpty()) << id;
            EXPECT_FALSE(KivMessageString(id, nullptr, "", {}).IsEmpty()) << id;
        }
    }
}

TEST(KivProgramResources, ProgramBindsNoKeyTwice) {
    // A second binding would be dropped when the tables merge, silently.
    for (const auto& table : {KivFrameAccelerators(), KivDocumentAccelerators()}) {
        // The set starts empty for each table, so the frame and the document may bind the same
        // key. The flags are part of the entry, which keeps R and Alt+R apart.
        std::set<std::pair<int, int>> keys;
        for (const AcceleratorEntry& k : table)
            EXPECT_TRUE(keys.insert({k.key, k.flags}).second) << k.key << " " << int{k.flags};
    }
}

TEST(KivProgramResources, MenusAndKeysOfTheShippedFileNeverShareAShortcut) {
    const CKivMenuDefinition shipped(CKivStream(KIV_TEST_PROGRAM_FOLDER "/tavKiv.imn"));
    // Stops here if the file yielded no keys, because the merged state below would then test the
    // program's keys alone.
    ASSERT_FALSE(shipped.GetAccelerators().empty());
    const struct {
        const char* name;
        MenuEntry menu;
        std::vector<AcceleratorEntry> keys;
    } states[] = {
        {"frame", KivFrameMenu(), KivFrameAccelerators()},
        {"drawing", KivMergeMenus(KivDocumentMenu(), shipped.GetMenu()),
         KivMergeAccelerators(shipped.GetAccelerators(), KivDocumentAccelerators())},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        // Every menu keeps a mnemonic of its own that no Alt key takes.
        std::set<char> letters;
        for (const MenuEntry& menu : KivYieldMnemonics(s.menu, s.keys).items) {
            const char letter = KivMenuMnemonic(menu.text);
            // A 0 means the menu had no mnemonic or lost every one it had to Alt keys.
            EXPECT_NE(letter, 0) << Cp932ToUtf8(menu.text.Str());
            EXPECT_TRUE(letters.insert(letter).second) << Cp932ToUtf8(menu.text.Str());
        }
    }
}

}  // namespace
