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

// Makes such a folder, its name starting with prefix; nullopt when none can be made, with the
// errno of the failure in error when given (ENOTSUP: the file system would not keep the folder to
// the user alone).
KIV_PLATFORM_API std::optional<std::string> MakePrivateFolder(std::string_view prefix,
                                                              int* error = nullptr);

// Is path a folder of this user's alone: a folder itself (not a link to one), owned by the
// user, with no rights for group or others?
KIV_PLATFORM_API bool IsPrivateFolder(const std::string& path);

// Writes bytes as the file name (no folder part) in folder, which must be private. The file is
// created anew, readable by the user only, and never through a link: a file or link of that
// name already there is removed first. 0 when written, else the errno of the failure (ENOTSUP:
// the folder is not private); nothing is left of a file that could not be written whole.
KIV_PLATFORM_API int WritePrivateFile(const std::string& folder, const std::string& name,
                                      std::string_view bytes);

// Removes a folder MakePrivateFolder made, with everything in it. The path must still name a
// folder of the user's own, not a link: what is in it goes without any link being followed (a
// link goes, never what it points to), and nothing of another file system mounted in it. False
// when anything is left.
KIV_PLATFORM_API bool RemovePrivateFolder(const std::string& path);

}  // namespace kiv::platform
