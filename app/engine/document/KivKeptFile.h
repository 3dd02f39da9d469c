#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/engine/KivCoreApi.h"

// A file the program could not read whole is kept under a name of its own beside it before
// anything replaces it, so that what could not be read is never lost by a save. Paths are UTF-8.

// Which file a path led to when it was looked at: the same name holding another file, or the
// same file changed since, is another identity.
struct KivFileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t changed = 0;  // modification time, nanoseconds

    // nullopt when there is no such file.
    static std::optional<KivFileIdentity> Of(const std::string& path);
    bool operator==(const KivFileIdentity&) const = default;
};

// The name file is to be kept under, in its folder: its stem, the mark of a damaged file (from
// the program's texts, with a number from 2 when the name is taken), its extension, then ".bak",
// so that the open dialog lists it as no drawing and no .xdf pairs with it ("a.kiv" is kept as
// "a(破損).kiv.bak", then "a(破損2).kiv.bak"). A name that already holds the same bytes is
// taken again: the file is kept once. nullopt when no free name is found.
KIV_CORE_API std::optional<std::string> KivKeptName(const std::string& file);
// Gives the file at from the name to as well (a hard link, or a copy where the file system has
// none) and puts the folder on the disk. 0, or the errno; EEXIST when to holds another file.
KIV_CORE_API int KivKeepFile(const std::string& from, const std::string& to);
// Copies the file at from to the new name to, on the disk when it returns: the bytes the file
// holds are copied and its holes stay holes, so that a file made terabytes long by a hole costs
// what it holds. 0, or the errno (EEXIST when to is taken); nothing is left at to on failure.
KIV_CORE_API int KivCopyFile(const std::string& from, const std::string& to);
