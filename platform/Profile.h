#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PlatformApi.h"

namespace kiv::platform {

// An INI file of sections and keys with the semantics of the Win32 private-profile functions:
// section and key names match without regard to case (ASCII and the full-width Latin, Greek and
// Cyrillic letters of CP932), the first match wins, a changed key stays in place, a new key goes
// after the last key of its section and a new section to the end of the file. Names and values
// are CP932 bytes, stored as they are; comments (';'), blank lines and line ends (CR LF or LF)
// of the file are kept.
//
// The parsed file is kept in memory and read again when the file changes on disk. Every write
// goes to a file beside it that is then renamed over the profile, so a crash half-way never
// leaves a damaged profile behind.
//
// A key spelt in another case is the same key: a write updates it in place. A profile the
// user may not write is refused as a whole.
// Writes refuse, returning false and leaving the file as it was, what would not read back as
// written:
// - a key name that is empty, contains '=', CR, LF or NUL, starts or ends with a blank, or
//   starts with ';' or '[';
// - a section name that is empty, contains CR, LF or NUL, starts or ends with a blank, or ends
//   in a lone lead byte;
// - a value with CR, LF or NUL.
// A value with blanks at its ends, or enclosed in quotes, is written inside double quotes, which
// reading removes again.
class KIV_PLATFORM_API Profile {
public:
    explicit Profile(std::string path);  // UTF-8 file name
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    std::string Path() const;
    // Another file; the next operation reads it.
    void SetPath(std::string path);

    // The stored integer as GetPrivateProfileInt reads it: the number at the front of the text
    // (decimal, or "0x", "0o", "0b" for hexadecimal, octal, binary; wraps round in 32 bits), 0
    // when the text does not start with one, the default when the key is absent or empty.
    int ReadInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string ReadText(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    bool WriteInt(std::string_view section, std::string_view key, int value);
    bool WriteText(std::string_view section, std::string_view key, std::string_view value);
    // Removes every section of that name with all its lines. True also when there was none.
    bool DeleteSection(std::string_view section);

    // Every key name of the section in file order, each once (a later key that matches an
    // earlier one cannot be read, so it is not listed).
    std::vector<std::string> KeyNames(std::string_view section) const;
    // Each section name once, in file order.
    std::vector<std::string> SectionNames() const;

    // Whether key could be written to a section that does not hold it yet.
    static bool IsStorableKey(std::string_view key);
    static bool IsStorableSection(std::string_view section);
    // Names equal without regard to case, as the profile compares them.
    static bool SameName(std::string_view a, std::string_view b);

private:
    enum class Kind : std::uint8_t { kOther, kSection, kKey };
    struct Line {
        std::string text;  // the bytes of the line without its end
        std::string end;   // "\r\n", "\n", or "" for a last line without one
        Kind kind = Kind::kOther;
        std::string name;   // section or key name
        std::string value;  // a key's value, trimmed, quotes still on
    };
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modified = 0, changed = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };

    Stamp TakeStamp() const;
    void Refresh() const;
    bool Store(std::vector<Line> lines);
    std::size_t FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;

    static Line ParseLine(std::string text, std::string end);
    static std::vector<Line> ParseFile(std::string_view bytes);
    std::string DefaultLineEnd() const;

    mutable std::recursive_mutex mutex_;
    std::string path_;
    mutable std::vector<Line> lines_;
    mutable Stamp stamp_;
    mutable bool loaded_ = false;
    mutable bool readable_ = true;  // false when the file exists but could not be read
};

// The program's profile, by default the program's path with ".ini" ("tavKiv" -> "tavKiv.ini").
KIV_PLATFORM_API Profile& ApplicationProfile();
KIV_PLATFORM_API void SetApplicationProfilePath(std::string path);

}  // namespace kiv::platform
