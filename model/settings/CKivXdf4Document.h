#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "model/elements/KivGroupDepthLimit.h"

#include "model/KivObjApi.h"

class CKivConfig;
class CKivFile;
class CKivInst;
class CKivObject;
class CKivStream;

// Writes a drawing to, or reads one from, an XDF 4.00 file: the first line, the nine settings
// sections, the element list and the closing lines. Each section and element reads and writes
// its own lines; this class frames them and decides what a line of the file means.
//
// One object serves one call of CKivConfig::LoadXdf4 or SaveXdf4 and owns nothing.
//
// Reading survives any file: a line that means nothing is skipped, a record that cannot be read
// is dropped and counted, and nothing read from the file is used as a pointer, an unchecked
// count or an allocation size. Writing replaces the named file only when every line of it was
// written.
class KIV_OBJ_API CKivXdf4Document {
public:
    static constexpr int kRead = 0;
    static constexpr int kWrite = 1;

    // Groups may hold groups, but no deeper than this: each level costs a stack frame in every
    // operation a group passes on to its members, and a file could otherwise nest them until
    // the stack runs out. Drawings nest a handful of levels.
    static constexpr int kMaxGroupDepth = KivGroupDepthLimit::kMaxDepth;

    // Neither is owned; inst is handed to every element read.
    CKivXdf4Document(CKivInst* inst, CKivConfig* config);
    CKivXdf4Document(const CKivXdf4Document&) = delete;
    CKivXdf4Document& operator=(const CKivXdf4Document&) = delete;

    // Opens the file (path CP932) and runs Header, then Sections, in the mode: 1 when both
    // succeed and, when writing, the file took the place of the named one; else 0. A file that
    // cannot be opened throws CKivFileException and changes nothing. A write that fails leaves
    // the named file as it was.
    int Run(const CKivStream& path, int mode);
    // Told after each element read or written how far the work has come: done of total, the
    // file's bytes when reading, the drawing's records when writing. Whoever shows it decides
    // how seldom to look; without one nothing is told.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    void SetProgress(Progress progress) { progress_ = std::move(progress); }
    // Writes the first line, or reads it and checks it.
    int Header(CKivFile& file, int mode);
    // Writes everything after the first line, or reads the file to "[END]" or its end.
    int Sections(CKivFile& file, int mode);
    // Writes the live elements and "END", or reads element records to "END" (which closes an
    // undo step) or the end of the file.
    int Elements(CKivFile& file, int mode);
    // The elements read when reading stopped because the process was running short of memory
    // (what was read stays, its step closed, and the result is 0); 0 when it did not.
    std::size_t StoppedShort() const { return stoppedShort_; }
    // The element records of the last reading that could not be read and were dropped: a record
    // that failed, a group refused, or lines in an element list that begin no record (a damaged
    // keyword and the lines of its record count once). A save would lose them.
    std::size_t Unread() const { return unread_; }

private:
    int WriteSections(CKivFile& file);
    int ReadSections(CKivFile& file);
    int WriteElements(CKivFile& file);
    int ReadElements(CKivFile& file);

    CKivInst* inst_;
    CKivConfig* config_;
    // The nesting depth of each group met while reading (1: it holds no group).
    KivGroupDepthLimit groupDepths_;
    std::size_t stoppedShort_ = 0;
    std::size_t unread_ = 0;
    Progress progress_;
    std::uint64_t size_ = 0;  // of the file read, bytes
};
