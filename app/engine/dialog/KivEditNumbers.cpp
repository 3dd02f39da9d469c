/*
 * Converts between edit texts and numbers with from_chars and to_chars, which ignore the locale.
 * Both readers strip blanks and a plus sign through NumberText, parse into a local and assign only
 * on full success.
 */
#include "app/engine/dialog/KivEditNumbers.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view NumberText(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        // from_chars takes no plus itself, and without this check "+-5" would pass as -5.
        if (!text.empty() && text[0] == '-') return {};
    }
    return text;
}

}  // namespace

namespace kiv {

bool ReadEditInt(const CKivStream& text, int& value) {
    const std::string_view t = NumberText(text.Str());
    if (t.empty()) return false;
    int v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    // The end must be reached too, or "12abc" would read as 12.
    if (error != std::errc() || end != t.data() + t.size()) return false;
    value = v;
    return true;
}

bool ReadEditDouble(const CKivStream& text, double& value) {
    const std::string_view t = NumberText(text.Str());
    if (t.empty()) return false;
    double v = 0.0;
    const auto [end, error] =
        std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // from_chars accepts "inf" and "nan", so isfinite has to refuse them.
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

CKivStream EditDoubleText(double value) {
    char buffer[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) return CKivStream("0");
    return CKivStream(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace kiv
