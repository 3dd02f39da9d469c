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
// only ever replaced by a complete one. Its tables come before the streams, and the streams lie
// in the order they were made: a file cut short still gives every stream that lies before the
// cut.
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

// What keeps a compound file, or a part of it, from being read.
enum class KivCompoundDamage {
    None,
    Empty,        // the file has no bytes at all
    NotCompound,  // the file does not start as a compound file does
    CutShort,     // sectors the file names lie past its end
    SizePastEnd,  // a stream declares more bytes than its sectors, or the file, hold
    Loop,         // a chain of sectors comes back to a sector it passed
    Broken,       // the file's own tables do not hold together
    // A stream declares fewer bytes than its chain of sectors holds, by a sector or more: the
    // size or the chain is wrong, and which one cannot be told.
    SizeShortOfChain,
    // Two entries of one storage bear the same name: which of them was meant cannot be told.
    NameTwice,
};

// Reads a compound file from disk, as much of it as can be read: a file cut short or damaged
// still gives every stream whose sectors are all there. Takes sectors of 512 bytes (version 3)
// and of 4096 bytes (version 4). Nothing is made for a size or count the file states beyond what
// its bytes can hold.
class KIV_CORE_API KivCompoundReader {
public:
    KivCompoundReader();
    KivCompoundReader(const KivCompoundReader&) = delete;
    KivCompoundReader& operator=(const KivCompoundReader&) = delete;
    ~KivCompoundReader();

    // path: UTF-8. False, with Error set, when the file cannot be read (OpenErrno says why) or
    // is no compound file (Damage says Empty or NotCompound). A compound file that is damaged
    // opens, with Damage set, and gives what can still be read.
    bool Open(const std::string& path);
    // The stream name of the root (storage empty) or of the named storage; null when there is no
    // such stream (or it is a storage), or when its bytes cannot all be read or cannot be told
    // from others: a size that does not account for the stream's chain, a storage or stream
    // whose name its parent holds twice (Damage then says why, unless something else was found
    // first). The stream reads the bytes as the file holds them and must not outlive the reader.
    std::unique_ptr<KivByteStream> OpenStream(std::string_view storage, std::string_view name);
    // The size of the file opened, in bytes: no stream can rightly hold more, nor all of them
    // together. 0 when none is open.
    std::uint64_t FileSize() const;
    // The most bytes all the streams can hold together: what the sectors of their chains hold,
    // each sector counted once, never more than FileSize. Free sectors, and sectors of a hole
    // that the table covers but no stream passes through, hold none. 0 when none is open.
    std::uint64_t HeldBytes() const;

    // The first damage found, by Open or by a stream opened since; None for a sound file.
    KivCompoundDamage Damage() const;
    // Why the last OpenStream gave no stream although the file names it; None when it gave one,
    // or when the file names no such stream.
    KivCompoundDamage StreamDamage() const;
    // The errno of a file that could not be opened or read; 0 otherwise.
    int OpenErrno() const;
    const std::string& Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
