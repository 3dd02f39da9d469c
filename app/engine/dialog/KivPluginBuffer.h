#pragma once

#include <cstdint>
#include <string_view>

#include "app/engine/KivCoreApi.h"

// A plug-in's char buffer is outside input: its length is all we know of it, so nothing is read
// or written past it. Texts are CP932.

// The buffer's text: up to its first zero, never past length bytes; empty for a null buffer or a
// length below 1.
KIV_CORE_API std::string_view KivReadPluginBuffer(const char* buffer, std::int32_t length);

// Copies text into the buffer and terminates it. A text that does not fit is cut at a character
// boundary, so that no half of a double-byte character is left at its end. Nothing is written to
// a null buffer or one of length below 1. Returns the bytes copied, the zero not counted.
KIV_CORE_API std::int32_t KivCopyToPluginBuffer(std::string_view text, char* buffer,
                                                std::int32_t length);
