/*
 * Builds the program's tool bars, menu bars and key tables as values, afresh on each call. Small
 * helpers make the single entries, and the public functions nest them into whole bars and tables.
 * Menu texts are read from the string resources while the entries are built, so those must be
 * loadable before a menu function is called. Menus, buttons and keys are tied together only by the
 * command ids they share.
 */
#include "app/engine/command/KivProgramResources.h"

#include <initializer_list>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/command/KivVirtualKeys.h"

namespace {

namespace vk = kiv::vk;

// String resources of the menu texts.
enum MenuText : unsigned {
    // The names count up from each group's first number, so kNewText is 1001 and kRecentFileText
    // 1013. A name put in the middle shifts the rest of its group away from their strings; add new
    // ones at the group's end.
    kFileMenu = 1000, kNewText, kOpenText, kCloseText, kSaveText, kSaveAsText, kPartsLoadText,
    kPartsSaveText, kPageSetupText, kPrintText, kPreviewText, kPrintSetupText, kExitText,
    kRecentFileText,
    kEditMenu = 1020, kUndoText, kRedoText,
    // This group runs to 1043, which leaves 1044 to 1049 free before the settings group.
    kViewMenu = 1030, kToolBarText, kStatusBarText, kRearrangeText, kZoomInText, kZoomOutText,
    kZoomWindowText, kPanText, kHomeText, kPrevText, kNextText, kZoomAllText, kRedrawText,
    kLayerDisplayText,
    kSettingsMenu = 1050, kSystemSettingsText, kPointDetectText, kCommandSelectText,
    kSelectSwitchText, kRangeInsideText, kRangeCrossText, kRangeOutsideText,
    kWindowMenu = 1060, kWindowNewText, kCascadeText, kTileText,
    kHelpMenu = 1070, kHelpIndexText, kHelpFinderText, kHelpUsingText, kAboutText,
};

// Item and Popup both get their texts here; separators and bars have none and read no resource.
CKivStream Text(unsigned id) {
    CKivStream text;
    text.LoadStringA(id);
    return text;
}

// The braces fill MenuEntry by position: kind, command, text, items. Both parameters are plain
// unsigned numbers, so swapped arguments would still compile.
MenuEntry Item(std::uint32_t command, unsigned text) {
    return {MenuEntry::Kind::Command, command, Text(text), {}};
}

MenuEntry Separator() { return {MenuEntry::Kind::Separator, 0, CKivStream(), {}}; }

// The items are copied out of the list, so the popup owns its whole subtree.
MenuEntry Popup(unsigned text, std::initializer_list<MenuEntry> items) {
    return {MenuEntry::Kind::Popup, 0, Text(text), items};
}

// A menu bar: a popup whose items are the menus.
MenuEntry Bar(std::initializer_list<MenuEntry> menus) {
    return {MenuEntry::Kind::Popup, 0, CKivStream(), menus};
}

// Both forms offer New, Open, printer setup, the recent files and Exit. The longer one adds the
// commands that need an open drawing, such as saving, parts and printing.
MenuEntry FileMenu(bool document) {
    // The recent-file item stands for the whole list, which the frame fills when the menu opens.
    if (!document)
        return Popup(kFileMenu, {Item(ID_FILE_NEW, kNewText), Item(ID_FILE_OPEN, kOpenText),
                                 Separator(), Item(ID_FILE_PRINT_SETUP, kPrintSetupText),
                                 Separator(), Item(ID_FILE_MRU_FILE1, kRecentFileText),
                                 Separator(), Item(ID_APP_EXIT, kExitText)});
    return Popup(kFileMenu,
                 {Item(ID_FILE_NEW, kNewText), Item(ID_FILE_OPEN, kOpenText),
                  Item(ID_FILE_CLOSE, kCloseText), Item(ID_FILE_SAVE, kSaveText),
                  Item(ID_FILE_SAVE_AS, kSaveAsText), Separator(),
                  Item(ID_PARTS_LOAD, kPartsLoadText), Item(ID_PARTS_SAVE, kPartsSaveText),
                  Separator(), Item(ID_FILE_PAGE_SETUP, kPageSetupText),
                  Item(ID_FILE_PRINT, kPrintText), Item(ID_FILE_PRINT_PREVIEW, kPreviewText),
                  Item(ID_FILE_PRINT_SETUP, kPrintSetupText), Separator(),
                  Item(ID_FILE_MRU_FILE1, kRecentFileText), Separator(),
                  Item(ID_APP_EXIT, kExitText)});
}

// Both menu bars use this menu, so a change shows in both. The range items carry the ids 40415 to
// 40417, not the ID_AREA ids, which lie inside the mode range 40221 to 40259.
MenuEntry SettingsMenu() {
    return Popup(kSettingsMenu,
                 {Item(ID_SYSTEM_SETTINGS, kSystemSettingsText),
                  Item(ID_POINT_DETECT, kPointDetectText),
                  Item(ID_COMMAND_SELECT, kCommandSelectText), Separator(),
                  Item(ID_SELECT_SWITCH, kSelectSwitchText),
                  Item(ID_RANGE_INSIDE, kRangeInsideText), Item(ID_RANGE_CROSS, kRangeCrossText),
                  Item(ID_RANGE_OUTSIDE, kRangeOutsideText)});
}

MenuEntry HelpMenu() {
    return Popup(kHelpMenu, {Item(ID_HELP_INDEX, kHelpIndexText),
                             Item(ID_HELP_FINDER, kHelpFinderText),
                             Item(ID_HELP_USING, kHelpUsingText), Separator(),
                             Item(ID_APP_ABOUT, kAboutText)});
}

// The key is a virtual-key code, so letters must be capitals: 'N' is the N key, but 'n' is 0x6E,
// the same number as vk::kDecimal.
AcceleratorEntry Key(std::uint16_t key, std::uint32_t command, std::uint8_t modifiers = 0) {
    AcceleratorEntry entry;
    entry.flags = AcceleratorEntry::kVirtKey | AcceleratorEntry::kNoInvert | modifiers;
    entry.key = key;
    // An entry holds a 16-bit command. The largest id passed in here, ID_HELP with 57670, still
    // fits.
    entry.command = static_cast<std::uint16_t>(command);
    return entry;
}

// Shift has no short name because no key below uses it.
constexpr std::uint8_t kControl = AcceleratorEntry::kControl;
constexpr std::uint8_t kAlt = AcceleratorEntry::kAlt;

}  // namespace

// The ids stay clear of 200 to 299, which belong to the definition file's bars. Each button
// repeats a command of the drawing windows' menu bar.
std::vector<KivProgramBar> KivProgramToolBars() {
    return {
        {130, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PAGE_SETUP, ID_FILE_PRINT,
               ID_FILE_PRINT_PREVIEW}},
        {131, {ID_UNDO, ID_REDO, 0, ID_PARTS_LOAD, ID_PARTS_SAVE}},
        {132, {ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_WINDOW, ID_PAN, 0, ID_HOME_SCREEN, ID_PREV_SCREEN,
               ID_NEXT_SCREEN, ID_ZOOM_ALL, ID_REDRAW}},
        {133, {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}},
        {134, {ID_HELP_INDEX, ID_APP_ABOUT}},
    };
}

// There is no Edit or Window menu here, and View offers only the bars, since zooming needs a
// drawing.
MenuEntry KivFrameMenu() {
    return Bar({FileMenu(false),
                     Popup(kViewMenu, {Item(ID_VIEW_TOOLBAR, kToolBarText),
                                       Item(ID_VIEW_STATUS_BAR, kStatusBarText),
                                       Item(ID_REARRANGE_BARS, kRearrangeText)}),
                     SettingsMenu(), HelpMenu()});
}

// The File menu has to stay first, because KivMergeMenus inserts after the first menu: the result
// is File, the definition file's menus, Edit, View and so on.
MenuEntry KivDocumentMenu() {
    return Bar(
        {FileMenu(true),
            Popup(kEditMenu, {Item(ID_UNDO, kUndoText), Item(ID_REDO, kRedoText)}),
            Popup(kViewMenu,
                  {Item(ID_VIEW_TOOLBAR, kToolBarText), Item(ID_VIEW_STATUS_BAR, kStatusBarText),
                   Item(ID_REARRANGE_BARS, kRearrangeText), Separator(),
                   Item(ID_ZOOM_IN, kZoomInText), Item(ID_ZOOM_OUT, kZoomOutText),
                   Item(ID_ZOOM_WINDOW, kZoomWindowText), Item(ID_PAN, kPanText), Separator(),
                   Item(ID_HOME_SCREEN, kHomeText), Item(ID_PREV_SCREEN, kPrevText),
                   Item(ID_NEXT_SCREEN, kNextText), Item(ID_ZOOM_ALL, kZoomAllText),
                   Item(ID_REDRAW, kRedrawText), Separator(),
                   Item(ID_LAYER_DISPLAY, kLayerDisplayText)}),
            SettingsMenu(),
            Popup(kWindowMenu, {Item(ID_WINDOW_NEW, kWindowNewText),
                                Item(ID_WINDOW_CASCADE, kCascadeText),
                                Item(ID_WINDOW_TILE_HORZ, kTileText)}),
            HelpMenu()});
}

// The drawing windows' table repeats these two keys instead of building on this one, so a change
// to either belongs in both.
std::vector<AcceleratorEntry> KivFrameAccelerators() {
    return {Key('N', ID_FILE_NEW, kControl), Key('O', ID_FILE_OPEN, kControl)};
}

// No key is bound twice with the same modifiers; KivMergeAccelerators would drop the later entry
// without notice. One letter may serve several commands: R alone redraws, Alt+R is ID_GUIDE_ORTHO
// and Ctrl+R loads parts.
std::vector<AcceleratorEntry> KivDocumentAccelerators() {
    // Function keys are counted from F1, so kF1 + 1 is F2 and kF1 + 7, or 0x77, is F8. An Alt
    // entry also costs a menu with that letter its mnemonic when the table goes through
    // KivYieldMnemonics.
    return {
        Key('N', ID_FILE_NEW, kControl), Key('O', ID_FILE_OPEN, kControl),
        Key('S', ID_FILE_SAVE, kControl), Key('P', ID_FILE_PRINT, kControl),
        Key('S', ID_FILE_PAGE_SETUP, kAlt), Key('V', ID_FILE_PRINT_PREVIEW, kAlt),
        Key(vk::kF1, ID_HELP),
        Key(vk::kEscape, ID_ESCAPE), Key(vk::kSpace, ID_KEY_INPUT), Key(vk::kTab, ID_KEY_INPUT),
        Key(vk::kReturn, ID_ENTER),
        Key('Z', ID_UNDO, kControl), Key('U', ID_UNDO, kControl),
        Key('Y', ID_REDO, kControl), Key('A', ID_REDO, kControl),
        Key(vk::kPrior, ID_ZOOM_IN), Key(vk::kNext, ID_ZOOM_OUT), Key(vk::kEnd, ID_PREV_SCREEN),
        Key(vk::kHome, ID_HOME_SCREEN), Key('R', ID_REDRAW), Key('Z', ID_ZOOM_WINDOW),
        Key(vk::kAdd, ID_ZOOM_WINDOW), Key(vk::kMultiply, ID_PAN),
        Key('G', ID_GUIDE_GRID), Key('R', ID_GUIDE_ORTHO, kAlt), Key('L', ID_GUIDE_ANGLE, kAlt),
        Key(vk::kF1 + 1, ID_SNAP_AUTO), Key(vk::kF1 + 2, ID_SNAP_END),
        Key(vk::kF1 + 3, ID_SNAP_CROSS), Key(vk::kF1 + 4, ID_SNAP_NEAR),
        Key(vk::kF1 + 5, ID_SNAP_CENTER), Key(vk::kF1 + 6, ID_SNAP_MIDDLE),
        Key(vk::kF1 + 7, ID_SNAP_FREE),
        Key(vk::kUp, ID_SCROLL_UP), Key(vk::kDown, ID_SCROLL_DOWN),
        Key(vk::kLeft, ID_SCROLL_LEFT), Key(vk::kRight, ID_SCROLL_RIGHT),
        Key('L', ID_LAYER_DISPLAY, kControl),
        Key('I', ID_PARTS_LOAD), Key('R', ID_PARTS_LOAD, kControl), Key('U', ID_PARTS_SAVE),
    };
}
