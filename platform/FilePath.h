#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// A file or folder name as the program's texts hold it (CP932, folders divided by '\' or '/') in
// the form the file system takes: UTF-8 with '/'. Only a backslash standing as a character of its
// own divides folders; the trail byte of a double-byte character is kept. Relative names stay
// relative. nullopt when the name holds a NUL byte or bytes that are not CP932: such a name would
// otherwise reach a different file.
KIV_PLATFORM_API std::optional<std::string> FileSystemPath(std::string_view cp932Name);

// A folder of the settings (CP932, Windows style, usually relative: "..\Plan") as the file system
// takes it: a relative one is taken from base (CP932, the program folder). Normalised, without a
// trailing '/'; a folder that cannot be converted stands for base itself.
KIV_PLATFORM_API std::string ResolveFolder(std::string_view cp932Folder, std::string_view cp932Base);

// A file name (UTF-8, no folder) at most maxBytes long: what stands before its extension (the
// last '.' on) is cut, whole characters at a time, so that the file keeps its type; a name
// whose extension leaves no room for a character before it is cut at its end. A name that fits
// stays as it is.
KIV_PLATFORM_API std::string FitFileName(std::string_view name, std::size_t maxBytes);

}  // namespace kiv::platform
