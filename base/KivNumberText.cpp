/*
 * Converts numbers to text and back with to_chars and from_chars, which ignore the process locale.
 * The decimal integer parsers share ParseInteger, which takes the sign off first and reads the
 * digits as an unsigned magnitude, so that sign and range are judged afterwards; ParseDouble and
 * ParseHex also strip the sign themselves. Characters behind the number are ignored, so "12abc"
 * gives 12, but leading blanks are not skipped and make the conversion fail.
 */
#include "base/KivNumberText.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <type_traits>

namespace kiv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Signs as scanf takes them: one optional '+' or '-'. An unsigned target takes "-0" only,
// where scanf would wrap any other negative number round.
template <typename T>
bool ParseInteger(std::string_view token, T& value, int base) {
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    if (token.empty() || token[0] == '+' || token[0] == '-') return false;
    std::make_unsigned_t<T> magnitude = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), magnitude, base);
    if (ec != std::errc()) return false;
    if constexpr (std::is_signed_v<T>) {
        using U = std::make_unsigned_t<T>;
        constexpr U kMax = static_cast<U>(std::numeric_limits<T>::max());
        if (negative) {
            // The negative range reaches one further than the positive. With a 32-bit int,
            // "-2147483648" has the magnitude kMax + 1, which a positive int cannot hold to be
            // negated, so the minimum is written directly; the same digits without the sign are
            // refused.
            if (magnitude > kMax + 1) return false;
            value = magnitude == kMax + 1 ? std::numeric_limits<T>::min()
                                          : -static_cast<T>(magnitude);
        } else {
            if (magnitude > kMax) return false;
            value = static_cast<T>(magnitude);
        }
    } else {
        if (negative && magnitude != 0) return false;
        value = magnitude;
    }
    return true;
}

}  // namespace

std::string FormatDouble(double value) {
    // The fixed form of the largest double has 309 integer digits, a sign, a point and six
    // decimals.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) return std::string();
    std::string text(buffer, end);
    // Infinities and NaN have no point and pass unchanged. Otherwise the point stops the loop, so
    // zeros of the integer part survive: "100.000000" becomes "100." and then "100", and
    // "2.500000" becomes "2.5".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string FormatHex(std::uint32_t value) {
    char buffer[16];
    // 32 bits need at most eight hexadecimal digits, so the buffer always suffices and ec needs no
    // check.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return std::string(buffer, end);
}

bool ParseDouble(std::string_view token, double& value) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    bool startsNumber = i < token.size() &&
                        (IsDigit(token[i]) ||
                         (token[i] == '.' && i + 1 < token.size() && IsDigit(token[i + 1])));
    // from_chars itself would accept "inf" and "nan", and a minus after the sign already skipped.
    // Past this test the token is not empty, so token[0] can be read.
    if (!startsNumber) return false;
    // from_chars takes no '+', so the sign is applied here.
    bool negative = token[0] == '-';
    double magnitude = 0.0;
    auto [ptr, ec] = std::from_chars(token.data() + i, token.data() + token.size(), magnitude,
                                     std::chars_format::general);
    if (ec != std::errc()) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ParseInt(std::string_view token, int& value) { return ParseInteger(token, value, 10); }
bool ParseUnsigned(std::string_view token, unsigned& value) { return ParseInteger(token, value, 10); }
bool ParseLong(std::string_view token, long& value) { return ParseInteger(token, value, 10); }
bool ParseUnsignedLong(std::string_view token, unsigned long& value) {
    return ParseInteger(token, value, 10);
}

bool ParseHex(std::string_view token, std::uint32_t& value) {
    // scanf's "%lx" also takes an optional "0x" prefix.
    std::string_view digits = token;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // from_chars takes no prefix and would stop at the x with 0. The prefix goes only when a digit
    // follows: "0x1F" gives 31, while a bare "0x" still converts as 0.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(digits[2])))
        digits.remove_prefix(2);
    if (digits.empty() || digits[0] == '+' || digits[0] == '-') return false;
    std::uint32_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, 16);
    if (ec != std::errc() || (negative && magnitude != 0)) return false;
    value = magnitude;
    return true;
}

}  // namespace kiv
