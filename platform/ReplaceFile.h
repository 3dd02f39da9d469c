#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// Writes a file so that a failed or abandoned write never destroys the previous one: the new
// content goes to a file of its own beside the target, which Commit renames over the target only
// once everything reached the disk. Until then the target keeps its old content, and a reader
// sees either the old file or the new one, never a part of it.
//
// - A target reached through a symbolic link stays a link: the file it points to is replaced
//   (and created there when the link dangles).
// - The new file takes the target's permission bits; a file that did not exist gets the usual
//   ones of a new file (0666 less the umask).
// - A target the user may not write is refused, although replacing goes through the folder: the
//   file's own protection still holds.
// - A target that is not a regular file (a device, a pipe) cannot be replaced: it is written
//   directly, and Commit only flushes and closes it. A folder is refused.
//
// An object left open when it is destroyed abandons its file.
class KIV_PLATFORM_API FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // Starts writing the replacement of path (UTF-8); a replacement still open is abandoned
    // first. False, with Error set, when the target may not or cannot be written.
    bool Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }

    // The file being written, open for writing only; -1 when not open. Owned by this object.
    int Descriptor() const { return fd_; }
    // A buffered stream on Descriptor, made on the first call and owned by this object: neither
    // close it nor write through the descriptor beside it. nullptr, with Error set, when it
    // cannot be made or nothing is open.
    std::FILE* Stream();

    // Flushes, puts the file on the disk and renames it over the target. False, with Error set
    // and the target as it was, when any step fails; the replacement is closed either way.
    bool Commit();
    // Closes and removes the replacement; the target stays as it was.
    void Abandon();

    // The errno of the last failure, 0 when none since Open.
    int Error() const { return error_; }

private:
    bool Fail(int error);
    bool CloseFile();  // closes stream or descriptor; false when a buffered write fails

    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    std::string target_;  // the file replaced, links followed
    std::string beside_;  // the replacement; empty when the target is written directly
    int error_ = 0;
};

// Replaces the file at path (UTF-8) with bytes as FileReplacement does. False, with the file as
// it was, when any step fails; error (optional) receives the errno.
KIV_PLATFORM_API bool ReplaceFile(const std::string& path, std::string_view bytes,
                                  int* error = nullptr);

}  // namespace kiv::platform
