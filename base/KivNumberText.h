#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/KivBaseApi.h"

// The text form of numbers, shared by the string type, the profile and the drawing files.
// Independent of the process locale: '.' is always the decimal point.
namespace kiv {

// "%f", then trailing zeros and a bare trailing point removed: 100 -> "100", -1e-7 -> "-0".
// Every finite double is written whole, without exponent.
KIV_BASE_API std::string FormatDouble(double value);
// Lower-case hexadecimal without prefix or leading zeros.
KIV_BASE_API std::string FormatHex(std::uint32_t value);

// Each parser converts the longest number at the front of token, as scanf would, and reports
// whether anything converted; value is written only then. A number out of the type's range
// does not convert. Doubles are decimal only (no "inf", "nan" or hexadecimal forms).
KIV_BASE_API bool ParseDouble(std::string_view token, double& value);
KIV_BASE_API bool ParseInt(std::string_view token, int& value);
KIV_BASE_API bool ParseUnsigned(std::string_view token, unsigned& value);
KIV_BASE_API bool ParseLong(std::string_view token, long& value);
KIV_BASE_API bool ParseUnsignedLong(std::string_view token, unsigned long& value);
KIV_BASE_API bool ParseHex(std::string_view token, std::uint32_t& value);

}  // namespace kiv
