#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/RegularFile.h"

namespace kiv::platform {
namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one lookup

std::atomic<unsigned> besideCounter{0};

thread_local FileReplacementBatch* currentBatch = nullptr;

FileFaultHook& FaultHook() {
    static FileFaultHook hook;
    return hook;
}

// 0 to go on with the step, or the errno a test wants it to fail with.
int Inject(FileStep step, const std::string& path) {
    const FileFaultHook& hook = FaultHook();
    return hook ? hook(step, path) : 0;
}

// The errno of a call that reported failure; never 0, which would read as success.
int LastError() { return errno != 0 ? errno : EIO; }

// Follows symbolic links of the last part of path to the file they finally stand for, which may
// not exist yet; the folders on the way are the kernel's to follow. 0 or the errno.
int FindTarget(std::string& path, struct stat& info, bool& exists) {
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &info) != 0) {
            exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        exists = true;
        if (!S_ISLNK(info.st_mode)) return 0;
        if (links == kMaxLinks) return ELOOP;
        char text[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), text, sizeof text);
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) == sizeof text) return ENAMETOOLONG;
        // A relative link is read from the folder that holds it.
        std::filesystem::path next(std::string(text, static_cast<std::size_t>(length)));
        path = (std::filesystem::path(path).parent_path() / next).string();
    }
}

// Once the rename is done the new file is in place; this only makes the rename itself survive a
// power cut, so a failure here is not the caller's failure.
void SyncFolderOf(const std::string& path) {
    if (Inject(FileStep::SyncFolder, path) != 0) return;
    std::string folder = std::filesystem::path(path).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts from in the place of to: 0 or the errno.
int RenameOver(const std::string& from, const std::string& to) {
    if (int error = Inject(FileStep::Rename, to)) return error;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
}

// The whole file, for the lock a save holds on its replacement and for asking about it.
struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

}  // namespace

bool ReplacementFile::Close() {
    const bool closed = stream ? std::fclose(stream) == 0 : fd < 0 || ::close(fd) == 0;
    stream = nullptr;
    fd = -1;
    return closed;
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Fail(int error) {
    error_ = error;
    if (FileReplacementBatch* batch = FileReplacementBatch::Current()) batch->NoteError(error);
    return false;
}

void FileReplacement::NoteWriteError(int error) { Fail(error != 0 ? error : EIO); }

bool FileReplacement::Open(const std::string& path) {
    Abandon();
    error_ = 0;
    std::string target = path;
    struct stat info {};
    bool exists = false;
    if (int error = FindTarget(target, info, exists)) return Fail(error);
    // Neither opened nor renamed over: a device or a pipe would take the bytes away instead of
    // keeping them, and renaming would put a plain file in its place.
    if (const int error = exists ? NotRegularFileError(info.st_mode) : 0) return Fail(error);
    if (exists && ::access(target.c_str(), W_OK) != 0) return Fail(errno);

    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(besideCounter++) + ".tmp";
        if (int error = Inject(FileStep::Create, name)) return Fail(error);
        // Created as any new file is (the umask applies), then given the target's bits.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Fail(errno);
        }
        // Held until the file is in place or removed, and dropped by the kernel when the
        // process ends, however it ends: by it others tell a write under way from one that
        // stopped. It belongs to the open file, not to the process: no process number stands
        // for it, and closing another descriptor of the file does not drop it. Where the file
        // system keeps no locks the write goes on without.
        struct flock lock = WholeFile(F_WRLCK);
        ::fcntl(fd, F_OFD_SETLK, &lock);
        // Best effort: file systems without Unix permissions (FAT on a memory stick) refuse it,
        // and the drawing must still be saved there.
        if (exists) ::fchmod(fd, info.st_mode & 07777);
        file_.fd = fd;
        target_ = std::move(target);
        beside_ = std::move(name);
        return true;
    }
    return Fail(EEXIST);
}

std::FILE* FileReplacement::Stream() {
    if (!IsOpen()) {
        Fail(EBADF);
        return nullptr;
    }
    if (!file_.stream) {
        file_.stream = ::fdopen(file_.fd, "w");
        if (!file_.stream) Fail(errno);
    }
    return file_.stream;
}

bool FileReplacement::Commit() {
    if (!IsOpen()) return Fail(EBADF);
    int error = 0;
    if (file_.stream) {
        error = Inject(FileStep::Write, beside_);
        if (!error && std::fflush(file_.stream) != 0) error = LastError();
    }
    if (!error) {
        error = Inject(FileStep::Sync, beside_);
        if (!error && ::fsync(file_.fd) != 0) error = LastError();
    }
    if (error) {
        Abandon();
        return Fail(error);
    }
    // The file stays open, and so locked, until it has taken the target's name: the batch
    // closes it once it renamed it.
    if (FileReplacementBatch* batch = FileReplacementBatch::Current()) {
        batch->Add(std::move(beside_), std::move(target_), std::move(file_));
        beside_.clear();
        target_.clear();
        return true;
    }
    error = RenameOver(beside_, target_);
    if (error)
        ::unlink(beside_.c_str());
    else
        SyncFolderOf(target_);
    // Everything reached the disk already: closing can lose nothing.
    file_.Close();
    beside_.clear();
    target_.clear();
    return error ? Fail(error) : true;
}

void FileReplacement::Abandon() {
    if (!IsOpen()) return;
    // Removed before its lock goes, so that no one finds it unlocked in between.
    if (!beside_.empty()) ::unlink(beside_.c_str());
    file_.Close();
    beside_.clear();
    target_.clear();
}

FileReplacementBatch::FileReplacementBatch() { currentBatch = this; }

FileReplacementBatch::~FileReplacementBatch() {
    if (open_)
        for (const Ready& ready : ready_) ::unlink(ready.replacement.c_str());
    ready_.clear();  // closing the files releases their locks
    if (currentBatch == this) currentBatch = nullptr;
}

FileReplacementBatch* FileReplacementBatch::Current() { return currentBatch; }

void FileReplacementBatch::Add(std::string&& replacement, std::string&& target,
                               ReplacementFile&& file) {
    // The room is made before anything is moved into it.
    ready_.emplace_back(std::move(replacement), std::move(target), std::move(file));
}

bool FileReplacementBatch::Commit() {
    if (currentBatch == this) currentBatch = nullptr;
    open_ = false;
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        if (int error = RenameOver(ready_[i].replacement, ready_[i].target)) {
            NoteError(error);
            // Nothing in place yet: the set is as it was. Otherwise what is left completes it,
            // and its lock goes with the files' closing: whoever finds it may complete it.
            if (i == 0)
                for (const Ready& ready : ready_) ::unlink(ready.replacement.c_str());
            ready_.clear();
            return false;
        }
        SyncFolderOf(ready_[i].target);
        ready_[i].file.Close();
    }
    ready_.clear();
    return true;
}

void SetFileFaultHook(FileFaultHook hook) { FaultHook() = std::move(hook); }

std::string ReplacementTarget(const std::string& path) {
    std::string target = path;
    struct stat info {};
    bool exists = false;
    return FindTarget(target, info, exists) == 0 ? target : path;
}

bool IsReplacementOf(std::string_view name, std::string_view target) {
    if (target.empty() || name.size() <= target.size() || name.substr(0, target.size()) != target)
        return false;
    std::string_view rest = name.substr(target.size());
    // Each suffix is ".<digits>-<digits>.tmp".
    auto digits = [&rest]() {
        std::size_t n = 0;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
        std::string_view run = rest.substr(0, n);
        rest.remove_prefix(n);
        return run;
    };
    while (!rest.empty()) {
        if (rest[0] != '.') return false;
        rest.remove_prefix(1);
        if (digits().empty() || rest.empty() || rest[0] != '-') return false;
        rest.remove_prefix(1);
        if (digits().empty() || rest.substr(0, 4) != ".tmp") return false;
        rest.remove_prefix(4);
    }
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, int* error) {
    FileReplacement file;
    int failure = 0;
    if (!file.Open(path))
        failure = file.Error();
    else if ((failure = Inject(FileStep::Write, path)) != 0 ||
             (failure = WriteAll(file.Descriptor(), bytes)) != 0)
        file.Abandon();
    else if (!file.Commit())
        failure = file.Error();
    if (error) *error = failure;
    return failure == 0;
}

std::vector<std::string> ReplacementsBeside(const std::string& path) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    const fs::path target(ReplacementTarget(path));
    const std::string name = target.filename().string();
    std::error_code error;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A replacement is a plain file made afresh: a link, pipe or device of its name is none,
    // and is neither opened nor removed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (IsReplacementOf(it->path().filename().string(), name) &&
            it->symlink_status(kind).type() == fs::file_type::regular)
            found.push_back(it->path().string());
    }
    return found;
}

bool IsReplacementHeld(const std::string& replacement) {
    // The name may have been given to a link or a device since it was listed: neither is
    // followed or looked into, and both are left alone.
    const int fd = OpenRegularFile(replacement, O_RDONLY | O_NOFOLLOW);
    // A file this user may not read is another's, who alone knows what it is.
    if (fd < 0) return errno != ENOENT;
    // Only asks: taking no lock, this process releases nothing when it closes the file.
    struct flock lock = WholeFile(F_RDLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

std::vector<std::string> StoppedReplacements(const std::string& path) {
    std::vector<std::string> found = ReplacementsBeside(path);
    std::erase_if(found, IsReplacementHeld);
    return found;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return LastError();
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace kiv::platform
