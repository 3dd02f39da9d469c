#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class CKivCommandEngine;
class CKivDoc;
class CKivInst;
class CKivMenuDefinition;

// The drop-down lists of the selector bars and the list boxes of the selector dialogs, without a
// toolkit. A list is named by its command id (ID_WRITE_LAYER, ID_SCALE, ID_POINT_DETECT,
// ID_LINE_TYPE, ID_START_TERMINAL, ID_END_TERMINAL, ID_MARK_TYPE, ID_COMMAND_SELECT); the same id
// opens the list's dialog.

// What the lists show and change. A list whose source is missing is empty and takes no choice.
struct KivSelectorContext {
    CKivInst* inst = nullptr;          // the snap mode and the named lists
    CKivDoc* document = nullptr;       // layer, scale, line type, line ends and mark
    const CKivCommandEngine* engine = nullptr;           // the recent commands
    const CKivMenuDefinition* definitions = nullptr;     // their display names
};

// A list's entries (CP932) and the entry that shows the current value: -1 when the value is none
// of the entries (a scale the installation does not name, the reference-point snap mode).
struct KivSelectorList {
    std::vector<CKivStream> entries;
    int selected = -1;
};

// The snap modes a list offers: automatic to midpoint. The reference point (7) is offered only by
// the view's context menu.
inline constexpr int kKivListedSnapModes = 7;

// The entries and selection of a list; an empty list for an id that is none of the lists.
KIV_CORE_API KivSelectorList KivFillSelector(std::uint32_t listId, const KivSelectorContext& context);

// Every entry the list can come to show while the program runs, for sizing it once so that it
// keeps its width: for the recent commands the display name of every command of the definition
// file that has a plug-in (only those can run and so become recent); for the other lists, whose
// entries follow the drawing and the settings, none.
KIV_CORE_API std::vector<CKivStream> KivSelectorPossibleEntries(std::uint32_t listId,
                                                                const KivSelectorContext& context);

// What choosing an entry does.
struct KivSelectorChoice {
    bool changed = false;          // a setting took the entry's value
    std::uint32_t command = 0;     // the recent command to run (the main window runs it)
};

// Stores the chosen entry: the drawing's write layer, scale, line type, start or end line-end kind
// (the other kind kept) or mark, or the installation's snap mode; for the recent commands it only
// names the command of that entry. An index that is not one of the list's entries changes nothing.
KIV_CORE_API KivSelectorChoice KivChooseSelector(std::uint32_t listId, int index,
                                                 const KivSelectorContext& context);
