#include "base/CKivFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/CKivFileException.h"
#include "base/CKivStream.h"
#include "base/KivTokenReader.h"
#include "platform/FilePath.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

namespace {

// Ctrl-Z ends a text file, as it always has for files made by DOS and Windows tools.
constexpr char kEndOfText = '\x1A';

// CR and LF are never the trail byte of a double-byte character, so a byte scan is safe here.
void AppendRecord(std::string& out, const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;  // CR LF is one
        if (c == '\r' || c == '\n')
            out += "\\n";
        else
            out += c;
    }
}

}  // namespace

// The open file and its state. A file created for writing is a replacement of the named file:
// `fp_` is then the replacement's stream, and Close commits it.
class CKivFile::TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() {
        if (std::uncaught_exceptions() > exceptionsAtOpen_)
            Abandon();
        else
            Close();
        free(buffer_);
    }

    bool IsOpen() const { return fp_ != nullptr; }
    bool Failed() const { return failed_; }
    int OsError() const { return osError_; }

    bool Open(const CKivStream& name, unsigned flags);
    bool Close();
    void Abandon();
    // 1 a line (with its line end), 0 the end of the file, -1 a failure. The line lies in the
    // file's buffer until the next read.
    int ReadLine(std::string_view& line);
    bool WriteLine(const std::string& line);
    std::uint64_t BytesRead() const { return read_; }
    std::uint64_t Size() const { return fp_ ? kiv::platform::FileSizeOrZero(::fileno(fp_)) : 0; }

private:
    enum class LastOp { None, Read, Write };

    bool OpenInPlace(int access, unsigned flags);
    bool OpenBeside();
    bool Attach(int fd, int access);
    int ReadStreamLine(std::string_view& line);
    int ReadBlockLine(std::string_view& line);
    bool FillBlock();
    bool Refuse(int error) {
        osError_ = error;
        return false;
    }
    // A stream open for update must be repositioned between a read and a write.
    void Turn(LastOp op) {
        if (last_ != LastOp::None && last_ != op) std::fseek(fp_, 0, SEEK_CUR);
        last_ = op;
    }

    std::FILE* fp_ = nullptr;
    std::string path_;  // UTF-8
    kiv::platform::FileReplacement replacement_;
    bool readable_ = false;
    bool writable_ = false;
    bool text_ = true;
    bool atEnd_ = false;
    bool failed_ = false;
    std::uint64_t read_ = 0;  // the bytes of the lines read, line ends included
    int osError_ = 0;
    LastOp last_ = LastOp::None;
    int exceptionsAtOpen_ = 0;
    char* buffer_ = nullptr;  // getline's, kept from line to line
    std::size_t capacity_ = 0;
    // A file open only for reading is read in large blocks straight from its descriptor, and its
    // lines are handed out where they lie in the block. [head_, tail_) is not yet handed out;
    // up to scanned_ it holds no line end.
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_ = 0;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    std::size_t scanned_ = 0;
    bool drained_ = false;  // the descriptor gave its last byte or failed
    bool readError_ = false;  // it failed: what was read before still comes out, then the failure
};

bool CKivFile::TextFile::Open(const CKivStream& name, unsigned flags) {
    Close();
    failed_ = false;
    atEnd_ = false;
    read_ = 0;
    osError_ = 0;
    last_ = LastOp::None;
    exceptionsAtOpen_ = std::uncaught_exceptions();
    text_ = (flags & kTypeBinary) == 0;
    head_ = tail_ = scanned_ = 0;
    drained_ = false;
    readError_ = false;

    std::optional<std::string> path = kiv::platform::FileSystemPath(name.Str());
    if (!path) return Refuse(EILSEQ);
    path_ = std::move(*path);

    int access = 0;
    switch (flags & 0x3) {
    case kModeRead:
        access = O_RDONLY;
        break;
    case kModeWrite:
        access = O_WRONLY;
        break;
    case kModeReadWrite:
        access = O_RDWR;
        break;
    default:
        return Refuse(EINVAL);
    }
    bool replace = access != O_RDONLY && (flags & kModeCreate) && !(flags & kModeNoTruncate);
    return replace ? OpenBeside() : OpenInPlace(access, flags);
}

bool CKivFile::TextFile::OpenInPlace(int access, unsigned flags) {
    int oflags = access;
    if (flags & kModeCreate) oflags |= O_CREAT;
    if (access != O_RDONLY && (flags & kModeCreate) && !(flags & kModeNoTruncate))
        oflags |= O_TRUNC;
    // A pipe or a device in the place of a file would wait for ever or never end.
    int fd = kiv::platform::OpenRegularFile(path_, oflags);
    if (fd < 0) return Refuse(errno);
    return Attach(fd, access);
}

bool CKivFile::TextFile::OpenBeside() {
    if (!replacement_.Open(path_)) return Refuse(replacement_.Error());
    fp_ = replacement_.Stream();
    if (!fp_) {
        int error = replacement_.Error();
        replacement_.Abandon();
        return Refuse(error);
    }
    readable_ = false;
    writable_ = true;
    return true;
}

bool CKivFile::TextFile::Attach(int fd, int access) {
    const char* mode = access == O_RDONLY ? "r" : access == O_WRONLY ? "w" : "r+";
    fp_ = ::fdopen(fd, mode);
    if (!fp_) {
        int error = errno;
        ::close(fd);
        return Refuse(error);
    }
    readable_ = access != O_WRONLY;
    writable_ = access != O_RDONLY;
    return true;
}

bool CKivFile::TextFile::Close() {
    if (!fp_) return !failed_;
    bool ok = !failed_;
    if (replacement_.IsOpen()) {
        // The stream is the replacement's; a write that failed never replaces the file.
        if (ok)
            ok = replacement_.Commit();
        else
            replacement_.Abandon();
    } else {
        ok = std::fclose(fp_) == 0 && ok;
    }
    fp_ = nullptr;
    if (!ok) failed_ = true;
    return ok;
}

void CKivFile::TextFile::Abandon() {
    if (!fp_) return;
    if (replacement_.IsOpen())
        replacement_.Abandon();
    else
        std::fclose(fp_);
    fp_ = nullptr;
}

int CKivFile::TextFile::ReadLine(std::string_view& line) {
    line = {};
    if (!fp_ || !readable_) failed_ = true;
    if (failed_) return -1;  // nothing is read past a failure
    if (atEnd_) return 0;
    // A file open for update shares its position between reads and writes: only the stream
    // keeps that right.
    int result = writable_ ? ReadStreamLine(line) : ReadBlockLine(line);
    if (result <= 0) return result;
    read_ += line.size();
    if (text_) {
        std::size_t stop = line.find(kEndOfText);
        if (stop != std::string_view::npos) {
            atEnd_ = true;
            if (stop == 0) {
                line = {};
                return 0;
            }
            line = line.substr(0, stop);
        }
    }
    return 1;
}

int CKivFile::TextFile::ReadStreamLine(std::string_view& line) {
    Turn(LastOp::Read);
    ssize_t n = ::getline(&buffer_, &capacity_, fp_);
    if (n < 0) {
        if (std::ferror(fp_) || !std::feof(fp_)) {
            failed_ = true;
            return -1;
        }
        atEnd_ = true;
        return 0;
    }
    line = std::string_view(buffer_, static_cast<std::size_t>(n));
    return 1;
}

// Lines end at LF, which is never the trail byte of a double-byte character; any other byte,
// NUL included, belongs to the line. The last line may lack its line end.
int CKivFile::TextFile::ReadBlockLine(std::string_view& line) {
    for (;;) {
        if (scanned_ < tail_) {
            const char* from = block_.get() + scanned_;
            const char* lf = static_cast<const char*>(std::memchr(from, '\n', tail_ - scanned_));
            if (lf != nullptr) {
                std::size_t next = static_cast<std::size_t>(lf - block_.get()) + 1;
                line = std::string_view(block_.get() + head_, next - head_);
                head_ = scanned_ = next;
                return 1;
            }
            scanned_ = tail_;
        }
        if (drained_) {
            if (head_ == tail_) {
                if (readError_) {
                    failed_ = true;
                    return -1;
                }
                atEnd_ = true;
                return 0;
            }
            line = std::string_view(block_.get() + head_, tail_ - head_);
            head_ = scanned_ = tail_;
            return 1;
        }
        if (!FillBlock()) {
            failed_ = true;
            return -1;
        }
    }
}

// Moves the unfinished line to the front of the block and reads behind it; a line longer than
// the block doubles the block.
bool CKivFile::TextFile::FillBlock() {
    constexpr std::size_t kBlockSize = 256 * 1024;
    if (head_ > 0) {
        std::memmove(block_.get(), block_.get() + head_, tail_ - head_);
        tail_ -= head_;
        scanned_ -= head_;
        head_ = 0;
    }
    if (tail_ == blockSize_) {
        std::size_t size = blockSize_ == 0 ? kBlockSize : blockSize_ * 2;
        if (size <= blockSize_) return false;
        auto larger = std::unique_ptr<char[]>(new (std::nothrow) char[size]);
        if (!larger) return false;
        if (tail_ > 0) std::memcpy(larger.get(), block_.get(), tail_);
        block_ = std::move(larger);
        blockSize_ = size;
    }
    ssize_t n;
    do {
        n = ::read(::fileno(fp_), block_.get() + tail_, blockSize_ - tail_);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        tail_ += static_cast<std::size_t>(n);
    } else {
        drained_ = true;
        readError_ = n < 0;
    }
    return true;
}

bool CKivFile::TextFile::WriteLine(const std::string& line) {
    if (!fp_ || !writable_) failed_ = true;
    if (failed_) return false;  // the file is damaged already; the caller abandons it
    Turn(LastOp::Write);
    std::string record;
    record.reserve(line.size() + 2);
    AppendRecord(record, line);
    record += text_ ? "\r\n" : "\n";
    if (std::fwrite(record.data(), 1, record.size(), fp_) != record.size() || std::ferror(fp_)) {
        failed_ = true;
        osError_ = errno != 0 ? errno : EIO;
        // Whoever reports the failed replacement (a full disk, say) learns why.
        if (replacement_.IsOpen()) replacement_.NoteWriteError(osError_);
    }
    return !failed_;
}

CKivFile::CKivFile() : file_(std::make_unique<TextFile>()) {}

CKivFile::CKivFile(const CKivStream& name, unsigned flags) : CKivFile() {
    if (!file_->Open(name, flags)) {
        int error = file_->OsError();
        throw CKivFileException(name, CKivFileException::CauseOf(error), error);
    }
}

CKivFile::~CKivFile() = default;

int CKivFile::Open(const CKivStream& name, unsigned flags) {
    return file_->Open(name, flags);
}

int CKivFile::Close() {
    return file_->Close();
}

int CKivFile::PutString(const CKivStream& line) {
    return file_->WriteLine(line.Str());
}

int CKivFile::GetString(CKivStream& line) {
    std::string_view text;
    int result = GetLine(text);
    line.Assign(text);
    return result;
}

int CKivFile::GetLine(std::string_view& line) {
    int result = file_->ReadLine(line);
    line = kiv::TrimSeparators(line);
    return result > 0;
}

std::uint64_t CKivFile::BytesRead() const { return file_->BytesRead(); }

std::uint64_t CKivFile::Size() const { return file_->Size(); }

int CKivFile::HasError() const {
    return file_->Failed();
}

int CKivFile::IsOpen() const {
    return file_->IsOpen();
}
