#include "platform/MemoryRoom.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace kiv::platform {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

// A small file of /proc or /sys, whole; empty when it cannot be read.
std::string Slurp(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "re")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (1u << 16))
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// The number at the start of text (after blanks); kUnknown for none, and for "max".
std::uint64_t Number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end != text.data() ? value : kUnknown;
}

std::uint64_t Less(std::uint64_t limit, std::uint64_t used) {
    if (limit == kUnknown) return kUnknown;
    return limit > used ? limit - used : 0;
}

// MemAvailable of /proc/meminfo: what the system can give without swapping.
std::uint64_t PhysicalRoom() {
    const std::string info = Slurp("/proc/meminfo");
    const std::size_t at = info.find("MemAvailable:");
    if (at != std::string::npos) {
        const std::uint64_t kb = Number(std::string_view(info).substr(at + 13));
        if (kb != kUnknown) return kb * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * size : kUnknown;
}

// What a limit of the process leaves beside what it counts already.
std::uint64_t LimitRoom(int resource, std::uint64_t used) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnknown;
    return Less(limit.rlim_cur, used);
}

// The group's own limit and those of every group above it, version 2; or the memory group of
// version 1.
std::uint64_t GroupRoom() {
    const std::string groups = Slurp("/proc/self/cgroup");
    std::uint64_t room = kUnknown;
    std::size_t start = 0;
    while (start < groups.size()) {
        std::size_t end = groups.find('\n', start);
        if (end == std::string::npos) end = groups.size();
        const std::string_view line = std::string_view(groups).substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        std::string path(line.substr(second + 1));
        if (path.find("..") != std::string::npos) continue;
        if (line.substr(0, first) == "0" && controllers.empty()) {
            for (;;) {
                const std::string folder = "/sys/fs/cgroup" + (path == "/" ? "" : path);
                room = std::min(room, Less(Number(Slurp(folder + "/memory.max")),
                                           Number(Slurp(folder + "/memory.current"))));
                if (path.empty() || path == "/") break;
                path.resize(path.rfind('/'));
            }
        } else if (controllers.find("memory") != std::string_view::npos) {
            const std::string folder = "/sys/fs/cgroup/memory" + (path == "/" ? "" : path);
            const std::uint64_t limit = Number(Slurp(folder + "/memory.limit_in_bytes"));
            // Version 1 says "no limit" with a number near the largest a page count allows.
            if (limit < (std::uint64_t{1} << 60))
                room = std::min(
                    room, Less(limit, Number(Slurp(folder + "/memory.usage_in_bytes"))));
        }
    }
    return room;
}

std::atomic<bool> g_ranOut{false};
void (*g_releaser)() = nullptr;

}  // namespace

std::uint64_t MemoryRoom() {
    std::uint64_t room = PhysicalRoom();
    // statm: the pages mapped, resident, shared, text, libraries, data and stack.
    const std::string statm = Slurp("/proc/self/statm");
    const long page = sysconf(_SC_PAGESIZE);
    if (!statm.empty() && page > 0) {
        const std::uint64_t mapped = Number(statm);
        std::size_t field = 0, at = 0;
        while (field < 5 && (at = statm.find(' ', at)) != std::string::npos) ++field, ++at;
        const std::uint64_t data =
            field == 5 ? Number(std::string_view(statm).substr(at)) : kUnknown;
        if (mapped != kUnknown)
            room = std::min(room, LimitRoom(RLIMIT_AS, mapped * static_cast<std::uint64_t>(page)));
        if (data != kUnknown)
            room = std::min(room, LimitRoom(RLIMIT_DATA, data * static_cast<std::uint64_t>(page)));
    }
    return std::min(room, GroupRoom());
}

bool MemoryWatch::Affords(std::size_t made) {
    if (short_) return false;
    if (calls_++ % kEvery != 0) return true;
    std::uint64_t room = MemoryRoom();
    const std::uint64_t need = kReserve + static_cast<std::uint64_t>(made) * kPerElement;
    if (room < need) {
        // What the program let go of and has not deleted yet is room too, and so is what the C
        // library's heap holds freed: small blocks freed there stay mapped until given back.
        if (g_releaser != nullptr) g_releaser();
        malloc_trim(0);
        room = MemoryRoom();
    }
    short_ = room < need;
    return !short_;
}

void SetMemoryReleaser(void (*release)()) { g_releaser = release; }

void NoteMemoryRanOut() { g_ranOut.store(true); }

bool TakeMemoryRanOut() { return g_ranOut.exchange(false); }

bool MemoryRanOut() { return g_ranOut.load(); }

}  // namespace kiv::platform
