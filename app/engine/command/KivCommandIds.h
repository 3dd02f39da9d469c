#pragma once

#include <cstdint>

// Command ids of the program's own menus, buttons and keys. The ids of the drawing commands
// (49000-49999) come from the command definition file instead.

// The application's commands.
constexpr std::uint32_t ID_FILE_NEW = 57600;
constexpr std::uint32_t ID_FILE_OPEN = 57601;
constexpr std::uint32_t ID_FILE_PRINT_SETUP = 57606;
constexpr std::uint32_t ID_APP_ABOUT = 57664;
constexpr std::uint32_t ID_APP_EXIT = 57665;
constexpr std::uint32_t ID_HELP_INDEX = 57666;
constexpr std::uint32_t ID_HELP_FINDER = 57667;
constexpr std::uint32_t ID_HELP_USING = 57668;
constexpr std::uint32_t ID_HELP = 57670;
constexpr std::uint32_t ID_SYSTEM_SETTINGS = 40010;
constexpr std::uint32_t ID_POINT_DETECT = 40412;
constexpr std::uint32_t ID_COMMAND_SELECT = 40413;
constexpr std::uint32_t ID_SELECT_SWITCH = 40414;
constexpr std::uint32_t ID_RANGE_INSIDE = 40415;
constexpr std::uint32_t ID_RANGE_CROSS = 40416;
constexpr std::uint32_t ID_RANGE_OUTSIDE = 40417;

// Files, printing and windows of the drawings.
constexpr std::uint32_t ID_FILE_CLOSE = 57602;
constexpr std::uint32_t ID_FILE_SAVE = 57603;
constexpr std::uint32_t ID_FILE_SAVE_AS = 57604;
constexpr std::uint32_t ID_FILE_PAGE_SETUP = 57605;
constexpr std::uint32_t ID_FILE_PRINT = 57607;
constexpr std::uint32_t ID_FILE_PRINT_PREVIEW = 57609;
// The recent-file list of the File menu, newest first.
constexpr std::uint32_t ID_FILE_MRU_FILE1 = 57616;
constexpr std::uint32_t ID_FILE_MRU_LAST = 57631;
constexpr std::uint32_t ID_WINDOW_NEW = 57648;
constexpr std::uint32_t ID_WINDOW_CASCADE = 57650;
constexpr std::uint32_t ID_WINDOW_TILE_HORZ = 57651;

// The main frame's bars. A bar's id is also a command that shows or hides it.
constexpr std::uint32_t ID_VIEW_TOOLBAR = 59392;  // all bars at once
constexpr std::uint32_t ID_VIEW_STATUS_BAR = 59393;
constexpr std::uint32_t ID_REARRANGE_BARS = 40431;  // back to the saved arrangement
constexpr std::uint32_t ID_FIRST_DEFINED_BAR = 200;  // the definition file's bars, in file order
constexpr std::uint32_t ID_LAST_DEFINED_BAR = 299;

// The commands of a drawing's view.
constexpr std::uint32_t ID_ESCAPE = 40100;
constexpr std::uint32_t ID_KEY_INPUT = 40101;
constexpr std::uint32_t ID_ENTER = 40102;
constexpr std::uint32_t ID_UNDO = 40103;
constexpr std::uint32_t ID_REDO = 40104;
constexpr std::uint32_t ID_ZOOM_IN = 40105;
constexpr std::uint32_t ID_ZOOM_OUT = 40106;
constexpr std::uint32_t ID_PREV_SCREEN = 40107;
constexpr std::uint32_t ID_NEXT_SCREEN = 40108;
constexpr std::uint32_t ID_HOME_SCREEN = 40109;
constexpr std::uint32_t ID_REDRAW = 40110;
constexpr std::uint32_t ID_ZOOM_ALL = 40111;
constexpr std::uint32_t ID_ZOOM_WINDOW = 40112;
constexpr std::uint32_t ID_PAN = 40113;
constexpr std::uint32_t ID_GUIDE_GRID = 40221;
constexpr std::uint32_t ID_GUIDE_ORTHO = 40222;
constexpr std::uint32_t ID_GUIDE_ANGLE = 40223;
constexpr std::uint32_t ID_SNAP_FREE = 40232;
constexpr std::uint32_t ID_SNAP_AUTO = 40233;
constexpr std::uint32_t ID_SNAP_END = 40234;
constexpr std::uint32_t ID_SNAP_CROSS = 40235;
constexpr std::uint32_t ID_SNAP_NEAR = 40236;
constexpr std::uint32_t ID_SNAP_CENTER = 40237;
constexpr std::uint32_t ID_SNAP_MIDDLE = 40238;
constexpr std::uint32_t ID_SNAP_REFERENCE = 40239;
constexpr std::uint32_t ID_SNAP_RESUME = 40240;
constexpr std::uint32_t ID_SELECT_MODE = 40250;
constexpr std::uint32_t ID_DESELECT_MODE = 40251;
constexpr std::uint32_t ID_AREA_INSIDE = 40252;
constexpr std::uint32_t ID_AREA_CROSS = 40253;
constexpr std::uint32_t ID_AREA_OUTSIDE = 40254;
// One handler takes the whole range of the guide, snap and selection modes.
constexpr std::uint32_t ID_MODE_FIRST = 40221;
constexpr std::uint32_t ID_MODE_LAST = 40259;
constexpr std::uint32_t ID_SCROLL_UP = 40401;
constexpr std::uint32_t ID_SCROLL_DOWN = 40402;
constexpr std::uint32_t ID_SCROLL_LEFT = 40403;
constexpr std::uint32_t ID_SCROLL_RIGHT = 40404;
constexpr std::uint32_t ID_LAYER_DISPLAY = 40406;
// The selector dialogs of the drawing's attributes (also the ids of the bars' lists).
constexpr std::uint32_t ID_WRITE_LAYER = 40409;
constexpr std::uint32_t ID_LINE_TYPE = 40411;
constexpr std::uint32_t ID_SCALE = 40421;
constexpr std::uint32_t ID_START_TERMINAL = 40424;
constexpr std::uint32_t ID_END_TERMINAL = 40425;
constexpr std::uint32_t ID_MARK_TYPE = 40426;
constexpr std::uint32_t ID_AUX_TOGGLE = 40428;
constexpr std::uint32_t ID_PARTS_LOAD = 40433;
constexpr std::uint32_t ID_PARTS_SAVE = 40434;
constexpr std::uint32_t ID_YES = 40407;
constexpr std::uint32_t ID_NO = 40408;
// The drawing commands: each starts the plug-in the definition file names for its id.
constexpr std::uint32_t ID_COMMAND_FIRST = 49000;
constexpr std::uint32_t ID_COMMAND_LAST = 49999;
