#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// The open file of a replacement, written through its stream once there is one. Closing it
// releases the file's lock; it is closed when destroyed.
struct KIV_PLATFORM_API ReplacementFile {
    ReplacementFile() = default;
    ReplacementFile(ReplacementFile&& other) noexcept
        : stream(std::exchange(other.stream, nullptr)), fd(std::exchange(other.fd, -1)) {}
    ReplacementFile& operator=(ReplacementFile&& other) noexcept {
        if (this != &other) {
            Close();
            stream = std::exchange(other.stream, nullptr);
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~ReplacementFile() { Close(); }
    // False when a buffered write fails; nothing open is no failure.
    bool Close();

    std::FILE* stream = nullptr;
    int fd = -1;
};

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
// - A target that is not a regular file is refused before anything is written: a folder with
//   EISDIR, a device, pipe or socket with kNotRegularFile (RegularFile.h), none of them opened.
// - The replacement is locked (an open-file lock, where the file system keeps locks) from its
//   making until it took the target's name or was removed: IsReplacementHeld tells a write under
//   way from one that stopped, whatever process numbers say.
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
    bool IsOpen() const { return file_.fd >= 0; }

    // The file being written, open for writing only; -1 when not open. Owned by this object.
    int Descriptor() const { return file_.fd; }
    // A buffered stream on Descriptor, made on the first call and owned by this object: neither
    // close it nor write through the descriptor beside it. nullptr, with Error set, when it
    // cannot be made or nothing is open.
    std::FILE* Stream();

    // Flushes, puts the file on the disk and renames it over the target; while a batch is open
    // it only makes the file ready and hands it to the batch, which renames it. False, with
    // Error set and the target as it was, when any step fails; the replacement is closed.
    bool Commit();
    // Closes and removes the replacement; the target stays as it was.
    void Abandon();
    // A write through Stream that failed with error: remembered as the replacement's failure
    // (and its batch's), so that whoever reports it can say why.
    void NoteWriteError(int error);

    // The errno of the last failure, 0 when none since Open.
    int Error() const { return error_; }

private:
    bool Fail(int error);

    ReplacementFile file_;
    std::string target_;  // the file replaced, links followed
    std::string beside_;  // the replacement
    int error_ = 0;
};

// Replacements that belong together and are put in place as one. While a batch is open on a
// thread, a FileReplacement committed on that thread is only made ready (written, flushed and on
// the disk, beside its target) and handed to the batch; the batch's Commit then renames each over
// its target in the order they were made ready, putting the folder on the disk after each, so
// that the later files never reach the disk before the earlier ones.
//
// A batch destroyed without Commit removes what it was handed: every target stays as it was.
// When a rename fails after an earlier one succeeded, the files not yet in place stay beside
// their targets, so that a reader finding the set half replaced can complete it. Batches do
// not nest.
class KIV_PLATFORM_API FileReplacementBatch {
public:
    FileReplacementBatch();
    FileReplacementBatch(const FileReplacementBatch&) = delete;
    FileReplacementBatch& operator=(const FileReplacementBatch&) = delete;
    ~FileReplacementBatch();

    // True when every file is in place. Closes the batch either way.
    bool Commit();
    // The errno of the first failure of a replacement of this batch (opening, writing, making
    // ready) or of Commit; 0 when none.
    int Error() const { return error_; }

    // The batch open on this thread; null when none.
    static FileReplacementBatch* Current();
    // A replacement made ready (written and synced at replacement) for target, still open so
    // that its lock holds: the batch closes it once it is in place or dropped. Nothing is taken
    // when Add throws: the caller still abandons its file.
    void Add(std::string&& replacement, std::string&& target, ReplacementFile&& file);
    void NoteError(int error) {
        if (error_ == 0) error_ = error;
    }

private:
    struct Ready {
        // A constructor of its own, so that emplace_back builds it in the room it has made:
        // aggregates take parentheses only from clang 16 on.
        Ready(std::string&& replacementPath, std::string&& targetPath, ReplacementFile&& open)
            : replacement(std::move(replacementPath)), target(std::move(targetPath)),
              file(std::move(open)) {}

        std::string replacement;
        std::string target;
        ReplacementFile file;
    };

    std::vector<Ready> ready_;
    int error_ = 0;
    bool open_ = true;
};

// The steps of putting a file in place, where a test may make one fail, or stop the program
// there as a crash would.
enum class FileStep {
    Create,      // the replacement is created beside the target
    Write,       // its last bytes are written
    Sync,        // it is put on the disk
    Rename,      // it takes the target's name
    SyncFolder,  // the folder, with the new name, is put on the disk
};
// Called before each step with the file it acts on (the replacement, or for Rename and
// SyncFolder the target): 0 goes on, an errno fails the step with it. Tests only; an empty
// function removes the hook.
using FileFaultHook = std::function<int(FileStep step, const std::string& path)>;
KIV_PLATFORM_API void SetFileFaultHook(FileFaultHook hook);

// Writes all the bytes to the open file, going on where the system stopped short or was
// interrupted: 0, or the errno.
KIV_PLATFORM_API int WriteAll(int fd, std::string_view bytes);
// The file a replacement of path (UTF-8) puts in place: path with the symbolic links of its last
// part followed, which may not exist yet; path itself when they cannot be followed.
KIV_PLATFORM_API std::string ReplacementTarget(const std::string& path);
// Is name (a file name, no folder) one of the replacements this program leaves beside target's
// file name (no folder) when it is stopped while writing? Such names are target's followed by
// one or more ".<process>-<number>.tmp". The process number tells nothing of the writer: a
// number is given again once its process ended, and after a restart.
KIV_PLATFORM_API bool IsReplacementOf(std::string_view name, std::string_view target);

// Every replacement beside path's target (UTF-8), whoever wrote it: the plain files of such
// names.
KIV_PLATFORM_API std::vector<std::string> ReplacementsBeside(const std::string& path);
// Is a write still making the replacement (UTF-8) ready or about to put it in place? Its lock
// says so, in this process or another, while the writer lives. A file this user may not read is
// taken as held. A lock taken on another computer is seen only where the shared file system
// passes locks on.
KIV_PLATFORM_API bool IsReplacementHeld(const std::string& replacement);
// The replacements beside path's target (UTF-8) that writes stopped or abandoned left behind:
// those no write holds.
KIV_PLATFORM_API std::vector<std::string> StoppedReplacements(const std::string& path);

// Replaces the file at path (UTF-8) with bytes as FileReplacement does (so while a batch is
// open, only when the batch commits). False, with the file as it was, when any step fails;
// error (optional) receives the errno.
KIV_PLATFORM_API bool ReplaceFile(const std::string& path, std::string_view bytes,
                                  int* error = nullptr);

}  // namespace kiv::platform
