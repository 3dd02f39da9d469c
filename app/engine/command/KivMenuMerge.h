#pragma once

#include <vector>

#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/KivCoreApi.h"

// How the definition file's menus and keys join the drawing windows' own.

// The program's menu bar with the definition file's menus inserted after its first menu, in file
// order: each top-level popup that holds at least one item, and each top-level command that has
// a text. Empty popups, commands without text and top-level separators (which divide nothing on
// a menu bar) are left out.
KIV_CORE_API MenuEntry KivMergeMenus(const MenuEntry& program, const MenuEntry& defined);

// The file's keys first, then the program's, in order. A key (code and modifiers) that an
// earlier entry binds is left out: in a table searched from the front it could never be reached,
// and the GUI would fire neither of two equal shortcuts. So a key the file defines is taken off
// the program's own binding.
KIV_CORE_API std::vector<AcceleratorEntry> KivMergeAccelerators(
    const std::vector<AcceleratorEntry>& defined, const std::vector<AcceleratorEntry>& program);

// Whether two entries bind the same key with the same modifiers.
KIV_CORE_API bool KivSameKey(const AcceleratorEntry& a, const AcceleratorEntry& b);

// The mnemonic of a menu text: the character after a lone '&' ("&&" is an ampersand), as a
// capital letter or digit; 0 when it has none that a key can give.
KIV_CORE_API char KivMenuMnemonic(const CKivStream& text);

// The menu bar with the mnemonic taken off every menu whose Alt+letter the key table binds: the
// key wins over the menu, as it should, and the GUI would otherwise fire neither.
KIV_CORE_API MenuEntry KivYieldMnemonics(const MenuEntry& menuBar,
                                         const std::vector<AcceleratorEntry>& keys);
