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
// Replacing the file and putting it on the disk for each of a hundred settings takes long, so
// writes can be gathered in a batch (ProfileBatch, or BeginBatch/EndBatch, which nest): until
// the outermost batch ends, writes change only the profile in memory, which reads see, and the
// file is written once at its end. A batch acts as if all its writes came at its end, in their
// order: when the file changes on disk meanwhile, they are applied again to the changed file.
// Writes of other threads while a batch is open join it.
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
    // Writes what an open batch still holds.
    ~Profile();

    std::string Path() const;
    // Another file; the next operation reads it. What an open batch holds is written to the
    // old file first.
    void SetPath(std::string path);

    void BeginBatch();
    // Ends the innermost batch. Ending the outermost writes the file: false, with the file as it
    // was and the batched writes dropped from memory, when that fails. Without a batch open,
    // does nothing and returns true.
    bool EndBatch();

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

    // A write not yet in the file: a key's text, or the removal of a section (remove set).
    struct Change {
        bool remove = false;
        std::string section, key, value;
    };

    Stamp TakeStamp() const;
    void Refresh() const;
    bool Submit(Change change);  // into memory, and into the file unless batched
    bool Flush();

    static void Apply(std::vector<Line>& lines, const Change& change);
    static std::size_t FindSection(const std::vector<Line>& lines, std::string_view section);
    static std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header);
    static std::size_t FindKey(const std::vector<Line>& lines, std::size_t header,
                               std::string_view key);
    static Line ParseLine(std::string text, std::string end);
    static std::vector<Line> ParseFile(std::string_view bytes);
    static std::string DefaultLineEnd(const std::vector<Line>& lines);

    mutable std::recursive_mutex mutex_;
    std::string path_;
    // The file as last read or written, with the pending changes applied: what reads see.
    mutable std::vector<Line> lines_;
    mutable std::string fileBytes_;  // the file's bytes as last read or written
    mutable Stamp stamp_;            // the file as last read or written
    mutable bool loaded_ = false;
    mutable bool readable_ = true;  // false when the file exists but could not be read
    std::vector<Change> pending_;  // in lines_ but not yet in the file
    int batchDepth_ = 0;
};

// Gathers the profile's writes from construction to End (or destruction) into one write of the
// file; see Profile. Leaving by an exception still writes what was written before it.
class KIV_PLATFORM_API ProfileBatch {
public:
    explicit ProfileBatch(Profile& profile) : profile_(&profile) { profile.BeginBatch(); }
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;
    // Ends the batch if End has not; a failed write of the file then goes unreported.
    ~ProfileBatch() { End(); }

    // As Profile::EndBatch; true once ended.
    bool End();

private:
    Profile* profile_;
};

// The program's profile, by default the program's path with ".ini" ("tavKiv" -> "tavKiv.ini").
KIV_PLATFORM_API Profile& ApplicationProfile();
KIV_PLATFORM_API void SetApplicationProfilePath(std::string path);

}  // namespace kiv::platform
