#pragma once

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// The program reads and writes regular files only. Reading a FIFO waits for a writer that may
// never come, a device may never end, and writing either sends the bytes away instead of storing
// them: such a file is refused by its name with this errno. A folder is refused with EISDIR.
inline constexpr int kNotRegularFile = ENODEV;

// 0 when mode (a stat's st_mode) is a regular file's; EISDIR for a folder, kNotRegularFile for
// anything else.
KIV_PLATFORM_API int NotRegularFileError(unsigned mode);

// Opens path (UTF-8) with flags (O_RDONLY when none are given; O_NOFOLLOW keeps a link from
// being followed) when it is a regular file: the descriptor, blocking as any file's, or -1 with
// errno set. Waits for nothing on the way: a FIFO without a writer or a device is refused, not
// waited on. O_TRUNC empties the file only once it is known to be a regular one.
KIV_PLATFORM_API int OpenRegularFile(const std::string& path, int flags = O_RDONLY,
                                     unsigned createMode = 0666);
// A stream reading the regular file at path byte for byte; nullptr with errno set as
// OpenRegularFile.
KIV_PLATFORM_API std::FILE* OpenRegularStream(const std::string& path);
// An input stream on the open descriptor, which it takes over and closes.
KIV_PLATFORM_API std::unique_ptr<std::istream> InputStreamOn(int fd);
// Every byte of the regular file at path (UTF-8) into bytes: 0, or the errno (EFBIG when it
// holds more than limit bytes, and bytes is then empty). flags as for OpenRegularFile.
KIV_PLATFORM_API int ReadRegularFile(const std::string& path, std::string& bytes,
                                     std::uint64_t limit, int flags = O_RDONLY);

// The size of the open file, which a reader measures its progress by: 0 when it tells none (no
// regular file, or it cannot be asked).
KIV_PLATFORM_API std::uint64_t FileSizeOrZero(int fd);

}  // namespace kiv::platform
