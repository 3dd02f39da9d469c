#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// Temporary files that other users must neither read nor replace: a folder made fresh for this
// program, with a name nobody can guess beforehand, owned by the user and closed to everyone
// else. It lies in the user's runtime folder ($XDG_RUNTIME_DIR) when that is private, else in
// the system's temporary folder ($TMPDIR or /tmp).

// Makes such a folder, its name starting with prefix; nullopt when none can be made.
KIV_PLATFORM_API std::optional<std::string> MakePrivateFolder(std::string_view prefix);

// Is path a folder of this user's alone: a folder itself (not a link to one), owned by the
// user, with no rights for group or others?
KIV_PLATFORM_API bool IsPrivateFolder(const std::string& path);

// Writes bytes as the file name (no folder part) in folder, which must be private. The file is
// created anew, readable by the user only, and never through a link: a file or link of that
// name already there is removed first. False when it cannot be written.
KIV_PLATFORM_API bool WritePrivateFile(const std::string& folder, const std::string& name,
                                       std::string_view bytes);

}  // namespace kiv::platform
