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
