#pragma once

#include <signal.h>
#include <sys/resource.h>

// Files may not grow past the cap while it stands: a write beyond fails with EFBIG instead of
// ending the process with the signal. It stands in for a full disk.
class KivFileSizeCap {
public:
    explicit KivFileSizeCap(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    KivFileSizeCap(const KivFileSizeCap&) = delete;
    KivFileSizeCap& operator=(const KivFileSizeCap&) = delete;
    ~KivFileSizeCap() { Lift(); }

    bool IsSet() const { return set_; }
    // Ends the cap before its scope does.
    void Lift() {
        if (set_) ::setrlimit(RLIMIT_FSIZE, &saved_);
        if (handler_ != SIG_ERR) ::signal(SIGXFSZ, handler_);
        set_ = false;
        handler_ = SIG_ERR;
    }

private:
    rlimit saved_{};
    sighandler_t handler_ = SIG_ERR;
    bool set_ = false;
};
