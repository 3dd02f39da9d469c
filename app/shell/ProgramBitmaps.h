#pragma once

#include <cstdint>
#include <span>

// The program's own pictures, compiled into it: each the bytes of a .bmp file. The build draws
// them (tools/toolbarbmp).

// The start-up picture.
constexpr unsigned kSplashBitmap = 603;
// The picture on the program's windows (32 x 32 pixels), the main window's resource id.
constexpr unsigned kProgramIcon = 128;

// The picture of that id (a command id for the image of its button on the program's tool bars,
// kSplashBitmap or kProgramIcon); empty when the program has none.
std::span<const std::uint8_t> ProgramBitmap(unsigned id);
