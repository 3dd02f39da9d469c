#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "model/KivObjApi.h"

namespace kiv::platform {
class FileReplacement;
}

// Where the bytes of an archive come from or go to. The archive reads and writes through this
// and knows nothing of files; the document hands it a file, a part of a compound file or, in
// tests, a buffer.
class KIV_OBJ_API KivByteStream {
public:
    KivByteStream() = default;
    KivByteStream(const KivByteStream&) = delete;
    KivByteStream& operator=(const KivByteStream&) = delete;
    virtual ~KivByteStream();

    // Up to count bytes into buffer; fewer only at the end of the stream or on a read failure.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // false when not every byte could be written.
    virtual bool Write(const void* data, std::size_t count) = 0;
    // The bytes still to be read when the stream can tell; nullopt when it cannot (a pipe).
    // Readers use it to refuse lengths the stream cannot hold before they allocate.
    virtual std::optional<std::uint64_t> Left() const = 0;
    // Passes buffered bytes on; false when that fails.
    virtual bool Flush() { return true; }
};

// Bytes held in memory: writes append, reads start at the front.
class KIV_OBJ_API KivMemoryStream final : public KivByteStream {
public:
    KivMemoryStream() = default;
    explicit KivMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    ~KivMemoryStream() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    bool Write(const void* data, std::size_t count) override;
    std::optional<std::uint64_t> Left() const override { return bytes_.size() - read_; }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::size_t read_ = 0;
};

// A file on disk, opened either to read or to write. Writing goes to a replacement beside the
// file, which Commit puts in its place once every byte reached the disk: a store that fails or
// is abandoned (the stream destroyed without Commit) leaves the previous file as it was.
class KIV_OBJ_API KivFileStream final : public KivByteStream {
public:
    KivFileStream();
    ~KivFileStream() override;

    // path: UTF-8, as the file system takes it. false, with Error set, when it cannot be opened;
    // a file still open is closed (a write abandoned) first.
    bool OpenRead(const std::string& path);
    bool OpenWrite(const std::string& path);
    // Puts the written file in place of the previous one. false, with Error set and the
    // previous file as it was, when that fails; the stream is closed either way.
    bool Commit();
    // Closes a file being read; abandons a write that was not committed.
    void Close();

    std::size_t Read(void* buffer, std::size_t count) override;
    bool Write(const void* data, std::size_t count) override;
    // Known for a regular file opened to read; nullopt otherwise.
    std::optional<std::uint64_t> Left() const override;
    bool Flush() override;

    // The errno of the last failure; 0 when none since the file was opened.
    int Error() const { return error_; }

private:
    std::FILE* in_ = nullptr;
    std::unique_ptr<kiv::platform::FileReplacement> out_;
    std::FILE* outStream_ = nullptr;  // owned by out_
    int error_ = 0;
};
