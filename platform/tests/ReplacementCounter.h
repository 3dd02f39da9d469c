#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// Counts the replacements of a file, seen as renames over it that its folder reports. Events
// are queued when the rename happens, so Count is exact right after the writes it counts.
class ReplacementCounter {
public:
    explicit ReplacementCounter(const std::filesystem::path& file)
        : name_(file.filename().string()), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Moves from are watched too only to part the moves to: the system merges an event
        // with the one queued before it when both are alike.
        if (fd_ >= 0 && ::inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;
    ~ReplacementCounter() {
        if (fd_ >= 0) ::close(fd_);
    }

    // False where the system gives no file events (no inotify, or its limits reached).
    bool Watching() const { return fd_ >= 0; }

    // Replacements since construction.
    int Count() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while (fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name)
                    ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

private:
    std::string name_;
    int fd_;
    int count_ = 0;
};
