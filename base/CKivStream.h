#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/KivBaseApi.h"

class CKivAngle;
class CKivArc;
class CKivArrow;
class CKivCircle;
class CKivColor;
class CKivEllipse;
class CKivFont;
class CKivLine;
class CKivOval;
class CKivPoint;
class CKivRect;
class CKivSize;

// The one string type: Shift-JIS (CP932) bytes, lengths and positions in bytes. It is also the
// comma-separated text form of every value type: a constructor writes a value, operator>> reads
// one off the front of the text and removes it. The text form of each composite value type is
// defined beside that type.
class KIV_BASE_API CKivStream {
public:
    CKivStream() = default;
    CKivStream(const char* s) : text_(s ? s : "") {}
    explicit CKivStream(std::string_view s) : text_(s) {}
    CKivStream(const CKivStream&) = default;
    CKivStream(CKivStream&&) noexcept = default;
    virtual ~CKivStream() = default;

    explicit CKivStream(double value);
    explicit CKivStream(int value);
    explicit CKivStream(unsigned value);
    explicit CKivStream(long value);
    explicit CKivStream(unsigned long value);

    explicit CKivStream(const CKivAngle& value);
    explicit CKivStream(const CKivPoint& value);
    explicit CKivStream(const CKivLine& value);
    explicit CKivStream(const CKivRect& value);
    explicit CKivStream(const CKivCircle& value);
    explicit CKivStream(const CKivArc& value);
    explicit CKivStream(const CKivOval& value);
    explicit CKivStream(const CKivEllipse& value);
    explicit CKivStream(const CKivArrow& value);
    explicit CKivStream(const CKivSize& value);
    explicit CKivStream(const CKivFont& value);
    explicit CKivStream(const CKivColor& value);

    CKivStream& operator=(const CKivStream&) = default;
    CKivStream& operator=(CKivStream&&) noexcept = default;
    // Replaces the text in the storage the string already has, so that a string filled line
    // after line stops allocating once it has held the longest line. s may lie in the text itself.
    void Assign(std::string_view s) { text_.assign(s.data(), s.size()); }

    // Valid until the string is next changed or destroyed.
    operator char const*() const { return text_.c_str(); }
    const std::string& Str() const { return text_; }

    int GetLength() const { return static_cast<int>(text_.size()); }
    int IsEmpty() const { return text_.empty(); }
    // i must lie in [0, length); outside it GetAt gives 0 and SetAt changes nothing.
    char GetAt(int i) const;
    char operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char c);

    // Searches step over double-byte characters: their trail byte is never found on its own.
    int Find(char c) const;
    int Find(const CKivStream& s) const;
    int ReverseFind(char c) const;
    CKivStream Left(int n) const;
    void Empty() { text_.clear(); }

    CKivStream operator+(const CKivStream& s) const;
    int operator==(const CKivStream& s) const { return text_ == s.text_; }
    int operator!=(const CKivStream& s) const { return text_ != s.text_; }
    int operator==(const char* s) const { return text_ == (s ? s : ""); }
    int operator!=(const char* s) const { return text_ != (s ? s : ""); }

    // printf-style, in the "C" locale; the text grows to whatever length the result has.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The string resource id, searched in the program first and then the libraries; a missing
    // resource gives the empty text.
    void LoadStringA(unsigned id);

    // Trims the separators at both ends of the text itself and returns the string.
    const CKivStream& Get() const;

    // Each reader takes one value off the front; a missing or unconvertible token leaves the
    // argument unchanged (and is removed all the same).
    CKivStream& operator>>(double& value);
    CKivStream& operator>>(int& value);
    CKivStream& operator>>(unsigned& value);
    CKivStream& operator>>(long& value);
    CKivStream& operator>>(unsigned long& value);
    CKivStream& operator>>(char& value);
    CKivStream& operator>>(unsigned char& value);
    CKivStream& operator>>(CKivStream& token);
    CKivStream& operator>>(CKivAngle& value);
    CKivStream& operator>>(CKivPoint& value);
    CKivStream& operator>>(CKivLine& value);
    CKivStream& operator>>(CKivRect& value);
    CKivStream& operator>>(CKivCircle& value);
    CKivStream& operator>>(CKivArc& value);
    CKivStream& operator>>(CKivOval& value);
    CKivStream& operator>>(CKivEllipse& value);
    CKivStream& operator>>(CKivArrow& value);
    CKivStream& operator>>(CKivSize& value);
    CKivStream& operator>>(CKivFont& value);
    CKivStream& operator>>(CKivColor& value);

    // Takes the next token off the front; empty when the text is exhausted.
    std::string NextToken();

    // The separator set: blank, comma, line feed, carriage return, tab.
    static const char* CharSet() { return " ,\n\r\t"; }

private:
    void Skip() const;
    template <typename T>
    CKivStream& ReadValue(T& value);

    mutable std::string text_;  // Get is const but trims the text itself
};

// The text form of composite values: the parts' texts joined by ",".
KIV_BASE_API CKivStream KivJoin(std::initializer_list<CKivStream> parts);

// tavBase's own string resource id, cut to at most 259 bytes at a character boundary.
CKivStream LoadTextResource(unsigned id);
