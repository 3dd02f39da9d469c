/*
 * Holds text that serves both as a string and as a queue of fields. Constructors turn single
 * values into text and KivJoin strings them together with commas; the extraction operators take
 * fields from the front and erase what they consumed, so reads must follow the order of the join.
 * Reading therefore uses the text up, and code that needs it afterwards extracts from a copy. The
 * searches walk the bytes by CP932 character, while positions and lengths stay byte counts.
 */
#include "base/CKivStream.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/KivNumberText.h"
#include "base/KivTokenReader.h"
#include "platform/Cp932.h"
#include "platform/StringResources.h"

using kiv::platform::CharLength;

CKivStream::CKivStream(double value) : text_(kiv::FormatDouble(value)) {}
CKivStream::CKivStream(int value) : text_(std::to_string(value)) {}
CKivStream::CKivStream(unsigned value) : text_(std::to_string(value)) {}
CKivStream::CKivStream(long value) : text_(std::to_string(value)) {}
CKivStream::CKivStream(unsigned long value) : text_(std::to_string(value)) {}
CKivStream::CKivStream(const CKivAngle& value) : CKivStream(value.GetDeg(0)) {}
CKivStream::CKivStream(const CKivPoint& value)
    : CKivStream(KivJoin({CKivStream(value.x), CKivStream(value.y)})) {}

// An index outside the text, negative ones included, gives a zero byte.
char CKivStream::GetAt(int i) const {
    return i >= 0 && i < GetLength() ? text_[static_cast<std::size_t>(i)] : '\0';
}

void CKivStream::SetAt(int i, char c) {
    if (i >= 0 && i < GetLength()) text_[static_cast<std::size_t>(i)] = c;
}

int CKivStream::Find(char c) const {
    // Stepping by whole characters matters because the second byte of a double-byte character can
    // equal an ASCII one: in 0x83 0x5C the 0x5C is no backslash.
    for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
        if (text_[i] == c && CharLength(text_, i) == 1) return static_cast<int>(i);
    }
    return -1;
}

int CKivStream::Find(const CKivStream& s) const {
    // Empty text is found at 0, even in an empty string, where the loop would give -1.
    if (s.text_.empty()) return 0;
    for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
        if (text_.compare(i, s.text_.size(), s.text_) == 0) return static_cast<int>(i);
    }
    return -1;
}

int CKivStream::ReverseFind(char c) const {
    int found = -1;
    for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
        if (text_[i] == c && CharLength(text_, i) == 1) found = static_cast<int>(i);
    }
    return found;
}

CKivStream CKivStream::Left(int n) const {
    // A negative count would become a huge size_t and return the whole text; a count past the end
    // is cut by substr.
    if (n <= 0) return CKivStream();
    return CKivStream(std::string_view(text_).substr(0, static_cast<std::size_t>(n)));
}

CKivStream CKivStream::operator+(const CKivStream& s) const {
    CKivStream r(*this);
    r.text_ += s.text_;
    return r;
}

void CKivStream::Format(const char* format, ...) {
    // Numbers must not follow the process locale (a GUI toolkit may change LC_NUMERIC).
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale switches the calling thread alone, and the previous locale is put back on leaving.
    locale_t previous = uselocale(cLocale);
    char buffer[260];
    va_list args;
    va_start(args, format);
    // The result is the full length without the terminator: 259 bytes still fit the buffer, 260
    // take the second pass.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) {
        text_.clear();
    } else if (static_cast<std::size_t>(n) < sizeof buffer) {
        text_.assign(buffer, static_cast<std::size_t>(n));
    } else {
        std::vector<char> large(static_cast<std::size_t>(n) + 1);
        // The first pass used up the argument list, so it is started again.
        va_start(args, format);
        std::vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text_.assign(large.data(), static_cast<std::size_t>(n));
    }
    uselocale(previous);
}

void CKivStream::LoadStringA(unsigned id) {
    text_ = kiv::platform::FindString(id).value_or(std::string());
}

void CKivStream::Skip() const {
    // When nothing but CharSet characters remain, the search gives npos and the erase empties the
    // text.
    text_.erase(0, text_.find_first_not_of(CharSet()));
}

const CKivStream& CKivStream::Get() const {
    Skip();
    text_.erase(text_.find_last_not_of(CharSet()) + 1);
    return *this;
}

std::string CKivStream::NextToken() {
    KivTokenReader reader(text_);
    std::string token(reader.NextToken());
    text_.erase(0, reader.Consumed());
    return token;
}

// The token is read in place and the text shortened once.
template <typename T>
CKivStream& CKivStream::ReadValue(T& value) {
    KivTokenReader reader(text_);
    reader >> value;
    text_.erase(0, reader.Consumed());
    return *this;
}

CKivStream& CKivStream::operator>>(double& value) { return ReadValue(value); }
CKivStream& CKivStream::operator>>(int& value) { return ReadValue(value); }
CKivStream& CKivStream::operator>>(unsigned& value) { return ReadValue(value); }
CKivStream& CKivStream::operator>>(long& value) { return ReadValue(value); }
CKivStream& CKivStream::operator>>(unsigned long& value) { return ReadValue(value); }

CKivStream& CKivStream::operator>>(char& value) {
    std::string token = NextToken();
    if (!token.empty()) value = token[0];
    return *this;
}

// No record stores a byte as text; the token is read as an unsigned decimal and kept only when
// it fits.
CKivStream& CKivStream::operator>>(unsigned char& value) {
    unsigned wide = 0;
    // 255 is stored; 256 or an unparsable token leaves the value as it was, though the token is
    // consumed.
    if (kiv::ParseUnsigned(NextToken(), wide) && wide <= 0xFF) value = static_cast<unsigned char>(wide);
    return *this;
}

CKivStream& CKivStream::operator>>(CKivStream& token) {
    std::string next = NextToken();
    if (!next.empty()) token.text_ = std::move(next);
    return *this;
}

CKivStream& CKivStream::operator>>(CKivAngle& value) { return ReadValue(value); }

CKivStream& CKivStream::operator>>(CKivPoint& value) { return ReadValue(value); }

CKivStream KivJoin(std::initializer_list<CKivStream> parts) {
    std::string text;
    for (const CKivStream& part : parts) {
        // An empty part still gets its comma, so later fields keep their places: "1", "", "3"
        // gives "1,,3".
        if (&part != parts.begin()) text += ',';
        text += part.Str();
    }
    return CKivStream(std::string_view(text));
}

CKivStream LoadTextResource(unsigned id) {
    std::string text = kiv::platform::FindModuleString("tavBase", id).value_or(std::string());
    // Cutting at a character boundary keeps a double-byte character from being split.
    text.resize(kiv::platform::CharBoundaryBefore(text, 259));
    return CKivStream(std::string_view(text));
}
