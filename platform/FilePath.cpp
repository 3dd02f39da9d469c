#include "platform/FilePath.h"

#include <algorithm>
#include <filesystem>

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

std::string ResolveFolder(std::string_view cp932Folder, std::string_view cp932Base) {
    const std::optional<std::string> own = FileSystemPath(cp932Folder);
    std::filesystem::path path;
    if (!own || own->empty() || own->front() != '/') path = FileSystemPath(cp932Base).value_or("");
    if (own) path /= *own;
    std::string resolved = path.lexically_normal().string();
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    return resolved;
}

}  // namespace kiv::platform
