#include "app/engine/document/KivKeptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/engine/KivResourceText.h"
#include "platform/Cp932.h"

namespace {

// What a kept file's name adds to its stem (%1: a number when the plain name is taken).
constexpr unsigned kDamagedMark = 236;
constexpr int kKeptNames = 1000;
constexpr char kKeptExtension[] = ".bak";

// Do the two files hold the same bytes? False when either cannot be read.
bool SameBytes(const std::string& a, const std::string& b) {
    std::error_code error;
    const auto size = std::filesystem::file_size(a, error);
    if (error || std::filesystem::file_size(b, error) != size || error) return false;
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa != nullptr && fb != nullptr;
    std::vector<char> ba(65536), bb(65536);
    while (same) {
        const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0;
        if (na < ba.size()) break;
    }
    if (fa != nullptr) std::fclose(fa);
    if (fb != nullptr) std::fclose(fb);
    return same;
}

int SyncFolderOf(const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return synced;
}

}  // namespace

std::optional<KivFileIdentity> KivFileIdentity::Of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    KivFileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.changed =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return identity;
}

std::optional<std::string> KivKeptName(const std::string& file) {
    const std::filesystem::path path(file);
    const std::string stem = path.stem().string(), extension = path.extension().string();
    for (int n = 1; n <= kKeptNames; ++n) {
        const CKivStream number(std::string_view(n == 1 ? std::string() : std::to_string(n)));
        const std::string mark = kiv::platform::Cp932ToUtf8(KivLoadText(kDamagedMark, number).Str());
        const std::string name =
            (path.parent_path() / (stem + mark + extension + kKeptExtension)).string();
        // A name that holds anything, even a link leading nowhere, is taken.
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
        if (SameBytes(file, name)) return name;
    }
    return std::nullopt;
}

int KivKeepFile(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int linkError = errno;
        if (linkError == EEXIST) return SameBytes(from, to) ? 0 : EEXIST;
        if (linkError != EXDEV && linkError != EPERM && linkError != ENOTSUP &&
            linkError != EMLINK && linkError != ENOSYS)
            return linkError;
        // No hard links here: a copy, made afresh so that no other file is written over.
        std::error_code error;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error);
        if (error) return error.value();
        const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
        const int synced = fd >= 0 && ::fsync(fd) == 0 ? 0 : errno;
        if (fd >= 0) ::close(fd);
        if (synced != 0) {
            std::filesystem::remove(to, error);
            return synced;
        }
    }
    return SyncFolderOf(to);
}
