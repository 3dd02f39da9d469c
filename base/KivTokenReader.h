#pragma once

#include <cstddef>
#include <string_view>

#include "base/KivBaseApi.h"

class CKivAngle;
class CKivArc;
class CKivArrow;
class CKivCircle;
class CKivEllipse;
class CKivLine;
class CKivOval;
class CKivPoint;

namespace kiv {

// The separators of the text form of values (CKivStream::CharSet): blank, comma, line feed,
// carriage return, tab. None of them is the trail byte of a double-byte character.
constexpr bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t';
}

// The text without the separators at both ends.
KIV_BASE_API std::string_view TrimSeparators(std::string_view text);

}  // namespace kiv

// Reads values off the front of a text exactly as CKivStream's readers do, without copying the
// text or its tokens: the drawing file's records are read through it a line at a time. The text
// is not owned and must outlive the reader. A missing or unconvertible token leaves the argument
// unchanged and is taken off all the same.
class KIV_BASE_API KivTokenReader {
public:
    explicit KivTokenReader(std::string_view text) : text_(text), start_(text.data()) {}

    // The next token without the separators before it; empty when the text is exhausted.
    std::string_view NextToken();
    // What is left, trimmed of separators at both ends: a record's last field that may hold
    // blanks.
    std::string_view Rest() const { return kiv::TrimSeparators(text_); }
    // The bytes taken off the front so far.
    std::size_t Consumed() const { return static_cast<std::size_t>(text_.data() - start_); }

    KivTokenReader& operator>>(double& value);
    KivTokenReader& operator>>(int& value);
    KivTokenReader& operator>>(unsigned& value);
    KivTokenReader& operator>>(long& value);
    KivTokenReader& operator>>(unsigned long& value);
    KivTokenReader& operator>>(CKivAngle& value);
    KivTokenReader& operator>>(CKivPoint& value);
    KivTokenReader& operator>>(CKivLine& value);
    KivTokenReader& operator>>(CKivCircle& value);
    KivTokenReader& operator>>(CKivArc& value);
    KivTokenReader& operator>>(CKivOval& value);
    KivTokenReader& operator>>(CKivEllipse& value);
    KivTokenReader& operator>>(CKivArrow& value);

private:
    std::string_view text_;
    const char* start_;
};
