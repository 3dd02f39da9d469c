#pragma once

// Runs a piece of a test in a child process whose address space may grow only so far beyond
// what it has mapped when it starts, as on a machine with little memory. The sanitizers' shadow
// memory is terabytes of address space: under them such a test cannot run, and skips itself.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KIV_CAPPED_CHILD_UNSUPPORTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_CAPPED_CHILD_UNSUPPORTED 1
#endif
#endif

#ifdef KIV_CAPPED_CHILD_UNSUPPORTED
#define KIV_SKIP_WITHOUT_CAPPED_CHILD() \
    GTEST_SKIP() << "an address-space limit leaves no room for the sanitizers' shadow memory"
#else
#define KIV_SKIP_WITHOUT_CAPPED_CHILD() static_cast<void>(0)
#endif

// The bytes the process has mapped now.
inline std::uint64_t KivMappedBytes() {
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Memory that is really taken: every page written, and the block kept in the eyes of the
// compiler, which may otherwise drop a block that is written and never read.
inline std::unique_ptr<char[]> KivTakeMemory(std::uint64_t bytes) {
    std::unique_ptr<char[]> block(new char[bytes]);
    std::memset(block.get(), 1, bytes);
    asm volatile("" : : "r"(block.get()) : "memory");
    return block;
}

// Every block the heap still gives, from a megabyte down to the smallest, held until it goes: while
// it lives, no allocation of any size succeeds. The blocks are linked through themselves, so
// that holding them takes nothing more.
class KivAllTheMemory {
public:
    KivAllTheMemory() {
        for (std::size_t size = std::size_t{1} << 20; size >= sizeof(void*); size /= 2)
            while (void* block = ::operator new(size, std::nothrow)) {
                *static_cast<void**>(block) = taken_;
                taken_ = block;
            }
    }
    ~KivAllTheMemory() {
        while (taken_ != nullptr) {
            void* next = *static_cast<void**>(taken_);
            ::operator delete(taken_);
            taken_ = next;
        }
    }
    KivAllTheMemory(const KivAllTheMemory&) = delete;
    KivAllTheMemory& operator=(const KivAllTheMemory&) = delete;

private:
    void* taken_ = nullptr;
};

// What the child said: "" when body returned "" and the child ended well, else what went
// wrong (body's own words, or how the child ended).
template <class Body>
std::string KivRunCapped(std::uint64_t room, Body&& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return "no child";
    if (child == 0) {
        close(pipeEnds[0]);
        const rlimit cap{KivMappedBytes() + room, KivMappedBytes() + room};
        std::string said = setrlimit(RLIMIT_AS, &cap) == 0 ? body() : "no limit";
        if (said.empty()) said = "ok";
        if (write(pipeEnds[1], said.data(), said.size()) < 0) _exit(2);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return "the child ended by signal " + std::to_string(signal) + " after: " + said;
    }
    return said == "ok" ? "" : said;
}
