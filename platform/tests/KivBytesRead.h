#pragma once

#include <fstream>
#include <string>

// The bytes the process has read through read, pread and the like so far, as the kernel counts
// them; -1 when it does not say. A test bounds the work a reader does by it, not by the clock.
inline long KivBytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}
