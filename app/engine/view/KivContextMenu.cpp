/*
 * Builds the view's context menu as a tree of plain items and sets their marks from a state
 * record. The builder first puts together the items that suit the input kind, each one unchecked
 * and enabled, with texts loaded from string resources. A last pass then walks the finished tree
 * and fills in check marks and the enabled flag of the enter item. The lookup by command id
 * searches the same tree depth first. No state is kept between calls, so a changed mode shows only
 * in a newly built menu.
 */
#include "app/engine/view/KivContextMenu.h"

#include <initializer_list>
#include <iterator>
#include <utility>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/view/KivGuides.h"

namespace {

// String resources of the menu's texts.
enum ContextText : unsigned {
    // The values run on from 1100 in this order, so kDisplay is 1109; a name inserted in the
    // middle shifts the resource number of those after it.
    kEndPoints = 1100, kEndSelection, kEscape, kKeyInput, kYes, kNo, kZoomIn, kZoomOut, kPan,
    kDisplay, kHome, kRedraw, kZoomAll, kPrevious, kNext, kGrid, kOrtho, kAngle, kLayers,
    kSnapMenu, kSnapAuto, kSnapEnd, kSnapCross, kSnapFree, kSnapNear, kSnapCenter, kSnapMiddle,
    kSnapReference, kSnapResume, kAreaMenu, kAreaInside, kAreaCross, kAreaOutside, kSelectMode,
    kDeselectMode, kCloseMenu,
};

// The snap commands in the order of the installation's "Point" values.
constexpr std::uint32_t kSnapByPoint[] = {ID_SNAP_AUTO,   ID_SNAP_END,    ID_SNAP_CROSS,
                                          ID_SNAP_FREE,   ID_SNAP_NEAR,   ID_SNAP_CENTER,
                                          ID_SNAP_MIDDLE, ID_SNAP_REFERENCE};

CKivStream Text(unsigned id) {
    CKivStream text;
    text.LoadStringA(id);
    return text;
}

KivMenuItem Item(std::uint32_t id, unsigned text) {
    return {KivMenuItem::Kind::Command, id, Text(text), false, true, {}};
}

KivMenuItem Separator() { return {KivMenuItem::Kind::Separator, 0, CKivStream(), false, true, {}}; }

// The list's elements are copied into the popup, sub-items included, because an initializer_list
// cannot be moved from.
KivMenuItem Popup(unsigned text, std::initializer_list<KivMenuItem> items) {
    return {KivMenuItem::Kind::Popup, 0, Text(text), false, true, items};
}

// Snap modes, guide modes and select/deselect each mark one choice, while area is a set of bits: 5
// marks both inside and outside. Ids without a case fall through to the snap table, where point 2
// marks ID_SNAP_CROSS.
bool Checked(std::uint32_t id, const KivContextMenuState& s) {
    switch (id) {
    case ID_SNAP_RESUME: return s.resume == 1;
    case ID_GUIDE_GRID: return s.guideMode == KIV_GUIDE_GRID;
    case ID_GUIDE_ORTHO: return s.guideMode == KIV_GUIDE_ORTHOGONAL;
    case ID_GUIDE_ANGLE: return s.guideMode == KIV_GUIDE_ANGLE;
    case ID_SELECT_MODE: return s.select == 0;
    case ID_DESELECT_MODE: return s.select == 1;
    case ID_AREA_INSIDE: return (s.area & 1) != 0;
    case ID_AREA_CROSS: return (s.area & 2) != 0;
    case ID_AREA_OUTSIDE: return (s.area & 4) != 0;
    default: break;
    }
    // The installation keeps Point within the eight modes; any other value marks none.
    return s.point >= 0 && s.point < static_cast<int>(std::size(kSnapByPoint)) &&
           kSnapByPoint[s.point] == id;
}

// Overwrites the flags in place, descending into popups; separators and the popups' own flags stay
// as built.
void Mark(KivMenuItem& item, const KivContextMenuState& s) {
    for (KivMenuItem& child : item.items) {
        if (child.kind == KivMenuItem::Kind::Popup) {
            Mark(child, s);
        } else if (child.kind == KivMenuItem::Kind::Command) {
            child.checked = Checked(child.id, s);
            if (child.id == ID_ENTER) child.enabled = s.enterAllowed;
        }
    }
}

}  // namespace

// The pointer leads into this menu's own vectors, so it holds only while the menu lives and its
// items are not changed.
const KivMenuItem* KivMenuItem::Find(std::uint32_t commandId) const {
    for (const KivMenuItem& child : items) {
        if (child.kind == Kind::Command && child.id == commandId) return &child;
        if (child.kind == Kind::Popup)
            if (const KivMenuItem* found = child.Find(commandId)) return found;
    }
    return nullptr;
}

// For a point request the top level has twelve entries: enter, escape, key input, separator, two
// zooms, pan, separator, display, snap, separator, close.
KivMenuItem KivBuildContextMenu(const KivContextMenuState& state) {
    const auto kind = static_cast<InputKind>(state.inputKind);
    KivMenuItem menu{KivMenuItem::Kind::Popup, 0, CKivStream(), false, true, {}};
    auto add = [&menu](KivMenuItem item) { menu.items.push_back(std::move(item)); };

    // At most one of these two is added, so ID_ENTER occurs once at the top level whatever the
    // kind.
    if (kind == InputKind::Point) add(Item(ID_ENTER, kEndPoints));
    if (kind == InputKind::Select) add(Item(ID_ENTER, kEndSelection));
    // The separator belongs to this block, so a menu without a request starts directly with the
    // zoom items.
    if (kind != InputKind::Non) {
        add(Item(ID_ESCAPE, kEscape));
        add(Item(ID_KEY_INPUT, kKeyInput));
        add(Separator());
    }
    if (kind == InputKind::YesNo) {
        add(Item(ID_YES, kYes));
        add(Item(ID_NO, kNo));
        add(Separator());
    }
    add(Item(ID_ZOOM_IN, kZoomIn));
    add(Item(ID_ZOOM_OUT, kZoomOut));
    add(Item(ID_PAN, kPan));
    add(Separator());
    add(Popup(kDisplay, {Item(ID_HOME_SCREEN, kHome), Item(ID_REDRAW, kRedraw),
                         Item(ID_ZOOM_ALL, kZoomAll), Item(ID_PREV_SCREEN, kPrevious),
                         Item(ID_NEXT_SCREEN, kNext), Separator(), Item(ID_GUIDE_GRID, kGrid),
                         Item(ID_GUIDE_ORTHO, kOrtho), Item(ID_GUIDE_ANGLE, kAngle), Separator(),
                         Item(ID_LAYER_DISPLAY, kLayers)}));
    if (kind == InputKind::Point || kind == InputKind::Length || kind == InputKind::Mouse)
        add(Popup(kSnapMenu,
                  {Item(ID_SNAP_AUTO, kSnapAuto), Item(ID_SNAP_END, kSnapEnd),
                   Item(ID_SNAP_CROSS, kSnapCross), Item(ID_SNAP_FREE, kSnapFree),
                   Item(ID_SNAP_NEAR, kSnapNear), Item(ID_SNAP_CENTER, kSnapCenter),
                   Item(ID_SNAP_MIDDLE, kSnapMiddle), Item(ID_SNAP_REFERENCE, kSnapReference),
                   Separator(), Item(ID_SNAP_RESUME, kSnapResume)}));
    if (kind == InputKind::Select)
        add(Popup(kAreaMenu, {Item(ID_AREA_INSIDE, kAreaInside), Item(ID_AREA_CROSS, kAreaCross),
                              Item(ID_AREA_OUTSIDE, kAreaOutside), Separator(),
                              Item(ID_SELECT_MODE, kSelectMode),
                              Item(ID_DESELECT_MODE, kDeselectMode)}));
    add(Separator());
    add(Item(0, kCloseMenu));
    // Has to come after the last add, since it reaches only items already in the tree.
    Mark(menu, state);
    return menu;
}
