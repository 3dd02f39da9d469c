#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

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

}  // namespace

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && IsPrivate(info);
}

std::optional<std::string> MakePrivateFolder(std::string_view prefix) {
    std::string pattern = BaseFolder();
    if (pattern.back() != '/') pattern += '/';
    pattern.append(prefix);
    pattern += "XXXXXX";
    // mkdtemp makes a folder that was not there, with rights for the user alone.
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    if (!IsPrivateFolder(pattern)) {
        ::rmdir(pattern.c_str());
        return std::nullopt;
    }
    return pattern;
}

bool WritePrivateFile(const std::string& folder, const std::string& name,
                      std::string_view bytes) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info {};
    if (dir.fd < 0 || ::fstat(dir.fd, &info) != 0 || !IsPrivate(info)) return false;
    // Whatever holds the name is taken away (a link itself, not what it points to), and the
    // file is made where nothing is: never written through anything that was there.
    if (::unlinkat(dir.fd, name.c_str(), 0) != 0 && errno != ENOENT) return false;
    Descriptor file{::openat(dir.fd, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (file.fd < 0 || WriteAll(file.fd, bytes) != 0) return false;
    return ::close(std::exchange(file.fd, -1)) == 0;
}

}  // namespace kiv::platform
