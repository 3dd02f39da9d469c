#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// A FIFO made at path for a test of code that must never wait on one. Should the code open it
// to read all the same, which waits for a writer, the watchdog comes as that writer after a
// while, each time anew, and leaves at once: the code reads the end of the file, and the test
// fails on Waits() instead of hanging.
class KivFifoWatchdog {
public:
    explicit KivFifoWatchdog(std::string path,
                             std::chrono::milliseconds patience = std::chrono::seconds(5))
        : path_(std::move(path)), made_(::mkfifo(path_.c_str(), 0600) == 0),
          thread_([this, patience] { Watch(patience); }) {}
    KivFifoWatchdog(const KivFifoWatchdog&) = delete;
    KivFifoWatchdog& operator=(const KivFifoWatchdog&) = delete;
    ~KivFifoWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    bool Made() const { return made_; }
    // How many times the watchdog had to come as the partner the code waited for.
    int Waits() const { return waits_; }

private:
    void Watch(std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, patience, [this] { return stop_; })) {
            // Opening to write without waiting succeeds only while a reader is there.
            if (const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) {
                ::close(writer);
                ++waits_;
            }
        }
    }

    std::string path_;
    bool made_;
    std::atomic<int> waits_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};
