#include "app/engine/document/KivKeptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/engine/KivResourceText.h"
#include "platform/Cp932.h"
#include "platform/RegularFile.h"

namespace {

// What a kept file's name adds to its stem (%1: a number when the plain name is taken).
constexpr unsigned kDamagedMark = 236;
constexpr int kKeptNames = 1000;
constexpr char kKeptExtension[] = ".bak";

constexpr std::size_t kChunk = 65536;

// The next run of the file from at that may hold anything but zeros, [first, second), never
// empty: a hole reads as zeros and need not be read. Where the file system tells of no holes the
// rest of the file is one run; past its last one, {size, size}.
std::pair<std::uint64_t, std::uint64_t> DataRun(int fd, std::uint64_t at, std::uint64_t size) {
    if (at >= size) return {size, size};
    const off_t start = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
    if (start < 0) return {errno == ENXIO ? size : at, size};
    const std::uint64_t first = std::min<std::uint64_t>(static_cast<std::uint64_t>(start), size);
    const off_t end = first < size ? ::lseek(fd, start, SEEK_HOLE) : -1;
    const std::uint64_t last = static_cast<std::uint64_t>(end);
    return {first, end < 0 || last <= first ? size : std::min(last, size)};
}

// Reads or writes (io: a call of pread or pwrite for a part, from a count done) count bytes at
// offset, all of them; 0, or the errno (EIO for a file that ended early).
template <class Io>
int WholeAt(Io io, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = io(done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
int ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t count) {
    return WholeAt([&](std::size_t done) {
        return ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    }, count);
}
int WriteAt(int fd, std::uint64_t offset, const char* buffer, std::size_t count) {
    return WholeAt([&](std::size_t done) {
        return ::pwrite(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    }, count);
}

// Do the two open files of size bytes hold the same bytes? Only where either holds any are
// they read: where both have a hole, both read as zeros.
bool SameRuns(int a, int b, std::uint64_t size) {
    std::vector<char> ba(kChunk), bb(kChunk);
    for (std::uint64_t at = 0; at < size;) {
        const auto ra = DataRun(a, at, size), rb = DataRun(b, at, size);
        const std::uint64_t start = std::min(ra.first, rb.first);
        if (start >= size) break;
        // Up to where either file turns from bytes to hole or back.
        const std::uint64_t end = std::min(ra.first > start ? ra.first : ra.second,
                                           rb.first > start ? rb.first : rb.second);
        for (at = start; at < end;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - at));
            if (ReadAt(a, at, ba.data(), n) != 0 || ReadAt(b, at, bb.data(), n) != 0 ||
                std::memcmp(ba.data(), bb.data(), n) != 0)
                return false;
            at += n;
        }
    }
    return true;
}

// Do the two files hold the same bytes? False when either cannot be read or is no file.
bool SameBytes(const std::string& a, const std::string& b) {
    // Files only: a pipe named like the file must not hold the program.
    const int fa = kiv::platform::OpenRegularFile(a);
    const int fb = kiv::platform::OpenRegularFile(b);
    struct stat sa {}, sb {};
    bool same = fa >= 0 && fb >= 0 && ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 &&
                sa.st_size == sb.st_size;
    // A file linked under both names is the same without reading it.
    if (same && (sa.st_dev != sb.st_dev || sa.st_ino != sb.st_ino))
        same = SameRuns(fa, fb, static_cast<std::uint64_t>(sa.st_size));
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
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
        if (const int copied = KivCopyFile(from, to); copied != 0) return copied;
    }
    return SyncFolderOf(to);
}

int KivCopyFile(const std::string& from, const std::string& to) {
    const int in = kiv::platform::OpenRegularFile(from);
    if (in < 0) return errno;
    struct stat info {};
    if (::fstat(in, &info) != 0) {
        const int why = errno;
        ::close(in);
        return why;
    }
    // Made exclusively: a name taken meanwhile, or a link at it, is never written through.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int why = errno;
        ::close(in);
        return why;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    int error = 0;
    std::vector<char> buffer(kChunk);
    for (std::uint64_t at = 0; error == 0 && at < size;) {
        const auto [start, end] = DataRun(in, at, size);
        for (at = start; error == 0 && at < end;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - at));
            error = ReadAt(in, at, buffer.data(), n);
            if (error == 0) error = WriteAt(out, at, buffer.data(), n);
            at += n;
        }
    }
    // The length is set, not written: what the holes were stays holes.
    if (error == 0 && ::ftruncate(out, static_cast<off_t>(size)) != 0) error = errno;
    if (error == 0 && ::fchmod(out, info.st_mode & 07777) != 0) error = errno;
    if (error == 0 && ::fsync(out) != 0) error = errno;
    if (::close(out) != 0 && error == 0) error = errno;
    ::close(in);
    if (error != 0) ::unlink(to.c_str());
    return error;
}
