/*
 * Turns a window placement into ten comma-separated decimals and back, and tests rectangles
 * against a list of screens. Reading takes the profile text through the parser, so an empty or
 * malformed value comes out as nullopt; writing formats the struct and hands the text to the
 * profile. Parsing checks only syntax and number ranges. Whether the rectangle has a usable size
 * and can be reached is a separate test, for which the caller supplies the screens.
 */
#include "app/engine/KivWindowPlacement.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "model/settings/KivProfile.h"

namespace {

constexpr char kSection[] = "Settings";
constexpr char kKey[] = "WindowPos";

// One number as "%d" or "%u" reads it: blanks first, then an optional sign and digits.
bool ReadNumber(std::string_view text, std::size_t& at, std::int64_t low, std::int64_t high,
                std::int64_t& value) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // The sign is handled here because from_chars takes none for an unsigned type; a second sign,
    // as in "+-5", therefore fails as a number without digits.
    const bool negative = start < text.size() && text[start] == '-';
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), magnitude);
    if (error != std::errc()) return false;
    at = static_cast<std::size_t>(end - text.data());
    // Magnitudes above the signed 64-bit maximum are refused before the cast, so neither the cast
    // nor the negation below can overflow.
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return value >= low && value <= high;
}

}  // namespace

bool KivWindowPlacement::OpensMaximized() const {
    // The flag is tested as a bit and only for a minimised window: command 2 with flags 3 opens
    // maximised, command 1 with flags 2 does not.
    return showCmd == kShowMaximized ||
           (showCmd == kShowMinimized && (flags & kRestoreToMaximized) != 0);
}

CKivStream KivFormatWindowPlacement(const KivWindowPlacement& p) {
    CKivStream text;
    // The parser reads the fields by position, so this order and its v[0] to v[9] must change
    // together.
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY, p.maxX,
                p.maxY, p.normal.left, p.normal.top, p.normal.right, p.normal.bottom);
    return text;
}

std::optional<KivWindowPlacement> KivParseWindowPlacement(const CKivStream& text) {
    const std::string_view all = text.Str();
    constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kUnsignedMax = std::numeric_limits<std::uint32_t>::max();
    std::int64_t v[10] = {};
    std::size_t at = 0;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            // The comma must follow the number directly: "1, 2" is read, "1 ,2" is refused, since
            // blanks are skipped only before a number.
            if (at >= all.size() || all[at] != ',') return std::nullopt;
            ++at;
        }
        // These limits make the narrowing casts below lossless; "-1" as flags is refused here for
        // being under 0.
        if (!ReadNumber(all, at, i < 2 ? 0 : kIntMin, i < 2 ? kUnsignedMax : kIntMax, v[i]))
            return std::nullopt;
    }
    KivWindowPlacement p;
    p.flags = static_cast<std::uint32_t>(v[0]);
    p.showCmd = static_cast<std::uint32_t>(v[1]);
    p.minX = static_cast<std::int32_t>(v[2]);
    p.minY = static_cast<std::int32_t>(v[3]);
    p.maxX = static_cast<std::int32_t>(v[4]);
    p.maxY = static_cast<std::int32_t>(v[5]);
    p.normal = {static_cast<std::int32_t>(v[6]), static_cast<std::int32_t>(v[7]),
                static_cast<std::int32_t>(v[8]), static_cast<std::int32_t>(v[9])};
    return p;
}

bool KivIsPlacementOnScreen(const KivWindowPlacement& placement,
                            std::span<const KivPixelRect> screens) {
    const KivPixelRect& r = placement.normal;
    // Widened first, because right 2000000000 minus left -2000000000 does not fit 32 bits.
    const std::int64_t width = std::int64_t{r.right} - r.left;
    const std::int64_t height = std::int64_t{r.bottom} - r.top;
    if (width <= 0 || height <= 0 || width > KivWindowPlacement::kMaxExtent ||
        height > KivWindowPlacement::kMaxExtent)
        return false;
    const std::int64_t needX = std::min<std::int64_t>(KivWindowPlacement::kMinVisible, width);
    const std::int64_t needY = std::min<std::int64_t>(KivWindowPlacement::kMinVisible, height);
    for (const KivPixelRect& s : screens) {
        // With a screen from 0 to 1920, a wide window starting at 1900 overlaps by 20 and fails
        // the 32 needed; one starting at 1880 overlaps by 40 and passes.
        const std::int64_t overlapX =
            std::int64_t{std::min(r.right, s.right)} - std::max(r.left, s.left);
        const std::int64_t overlapY =
            std::int64_t{std::min(r.bottom, s.bottom)} - std::max(r.top, s.top);
        // Both directions must be met on the same screen; parts on two screens are not added up.
        if (overlapX >= needX && overlapY >= needY) return true;
    }
    return false;
}

bool KivTouchesAnyScreen(const KivPixelRect& r, std::span<const KivPixelRect> screens) {
    // The strict comparisons mean that rectangles sharing only an edge do not touch, nor does one
    // without width or height.
    return std::any_of(screens.begin(), screens.end(), [&](const KivPixelRect& s) {
        return std::max(r.left, s.left) < std::min(r.right, s.right) &&
               std::max(r.top, s.top) < std::min(r.bottom, s.bottom);
    });
}

std::optional<KivWindowPlacement> KivReadWindowPlacement() {
    const CKivStream text = ProfileGetText(kSection, kKey, "");
    if (text.IsEmpty()) return std::nullopt;
    return KivParseWindowPlacement(text);
}

int KivWriteWindowPlacement(const KivWindowPlacement& placement) {
    return ProfileSetText(kSection, kKey, KivFormatWindowPlacement(placement));
}
