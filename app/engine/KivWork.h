#pragma once

#include <chrono>
#include <cstdint>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// What long work needs of the windows: the busy pointer and a line in the status bar. Work runs
// on the one thread of the windows, so whatever is shown must be painted at once, before the work
// goes on, and without the event loop: that would run timers and posted commands in the middle
// of the work. The program's GUI layer implements it; tests record the calls.
class KIV_CORE_API KivWorkHost {
public:
    virtual ~KivWorkHost();
    // Work starts: the busy pointer at once, and the windows repainted where a dialog that led
    // to the work covered them. Calls nest: each has its EndWork.
    virtual void BeginWork() = 0;
    // How far the work has come (CP932), in the status bar, painted now.
    virtual void ShowWork(const CKivStream& text) = 0;
    // The work is over: the pointer as before, and when shown, the status bar's own message
    // back and what the work left to paint painted, so that what follows shows whole.
    virtual void EndWork(bool shown) = 0;
};

// One piece of long work as the user sees it: the busy pointer from its first kStride units to
// its end, and once it has run half a second, the status-bar text with the share done, updated a
// few times a second. Advance is called for every unit of work (a record, an element): it looks
// at the clock only every kStride calls, so that telling costs the work next to nothing, and
// work too small to notice never touches the windows.
class KIV_CORE_API KivWork {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kStride = 256;
    static constexpr Clock::duration kQuiet = std::chrono::milliseconds(500);
    static constexpr Clock::duration kInterval = std::chrono::milliseconds(250);

    // Without a host nothing is shown. textId: the status-bar text (a string resource), "%1" the
    // file (only its name is shown), "%2" the share done in per cent.
    KivWork(KivWorkHost* host, unsigned textId, const CKivStream& file = CKivStream(),
            Clock::time_point (*now)() = &Clock::now);
    ~KivWork();
    KivWork(const KivWork&) = delete;
    KivWork& operator=(const KivWork&) = delete;

    // done of total units (total 0: nothing to tell yet).
    void Advance(std::uint64_t done, std::uint64_t total) {
        if (host_ == nullptr || --countdown_ > 0) return;
        countdown_ = kStride;
        Look(done, total);
    }
    // Whether the status bar has shown this work.
    bool Shown() const { return shown_; }

private:
    void Look(std::uint64_t done, std::uint64_t total);

    KivWorkHost* host_;
    CKivStream text_;  // the resource text with the file put in
    Clock::time_point (*now_)();
    Clock::time_point next_;  // when the status bar is next told
    int countdown_ = kStride;
    int percent_ = -1;  // last shown
    bool begun_ = false;  // the host's BeginWork was called
    bool shown_ = false;
};
