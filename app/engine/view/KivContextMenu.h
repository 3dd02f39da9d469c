#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// One item of a menu as plain data, for the window to show as it is.
struct KIV_CORE_API KivMenuItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    std::uint32_t id = 0;  // Command; 0 closes the menu and does nothing
    CKivStream text;       // Command and Popup, CP932; '&' mnemonics, a tab before the key hint
    bool checked = false;
    bool enabled = true;
    std::vector<KivMenuItem> items;  // Popup

    // The first command item of that id, searching sub-menus too; null when none.
    const KivMenuItem* Find(std::uint32_t commandId) const;
};

// What the view's context menu shows marks and greyed items for.
struct KivContextMenuState {
    std::int32_t inputKind = 0;  // InputKind of the open request, 0 when none
    bool enterAllowed = false;
    int guideMode = 0;
    // The installation's "Mode" values.
    int point = 0;
    int resume = 0;
    int select = 0;
    int area = 0;
};

// The view's context menu for the input kind the running command asks for: the input commands
// of the kind, zoom and pan, the display sub-menu, the kind's mode sub-menu (snap modes for
// points, lengths and mouse input; the window-selection modes for selections) and an item that
// only closes the menu. A kind the program does not know gets the items every request has.
KIV_CORE_API KivMenuItem KivBuildContextMenu(const KivContextMenuState& state);
