#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/PlatformApi.h"

// Code page 932 (Shift-JIS) is the text of files, drawings and the user interface; the operating
// system and the GUI speak UTF-8. Conversion happens only at that boundary.
namespace kiv::platform {

// A lead byte takes the next byte with it as one double-byte character.
constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes of the character that starts at i: 2 for a lead byte with a byte behind it, else 1.
constexpr std::size_t CharLength(std::string_view text, std::size_t i) {
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The longest prefix of at most maxBytes bytes that does not end inside a double-byte character.
KIV_PLATFORM_API std::size_t CharBoundaryBefore(std::string_view text, std::size_t maxBytes);

// Unconvertible characters become '?'; the conversion never fails as a whole.
KIV_PLATFORM_API std::string Cp932ToUtf8(std::string_view cp932);
KIV_PLATFORM_API std::string Utf8ToCp932(std::string_view utf8);

}  // namespace kiv::platform
