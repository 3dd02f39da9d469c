#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// How many more bytes the process may take before an allocation fails or the machine starts
// taking memory from elsewhere: the least of the physical memory the system has available, what
// the address-space and data limits of the process leave beside what it has mapped already, and
// what the memory limit of its control group leaves (of every group on its path, version 2, or
// its memory group, version 1). UINT64_MAX when nothing is known. Reads a few small files of
// /proc and /sys: some tens of microseconds.
KIV_PLATFORM_API std::uint64_t MemoryRoom();

// Asked by a reader of outside files before each element it makes, so that no file, however
// dense, makes more than the process can hold and still go on: after the reading, the drawing
// must still be shown, undone and saved. The room is looked at every kEvery elements.
class KIV_PLATFORM_API MemoryWatch {
public:
    static constexpr std::size_t kEvery = 4096;
    // What the program keeps free beside what it made: the picture of a window (1920 x 1080 at
    // 4 bytes, 8 MB, and its back buffer as much), what the toolkit takes as it paints and as the
    // message box opens, and kEvery elements of the dearest kind (an ellipse, up to 6 KB, 24 MB)
    // made between two looks.
    static constexpr std::uint64_t kReserve = std::uint64_t{96} << 20;
    // What going on costs for each element made, beyond the element itself (277 B for a mix of
    // lines, circles and arcs), measured in an optimised build over a million of them
    // (bench/KivGoOnBench.cpp): a repaint of the whole drawing 0 B, the undo of the step 0 B,
    // its redo 32 B, a save of the drawing 43 B. Twice that, for the undo list of the next
    // command and the indexes a save builds of a larger drawing.
    static constexpr std::uint64_t kPerElement = 160;

    // True while the process has room for more: the reserve and what the elements made so far
    // will cost to show, undo and save. Once false, it stays so.
    bool Affords(std::size_t made);
    bool RanShort() const { return short_; }

private:
    std::size_t calls_ = 0;
    bool short_ = false;
};

// Hands back at once what the program let go of and has not deleted yet (drawings closed, undone
// work dropped, deleted while the program is idle). A MemoryWatch that finds the room short calls
// it, gives what the C library's heap holds free back to the system, and looks again before it
// says no. Null: none.
KIV_PLATFORM_API void SetMemoryReleaser(void (*release)());

// An allocation that failed where the failure could not be passed on (in a function of the
// plug-in interface, whose callers expect a null result) is noted here, so that whoever called
// into the plug-in can withdraw what it did and tell the user that memory ran out.
KIV_PLATFORM_API void NoteMemoryRanOut();
// Whether one was noted since the last call; the note is taken away.
KIV_PLATFORM_API bool TakeMemoryRanOut();
// Whether one was noted, the note left for the caller of the plug-in.
KIV_PLATFORM_API bool MemoryRanOut();

}  // namespace kiv::platform
