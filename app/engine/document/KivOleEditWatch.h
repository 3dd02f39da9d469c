#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/engine/KivCoreApi.h"

class CKivDoc;

// The copies of embedded items that the desktop's programs have open for editing. Each copy is
// watched for as long as its drawing is open: when its program saves it, the item takes the new
// bytes, the drawing is marked modified and the item's frame is drawn again. The program polls;
// a watched copy costs one stat per poll.
class KIV_CORE_API KivOleEditWatch {
public:
    // The watch of the running program.
    static KivOleEditWatch& Get();

    // Watches path (UTF-8), the copy just written of the item with itemId of document. A copy
    // already watched is watched afresh from its current state.
    void Watch(CKivDoc& document, std::uint32_t itemId, std::string path);
    // Takes back every copy saved since it was last seen; open are the drawings still open (a
    // copy of a closed drawing, or of an item that is gone, is no longer watched). Returns how
    // many items took new bytes.
    int Poll(const std::vector<CKivDoc*>& open);
    bool IsEmpty() const { return copies_.empty(); }
    // Drops every watch and removes the copies with every folder made for them (the program
    // ends, or a test starts afresh). A program that still has a copy open keeps its own handle
    // of it. Folders left by a run that crashed stay: nothing tells a folder of a program gone
    // from one of a program still running, so no folder but this program's own is removed.
    void Clear();
    // The folder the copies are written in (UTF-8): made for this program on first use, the
    // user's alone (no one else may read the drawing's objects or slip another file in for one);
    // empty when no such folder can be had, with the errno of the failure in error.
    const std::string& CopyFolder(int& error);

    // What a copy looked like when it was last seen: its time, size and file.
    struct Seen {
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        std::int64_t size = 0;
        std::uint64_t file = 0;
        friend bool operator==(const Seen&, const Seen&) = default;
    };

private:
    struct Copy {
        CKivDoc* document;
        std::uint32_t itemId;
        std::string path;
        Seen seen;
    };
    std::vector<Copy> copies_;
    std::string folder_;
    // Every folder made, the one in use last: a folder given up (opened to others) still holds
    // copies until the end.
    std::vector<std::string> made_;
};
