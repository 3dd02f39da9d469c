#include "platform/FilePath.h"

#include <gtest/gtest.h>

#include <cstddef>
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

TEST(FilePath, FitsALongFileNameKeepingItsExtensionAndWholeCharacters) {
    // 図 is three bytes in UTF-8.
    const struct {
        std::string_view name;
        std::size_t max;
        std::string_view want;
    } cases[] = {
        {"a.png", 5, "a.png"},                         // fits
        {"abcdefghij.png", 8, "abcd.png"},
        // Never half a 図.
        {"\xE5\x9B\xB3\xE5\x9B\xB3\xE5\x9B\xB3.png", 12, "\xE5\x9B\xB3\xE5\x9B\xB3.png"},
        {"\xE5\x9B\xB3\xE5\x9B\xB3\xE5\x9B\xB3.png", 9, "\xE5\x9B\xB3.png"},
        {"report.v2.final.pdf", 12, "report.v.pdf"},   // the last dot's part is the type
        // An extension that leaves no room for a character goes with the rest.
        {"ab.0123456789", 8, "ab.01234"},
        {"\xE5\x9B\xB3\xE5\x9B\xB3.png", 7, "\xE5\x9B\xB3\xE5\x9B\xB3."},
        {"\xE5\x9B\xB3\xE5\x9B\xB3\xE5\x9B\xB3\xE5\x9B\xB3", 10,
         "\xE5\x9B\xB3\xE5\x9B\xB3\xE5\x9B\xB3"},
        {".hidden-settings", 7, ".hidden"},            // a leading dot starts no extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.max));
        EXPECT_EQ(kiv::platform::FitFileName(c.name, c.max), c.want);
    }
}
