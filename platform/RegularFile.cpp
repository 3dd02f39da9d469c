#include "platform/RegularFile.h"

#include <ext/stdio_filebuf.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::platform {
namespace {

class DescriptorInput final : public std::istream {
public:
    explicit DescriptorInput(int fd) : std::istream(nullptr), buffer_(fd, std::ios::in) {
        rdbuf(&buffer_);
        if (!buffer_.is_open()) setstate(std::ios::failbit);
    }

private:
    __gnu_cxx::stdio_filebuf<char> buffer_;  // closes the descriptor with it
};

}  // namespace

int NotRegularFileError(unsigned mode) {
    if (S_ISREG(mode)) return 0;
    return S_ISDIR(mode) ? EISDIR : kNotRegularFile;
}

int OpenRegularFile(const std::string& path, int flags, unsigned createMode) {
    // Opened without waiting, so that a FIFO or a device is seen for what it is on the open
    // descriptor: asking the name first would answer for a file that may be swapped meanwhile.
    int fd;
    do {
        fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    static_cast<mode_t>(createMode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : NotRegularFileError(info.st_mode);
    if (error == 0 && (flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) error = errno;
    if (error == 0 && !(flags & O_NONBLOCK)) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularStream(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

std::unique_ptr<std::istream> InputStreamOn(int fd) {
    return std::make_unique<DescriptorInput>(fd);
}

int ReadRegularFile(const std::string& path, std::string& bytes, std::uint64_t limit, int flags) {
    bytes.clear();
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0) return errno;
    int error = FileSizeOrZero(fd) > limit ? EFBIG : 0;
    // Read to the end rather than to the size asked before: the file may grow meanwhile.
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            error = EFBIG;
        else
            bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error != 0) bytes.clear();
    return error;
}

std::uint64_t FileSizeOrZero(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace kiv::platform
