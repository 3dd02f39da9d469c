#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/KivCoreApi.h"

// The program's own menus, keys and tool bars, which the definition file's join. Texts come from
// the program's string resources (CP932); keys are virtual-key codes.

// One of the program's tool bars: its id (also the string resource of its title) and its
// buttons' command ids in order, 0 for a separator.
struct KivProgramBar {
    std::uint32_t id = 0;
    std::vector<std::uint32_t> buttons;
};

// The file, tool, view, window and help bars, ids 130 to 134, in the order the frame makes them.
KIV_CORE_API std::vector<KivProgramBar> KivProgramToolBars();

// Menu bars, as a popup whose items are the menus: the one shown while no drawing window is
// active, and the one of the drawing windows, into which the definition file's menus are merged.
KIV_CORE_API MenuEntry KivFrameMenu();
KIV_CORE_API MenuEntry KivDocumentMenu();

// The key tables of the same two states; the drawing windows' table is merged with the file's.
KIV_CORE_API std::vector<AcceleratorEntry> KivFrameAccelerators();
KIV_CORE_API std::vector<AcceleratorEntry> KivDocumentAccelerators();
