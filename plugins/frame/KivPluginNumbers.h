#pragma once

#include <algorithm>
#include <string_view>

#include "base/KivNumberText.h"

namespace kiv::plugin {

// The whole number at the front of text as the C library's atoi reads it: blanks and tabs, a
// sign, digits, and 0 when there are none. Where atoi would overflow the number is held within
// [low, high] instead, as it is when it lies outside them.
inline int LeadingInt(std::string_view text, int low, int high) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    long value = 0;
    if (kiv::ParseLong(text, value))
        return static_cast<int>(std::clamp<long>(value, low, high));
    // Digits too many for a long: saturated towards their sign.
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() > sign && text[sign] >= '0' && text[sign] <= '9')
        return text[0] == '-' ? low : high;
    return 0;
}

}  // namespace kiv::plugin
