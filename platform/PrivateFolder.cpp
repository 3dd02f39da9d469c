#include "platform/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ReplaceFile.h"

namespace kiv::platform {
namespace {

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool IsPrivate(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The folder private folders are made in: the runtime folder when it is the user's alone.
std::string BaseFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;
    std::error_code error;
    std::string temporary = std::filesystem::temp_directory_path(error).string();
    // A relative TMPDIR would put the folder wherever the program happens to stand.
    return error || temporary.empty() || temporary[0] != '/' ? std::string("/tmp") : temporary;
}

// How deep folders inside a private folder are emptied: the desktop's programs leave files beside
// a copy they edit (locks, backups), seldom a folder; the bound keeps the stack small.
constexpr int kNestedFolders = 8;

// Removes everything in the folder open as dir, on device: names are taken away, links included,
// and never followed; a folder in it is emptied the same way and removed. False when anything
// is left.
bool Empty(int dir, dev_t device, int depth) {
    std::vector<std::string> names;
    {
        const int copy = ::dup(dir);
        DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (listing == nullptr) {
            if (copy >= 0) ::close(copy);
            return false;
        }
        while (const struct dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(listing);
    }
    bool emptied = true;
    for (const std::string& name : names) {
        if (::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT) continue;
        if (errno == EISDIR && depth > 0) {
            Descriptor inner{::openat(dir, name.c_str(),
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
            struct stat info {};
            if (inner.fd >= 0 && ::fstat(inner.fd, &info) == 0 && info.st_dev == device &&
                Empty(inner.fd, device, depth - 1) &&
                ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0)
                continue;
        }
        emptied = false;
    }
    return emptied;
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && IsPrivate(info);
}

std::optional<std::string> MakePrivateFolder(std::string_view prefix, int* error) {
    std::string pattern = BaseFolder();
    if (pattern.back() != '/') pattern += '/';
    pattern.append(prefix);
    pattern += "XXXXXX";
    int failure = 0;
    // mkdtemp makes a folder that was not there, with rights for the user alone.
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure = errno;
    } else if (!IsPrivateFolder(pattern)) {
        ::rmdir(pattern.c_str());
        failure = ENOTSUP;
    }
    if (failure == 0) return pattern;
    if (error != nullptr) *error = failure;
    return std::nullopt;
}

int WritePrivateFile(const std::string& folder, const std::string& name, std::string_view bytes) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return EINVAL;
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (dir.fd < 0) return errno;
    struct stat info {};
    if (::fstat(dir.fd, &info) != 0) return errno;
    if (!IsPrivate(info)) return ENOTSUP;
    // Whatever holds the name is taken away (a link itself, not what it points to), and the
    // file is made where nothing is: never written through anything that was there.
    if (::unlinkat(dir.fd, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
    Descriptor file{::openat(dir.fd, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (file.fd < 0) return errno;
    int error = WriteAll(file.fd, bytes);
    if (::close(std::exchange(file.fd, -1)) != 0 && error == 0) error = errno;
    // A part of the item would be handed on as if it were the whole.
    if (error != 0) ::unlinkat(dir.fd, name.c_str(), 0);
    return error;
}

bool RemovePrivateFolder(const std::string& path) {
    Descriptor dir{::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info {};
    if (dir.fd < 0 || ::fstat(dir.fd, &info) != 0 || info.st_uid != ::geteuid()) return false;
    return Empty(dir.fd, info.st_dev, kNestedFolders) && ::rmdir(path.c_str()) == 0;
}

}  // namespace kiv::platform
