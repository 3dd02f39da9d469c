#pragma once

#include <string>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// The running program's file and its folder, UTF-8, without a trailing '/'.
KIV_PLATFORM_API std::string ProgramPath();
KIV_PLATFORM_API std::string ProgramFolder();

// The program's folder among the user's data ($XDG_DATA_HOME, else ~/.local/share, then
// "tavKiv"), UTF-8, without a trailing '/'; empty when neither is set. For what an installation
// that cannot be written keeps for its user.
KIV_PLATFORM_API std::string UserDataFolder();

// Whether the path (UTF-8) is a folder, and one this process may write into when writable is
// asked for.
KIV_PLATFORM_API bool IsFolder(const std::string& folder, bool writable);
// Makes the folder with its parents where it is missing: IsFolder afterwards.
KIV_PLATFORM_API bool MakeFolder(const std::string& folder, bool writable);

}  // namespace kiv::platform
