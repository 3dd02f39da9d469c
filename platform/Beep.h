#pragma once

#include <functional>

#include "platform/PlatformApi.h"

// The warning sound. The libraries only ask for it; the program installs what makes it (the
// GUI toolkit's beep), and tests install a counter. Without a hook a beep is silent.
namespace kiv::platform {

// type 0 is the default sound; other values name the kind of warning, as the program defines.
using BeepHook = std::function<void(unsigned type)>;

// Installs hook (an empty one removes it) and returns the previous one.
KIV_PLATFORM_API BeepHook SetBeepHook(BeepHook hook);
KIV_PLATFORM_API void Beep(unsigned type = 0);

}  // namespace kiv::platform
