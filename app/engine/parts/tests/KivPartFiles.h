#pragma once

// Part files written by tests: records as a part file holds them.

#include <filesystem>
#include <fstream>
#include <string>

// Records as a part file holds them.
namespace kiv_parts_test {
inline const std::string kHead = "#XDF$4.00!\n[ELEMENT]\n";
inline const std::string kTail = "END\n[END]\n";
inline std::string Mark(double x, double y) {
    return "MARK\n\t" + std::to_string(x) + "," + std::to_string(y) + " 0\n\t0 0 m\n";
}
inline std::string Line(double x1, double y1, double x2, double y2) {
    return "LINE\n\t" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
           "," + std::to_string(y2) + " 0 0,0\n\t1 0 l\n";
}
// A part: a 20 x 10 box's bottom edge and a mark at its left end, unless told otherwise.
inline void WritePart(const std::filesystem::path& path,
                      const std::string& body = Line(0, 0, 20, 0) + Line(0, 10, 20, 10) +
                                                Mark(0, 0)) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << kHead << body << kTail;
}
}  // namespace kiv_parts_test
