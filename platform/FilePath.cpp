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

std::string FitFileName(std::string_view name, std::size_t maxBytes) {
    if (name.size() <= maxBytes) return std::string(name);
    // The longest a character of UTF-8 can be.
    constexpr std::size_t kCharBytes = 4;
    std::size_t dot = name.rfind('.');
    // A name starting with its only dot is hidden, not of a type.
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot + kCharBytes > maxBytes)
        dot = name.size();
    const std::string_view extension = name.substr(dot);
    const std::string_view before = name.substr(0, dot);
    std::size_t cut = std::min(before.size(), maxBytes - extension.size());
    // Never inside a character: its continuation bytes are 10xxxxxx.
    while (cut > 0 && cut < before.size() &&
           (static_cast<unsigned char>(before[cut]) & 0xC0) == 0x80)
        --cut;
    std::string fitted(before.substr(0, cut));
    fitted += extension;
    return fitted;
}

}  // namespace kiv::platform
