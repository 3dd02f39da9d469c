#pragma once

#include <string>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// The running program's file and its folder, UTF-8, without a trailing '/'.
KIV_PLATFORM_API std::string ProgramPath();
KIV_PLATFORM_API std::string ProgramFolder();

}  // namespace kiv::platform
