#include "platform/FilePath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

const struct {
    std::string_view cp932;
    std::optional<std::string> want;
} kPaths[] = {
    {"..\\Parts\\a.kiv"sv, "../Parts/a.kiv"},
    {"/home/u/x.txt"sv, "/home/u/x.txt"},
    {"C:/x\\y"sv, "C:/x/y"},
    // The katakana so ends in the byte of a backslash: it stays one character of the name.
    {"\x83\x5C\\\x83\x5C.txt"sv, "\xE3\x82\xBD/\xE3\x82\xBD.txt"},
    {"\x82\xA0?.txt"sv, "\xE3\x81\x82?.txt"},  // a real '?' is kept
    {"a\x81"sv, std::nullopt},  // a lead byte without its trail byte
    {"a\x85\x40"sv, std::nullopt},  // unassigned
    {"a\0b"sv, std::nullopt},
};

TEST(FilePath, TurnsCp932NamesIntoFileSystemPaths) {
    for (const auto& c : kPaths) {
        SCOPED_TRACE(std::string(c.cp932));
        EXPECT_EQ(kiv::platform::FileSystemPath(c.cp932), c.want);
    }
}
