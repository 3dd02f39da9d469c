#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/KivCoreApi.h"

class KivByteStream;

// A compound file (OLE2 structured storage): named streams of bytes in the root and in named
// storages below it, in the layout every reader of such files takes. Names are UTF-8 and at most
// 31 characters long. One level of storages is all the document needs.

// Builds a compound file in memory; the caller puts the finished bytes on disk, so that a file is
// only ever replaced by a complete one.
class KIV_CORE_API KivCompoundWriter {
public:
    KivCompoundWriter();
    KivCompoundWriter(const KivCompoundWriter&) = delete;
    KivCompoundWriter& operator=(const KivCompoundWriter&) = delete;
    ~KivCompoundWriter();

    // Starts the stream name in the root (storage empty) or in the named storage, which the first
    // stream that names it makes. Streams are written one after the other: the stream returned is
    // closed by the next CreateStream or by Finish and must not be used after that. Null, with
    // Error set, when the stream cannot be made (a name refused, the writer finished).
    KivByteStream* CreateStream(std::string_view storage, std::string_view name);
    // Closes every stream and storage and gives the bytes of the file; nullopt, with Error set,
    // when the file could not be completed.
    std::optional<std::string> Finish();

    // What went wrong last, for the log (UTF-8); empty when nothing did.
    const std::string& Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a compound file from disk.
class KIV_CORE_API KivCompoundReader {
public:
    KivCompoundReader();
    KivCompoundReader(const KivCompoundReader&) = delete;
    KivCompoundReader& operator=(const KivCompoundReader&) = delete;
    ~KivCompoundReader();

    // path: UTF-8. False, with Error set, when the file cannot be read or is no compound file.
    bool Open(const std::string& path);
    // The stream name of the root (storage empty) or of the named storage; null when there is no
    // such stream (or it is a storage). The stream reads the bytes as the file holds them and
    // must not outlive the reader.
    std::unique_ptr<KivByteStream> OpenStream(std::string_view storage, std::string_view name);
    // The size of the file opened, in bytes: no stream can rightly hold more, nor all of them
    // together. 0 when none is open.
    std::uint64_t FileSize() const;

    const std::string& Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
