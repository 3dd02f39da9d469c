/*
 * Gives an archive its bytes from memory or from disk. The file stream has at most one file open:
 * OpenRead and OpenWrite first close what was open, reads go through in_, and writes go through
 * outStream_, a handle borrowed from out_. Written bytes take the place of the named file only
 * through Commit; Close, which the destructor also runs, abandons them. Failures stay in error_ as
 * an errno value, with EIO where errno tells nothing.
 */
#include "model/settings/KivByteStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

KivByteStream::~KivByteStream() = default;

KivMemoryStream::~KivMemoryStream() = default;

std::size_t KivMemoryStream::Read(void* buffer, std::size_t count) {
    // read_ never passes the size, so the subtraction cannot wrap: with 5 bytes held and 3 read,
    // asking for 10 gives 2.
    std::size_t n = std::min(count, bytes_.size() - read_);
    if (n > 0) std::memcpy(buffer, bytes_.data() + read_, n);
    read_ += n;
    return n;
}

bool KivMemoryStream::Write(const void* data, std::size_t count) {
    bytes_.append(static_cast<const char*>(data), count);
    return true;
}

KivFileStream::KivFileStream() = default;

KivFileStream::~KivFileStream() { Close(); }

void KivFileStream::Close() {
    if (in_) std::fclose(in_);
    in_ = nullptr;
    if (out_) out_->Abandon();
    outStream_ = nullptr;
}

bool KivFileStream::OpenRead(const std::string& path) {
    Close();
    error_ = 0;
    in_ = kiv::platform::OpenRegularStream(path);
    if (!in_) error_ = errno != 0 ? errno : EIO;
    return in_ != nullptr;
}

bool KivFileStream::OpenWrite(const std::string& path) {
    Close();
    error_ = 0;
    if (!out_) out_ = std::make_unique<kiv::platform::FileReplacement>();
    if (out_->Open(path)) outStream_ = out_->Stream();
    if (!outStream_) {
        error_ = out_->Error() != 0 ? out_->Error() : EIO;
        out_->Abandon();
    }
    return outStream_ != nullptr;
}

bool KivFileStream::Commit() {
    if (!outStream_) {
        error_ = EBADF;
        Close();
        return false;
    }
    // Cleared before the outcome is known, so a later Write or a second Commit fails with EBADF
    // either way.
    outStream_ = nullptr;
    if (out_->Commit()) return true;
    error_ = out_->Error();
    return false;
}

std::size_t KivFileStream::Read(void* buffer, std::size_t count) {
    if (!in_) return 0;
    std::size_t n = std::fread(buffer, 1, count, in_);
    if (n < count && std::ferror(in_)) error_ = errno != 0 ? errno : EIO;
    return n;
}

bool KivFileStream::Write(const void* data, std::size_t count) {
    if (!outStream_) {
        error_ = EBADF;
        return false;
    }
    if (std::fwrite(data, 1, count, outStream_) == count) return true;
    error_ = errno != 0 ? errno : EIO;
    // Commit does not look at error_, so out_ has to be told of the lost bytes itself.
    out_->NoteWriteError(error_);
    return false;
}

std::optional<std::uint64_t> KivFileStream::Left() const {
    if (!in_) return std::uint64_t{0};
    struct stat info {};
    if (::fstat(fileno(in_), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    long at = std::ftell(in_);
    if (at < 0) return std::nullopt;
    auto size = static_cast<std::uint64_t>(info.st_size);
    auto position = static_cast<std::uint64_t>(at);
    // A file cut shorter while it is open gives 0 instead of a wrapped, huge number.
    return size > position ? size - position : 0;
}

bool KivFileStream::Flush() {
    if (!outStream_) return true;
    if (std::fflush(outStream_) == 0) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
}
