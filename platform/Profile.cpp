#include "platform/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

namespace kiv::platform {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The blanks the profile trims around names and values. None of them can be the trail byte of a
// double-byte character (trail bytes start at 0x40), so they are tested byte by byte; so are
// '=', ';' and the quotes.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Reading removes one pair of matching quotes around a value, as the Win32 profile does.
bool IsQuoted(std::string_view value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

std::string Unquote(std::string_view value) {
    return std::string(IsQuoted(value) ? value.substr(1, value.size() - 2) : value);
}

// Quotes what reading would otherwise change: blanks at the ends, or quotes around the value.
std::string Quote(std::string_view value) {
    bool needs = !value.empty() &&
                 (IsBlank(value.front()) || IsBlank(value.back()) || IsQuoted(value));
    return needs ? "\"" + std::string(value) + "\"" : std::string(value);
}

// Case folding of names: ASCII letters and the full-width Latin, Greek and Cyrillic capitals of
// CP932, character by character so that a trail byte is never taken for a letter.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size();) {
        std::size_t length = CharLength(folded, i);
        auto lead = static_cast<unsigned char>(folded[i]);
        if (length == 1) {
            if (lead >= 'A' && lead <= 'Z') folded[i] = static_cast<char>(lead + ('a' - 'A'));
        } else {
            auto trail = static_cast<unsigned char>(folded[i + 1]);
            int shift = 0;
            if (lead == 0x82 && trail >= 0x60 && trail <= 0x79) shift = 0x21;       // Ａ-Ｚ
            else if (lead == 0x83 && trail >= 0x9F && trail <= 0xB6) shift = 0x20;  // Α-Ω
            else if (lead == 0x84 && trail >= 0x40 && trail <= 0x4E) shift = 0x30;  // А-Н
            else if (lead == 0x84 && trail >= 0x4F && trail <= 0x60) shift = 0x31;  // О-Я (0x7F unused)
            folded[i + 1] = static_cast<char>(trail + shift);
        }
        i += length;
    }
    return folded;
}

// The conversion of the Win32 profile's integer read: blanks, one sign, an optional base
// prefix, then digits up to the first that does not belong; the total wraps round in 32 bits.
int ParseProfileInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        if (text[i + 1] == 'x') base = 16;
        else if (text[i + 1] == 'o') base = 8;
        else if (text[i + 1] == 'b') base = 2;
        if (base != 10) i += 2;
    }
    std::uint32_t total = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                         : c >= 'a' && c <= 'z' ? static_cast<unsigned>(c - 'a' + 10)
                         : c >= 'A' && c <= 'Z' ? static_cast<unsigned>(c - 'A' + 10)
                                                : 99u;
        if (digit >= base) break;
        total = total * base + digit;
    }
    return static_cast<std::int32_t>(negative ? 0u - total : total);
}

std::string Serialize(const auto& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line.text;
        bytes += line.end;
    }
    return bytes;
}

}  // namespace

Profile::Profile(std::string path) : path_(std::move(path)) {}

Profile::~Profile() {
    std::lock_guard lock(mutex_);
    Flush();
}

std::string Profile::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void Profile::SetPath(std::string path) {
    std::lock_guard lock(mutex_);
    Flush();
    path_ = std::move(path);
    loaded_ = false;
    lines_.clear();
    fileBytes_.clear();
}

void Profile::BeginBatch() {
    std::lock_guard lock(mutex_);
    ++batchDepth_;
}

bool Profile::EndBatch() {
    std::lock_guard lock(mutex_);
    if (batchDepth_ == 0) return true;
    return --batchDepth_ > 0 || Flush();
}

bool Profile::IsStorableKey(std::string_view key) {
    return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == std::string_view::npos &&
           !IsBlank(key.front()) && !IsBlank(key.back()) && key.front() != ';' &&
           key.front() != '[';
}

bool Profile::IsStorableSection(std::string_view section) {
    if (section.empty() || HasLineBreakOrNul(section) || IsBlank(section.front()) ||
        IsBlank(section.back()))
        return false;
    // A lead byte at the very end would take the closing ']' of the header as its trail byte.
    std::size_t i = 0;
    while (i + CharLength(section, i) < section.size()) i += CharLength(section, i);
    return !IsLeadByte(static_cast<unsigned char>(section[i])) || CharLength(section, i) == 2;
}

bool Profile::SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FoldName(a) == FoldName(b);
}

Profile::Line Profile::ParseLine(std::string text, std::string end) {
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    std::string_view body = Trim(line.text);
    if (body.empty() || body.front() == ';') return line;
    if (body.front() == '[') {
        // The name runs to the last ']' of the line that is a character of its own.
        std::size_t close = kNone;
        for (std::size_t i = 1; i < body.size(); i += CharLength(body, i))
            if (body[i] == ']') close = i;
        if (close != kNone) {
            line.kind = Kind::kSection;
            line.name = Trim(body.substr(1, close - 1));
        }
        return line;
    }
    std::size_t equals = body.find('=');
    if (equals == std::string_view::npos) return line;
    std::string_view name = Trim(body.substr(0, equals));
    if (name.empty()) return line;
    line.kind = Kind::kKey;
    line.name = name;
    line.value = Trim(body.substr(equals + 1));
    return line;
}

std::vector<Profile::Line> Profile::ParseFile(std::string_view bytes) {
    std::vector<Line> lines;
    while (!bytes.empty()) {
        std::size_t newline = bytes.find('\n');
        std::string_view text = bytes.substr(0, newline);
        std::string_view end;
        if (newline == std::string_view::npos) {
            bytes = {};
        } else {
            bytes.remove_prefix(newline + 1);
            end = "\n";
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                end = "\r\n";
            }
        }
        lines.push_back(ParseLine(std::string(text), std::string(end)));
    }
    return lines;
}

// New lines follow the file's own line ends; a new file gets CR LF, as Windows profiles have.
std::string Profile::DefaultLineEnd(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.end.empty()) return line.end;
    return "\r\n";
}

Profile::Stamp Profile::TakeStamp() const {
    Stamp stamp;
    struct stat info;
    if (::stat(path_.c_str(), &info) == 0) {
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = static_cast<std::uint64_t>(info.st_size);
        stamp.modified = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
        stamp.changed = std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
    }
    return stamp;
}

// Pending changes are applied again to a file read anew, so that they land on what another
// writer left there, as they would have without the batch.
void Profile::Refresh() const {
    Stamp now = TakeStamp();
    if (loaded_ && now == stamp_) return;
    lines_.clear();
    fileBytes_.clear();
    loaded_ = true;
    stamp_ = now;
    readable_ = true;
    if (now.exists) {
        // A profile that is a pipe or a device is unreadable: nothing waits on it.
        int fd = OpenRegularFile(path_);
        if (fd < 0) {
            readable_ = false;
            return;
        }
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readable_ = false;
            if (n <= 0) break;
            fileBytes_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        if (!readable_) {
            fileBytes_.clear();
            return;
        }
    }
    lines_ = ParseFile(fileBytes_);
    for (const Change& change : pending_) Apply(lines_, change);
}

bool Profile::Submit(Change change) {
    Refresh();
    if (!readable_) return false;  // writing would replace a profile that could not be read
    Apply(lines_, change);
    pending_.push_back(std::move(change));
    return batchDepth_ > 0 || Flush();
}

// Puts the pending changes into the file with one replacement. On failure they are dropped
// and the next operation reads the file again, so that memory holds what the file holds.
bool Profile::Flush() {
    if (pending_.empty()) return true;
    Refresh();
    bool stored = readable_;
    if (stored) {
        std::string bytes = Serialize(lines_);
        // Nothing to do when the file holds these bytes already; an empty profile that does not
        // exist is not made either.
        if (bytes != fileBytes_ || (!stamp_.exists && !bytes.empty())) {
            stored = ReplaceFile(path_, bytes);
            if (stored) {
                fileBytes_ = std::move(bytes);
                stamp_ = TakeStamp();
            }
        }
    }
    pending_.clear();
    if (!stored) loaded_ = false;
    return stored;
}

void Profile::Apply(std::vector<Line>& lines, const Change& change) {
    const std::string end = DefaultLineEnd(lines);
    if (change.remove) {
        std::vector<Line> kept;
        for (std::size_t i = 0; i < lines.size();) {
            if (lines[i].kind == Kind::kSection && SameName(lines[i].name, change.section))
                i = SectionEnd(lines, i);
            else
                kept.push_back(std::move(lines[i++]));
        }
        lines = std::move(kept);
    } else {
        std::string text;
        std::string value = Quote(change.value);
        text.reserve(change.key.size() + 1 + value.size());
        text.append(change.key).append(1, '=').append(value);
        std::size_t header = FindSection(lines, change.section);
        if (header == kNone) {
            std::string title;
            title.reserve(change.section.size() + 2);
            title.append(1, '[').append(change.section).append(1, ']');
            lines.push_back(ParseLine(std::move(title), end));
            lines.push_back(ParseLine(std::move(text), end));
        } else if (std::size_t found = FindKey(lines, header, change.key); found != kNone) {
            // As the original store did, a key spelt in another case is the same key: the write
            // updates it in place (and takes the new spelling). Lists keyed by user-chosen names
            // keep their names unique without regard to case, so no entry of theirs is lost here.
            lines[found] = ParseLine(std::move(text), lines[found].end);
        } else {
            std::size_t at = header + 1;
            for (std::size_t i = header + 1, stop = SectionEnd(lines, header); i < stop; ++i)
                if (lines[i].kind == Kind::kKey) at = i + 1;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                         ParseLine(std::move(text), end));
        }
    }
    // A last line without an end gets one when lines are added behind it.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].end.empty()) lines[i].end = end;
}

std::size_t Profile::FindSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::kSection && SameName(lines[i].name, section)) return i;
    return kNone;
}

std::size_t Profile::SectionEnd(const std::vector<Line>& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Kind::kSection) ++i;
    return i;
}

std::size_t Profile::FindKey(const std::vector<Line>& lines, std::size_t header,
                             std::string_view key) {
    std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::kKey && SameName(lines[i].name, key)) return i;
    return kNone;
}

std::optional<std::string> Profile::Find(std::string_view section, std::string_view key) const {
    std::lock_guard lock(mutex_);
    Refresh();
    std::size_t header = FindSection(lines_, section);
    if (header == kNone) return std::nullopt;
    std::size_t line = FindKey(lines_, header, key);
    if (line == kNone) return std::nullopt;
    return Unquote(lines_[line].value);
}

int Profile::ReadInt(std::string_view section, std::string_view key, int defaultValue) const {
    std::optional<std::string> text = Find(section, key);
    return text && !text->empty() ? ParseProfileInt(*text) : defaultValue;
}

std::string Profile::ReadText(std::string_view section, std::string_view key,
                              std::string_view defaultValue) const {
    std::optional<std::string> text = Find(section, key);
    return text ? *text : std::string(defaultValue);
}

bool Profile::WriteInt(std::string_view section, std::string_view key, int value) {
    return WriteText(section, key, std::to_string(value));
}

bool Profile::WriteText(std::string_view section, std::string_view key, std::string_view value) {
    if (!IsStorableSection(section) || !IsStorableKey(key) || HasLineBreakOrNul(value))
        return false;
    std::lock_guard lock(mutex_);
    return Submit({false, std::string(section), std::string(key), std::string(value)});
}

bool Profile::DeleteSection(std::string_view section) {
    std::lock_guard lock(mutex_);
    return Submit({true, std::string(section), {}, {}});
}

std::vector<std::string> Profile::KeyNames(std::string_view section) const {
    std::lock_guard lock(mutex_);
    Refresh();
    std::vector<std::string> names;
    std::size_t header = FindSection(lines_, section);
    if (header == kNone) return names;
    std::vector<std::string> folded;
    for (std::size_t i = header + 1, end = SectionEnd(lines_, header); i < end; ++i) {
        if (lines_[i].kind != Kind::kKey) continue;
        std::string fold = FoldName(lines_[i].name);
        if (std::find(folded.begin(), folded.end(), fold) != folded.end()) continue;
        folded.push_back(std::move(fold));
        names.push_back(lines_[i].name);
    }
    return names;
}

std::vector<std::string> Profile::SectionNames() const {
    std::lock_guard lock(mutex_);
    Refresh();
    std::vector<std::string> names;
    std::vector<std::string> folded;
    for (const Line& line : lines_) {
        if (line.kind != Kind::kSection) continue;
        std::string fold = FoldName(line.name);
        if (std::find(folded.begin(), folded.end(), fold) != folded.end()) continue;
        folded.push_back(std::move(fold));
        names.push_back(line.name);
    }
    return names;
}

Profile& ApplicationProfile() {
    static Profile profile(ProgramPath() + ".ini");
    return profile;
}

void SetApplicationProfilePath(std::string path) { ApplicationProfile().SetPath(std::move(path)); }

bool ProfileBatch::End() {
    Profile* profile = std::exchange(profile_, nullptr);
    return profile == nullptr || profile->EndBatch();
}

}  // namespace kiv::platform
