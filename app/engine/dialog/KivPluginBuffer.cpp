#include "app/engine/dialog/KivPluginBuffer.h"

#include <cstring>

#include "platform/Cp932.h"

std::string_view KivReadPluginBuffer(const char* buffer, std::int32_t length) {
    if (buffer == nullptr || length < 1) return {};
    return std::string_view(buffer, strnlen(buffer, static_cast<std::size_t>(length)));
}

std::int32_t KivCopyToPluginBuffer(std::string_view text, char* buffer, std::int32_t length) {
    if (buffer == nullptr || length < 1) return 0;
    // A zero inside the text would end it early anyway; the bytes after it are not wanted.
    text = text.substr(0, text.find('\0'));
    const std::size_t n =
        kiv::platform::CharBoundaryBefore(text, static_cast<std::size_t>(length) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<std::int32_t>(n);
}
