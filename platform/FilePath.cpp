#include "platform/FilePath.h"

#include <algorithm>

#include "platform/Cp932.h"

namespace kiv::platform {

std::optional<std::string> FileSystemPath(std::string_view cp932Name) {
    if (cp932Name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string slashed(cp932Name);
    for (std::size_t i = 0; i < slashed.size(); i += CharLength(slashed, i))
        if (slashed[i] == '\\') slashed[i] = '/';
    std::string utf8 = Cp932ToUtf8(slashed);
    // The conversion puts '?' in place of what it cannot convert.
    if (std::count(utf8.begin(), utf8.end(), '?') != std::count(slashed.begin(), slashed.end(), '?'))
        return std::nullopt;
    return utf8;
}

}  // namespace kiv::platform
