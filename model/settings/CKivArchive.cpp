/*
 * Stores and loads typed values as bytes over a byte stream. The operators for points, arcs, fonts
 * and the like break down into ints, doubles and texts, and these end in Write or Read, where the
 * direction is checked. Text has its own path: WriteText chooses a prefix by length, and ReadText
 * decodes the prefix, fetches the bytes in bounded steps and converts them if they are UTF-16.
 * Nothing in the bytes names a field, so both operators of a pair must list the same fields in the
 * same order. Extractions read into locals and assign last, so a load that throws leaves that
 * value alone.
 */
#include "model/settings/CKivArchive.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivColor.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/settings/KivByteStream.h"
#include "platform/Cp932.h"

namespace {

using Cause = CKivArchiveException::Cause;

// Little-endian whatever the host, so an archive moves between machines unchanged.
template <std::size_t N>
void PutBytes(unsigned char (&out)[N], std::uint64_t value) {
    // The lowest byte goes first: 0x12345678 in four bytes becomes 78 56 34 12.
    for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <std::size_t N>
std::uint64_t GetBytes(const unsigned char (&in)[N]) {
    std::uint64_t value = 0;
    // The cast comes before the shift because a byte would otherwise be promoted to int, which is
    // too narrow for the shifts of 32 and more that a double needs.
    for (std::size_t i = 0; i < N; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

// Expects a code point that is no surrogate and is at most 0x10FFFF, which the caller below
// ensures. The shifts bind tighter than the |, so 0x3042 gives E3 81 82.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16LE to CP932; a lone surrogate becomes '?', as an unconvertible character does.
std::string Utf16ToCp932(const std::string& bytes) {
    std::string utf8;
    // An odd last byte would be dropped here, but ReadText asks for twice the unit count, so the
    // size is even.
    std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over
        // the upper half of the unit.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = unit(i);
        // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the
        // very end does not read past the bytes.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i then skips the low half, which would otherwise be taken for a lone
            // surrogate.
            AppendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            utf8 += '?';
        } else {
            AppendUtf8(utf8, u);
        }
    }
    return kiv::platform::Utf8ToCp932(utf8);
}

}  // namespace

CKivArchiveException::~CKivArchiveException() = default;

const char* CKivArchiveException::what() const noexcept {
    // The texts are literals, so reporting a failure allocates nothing and can keep the noexcept
    // promise.
    switch (cause_) {
    case Cause::EndOfFile:
        return "archive: unexpected end of file";
    case Cause::BadFormat:
        return "archive: bad format";
    case Cause::WriteFailed:
        return "archive: write failed";
    case Cause::WrongDirection:
        return "archive: used against its direction";
    }
    return "archive: error";
}

// Flush, Write and Read call this before they touch the stream, so use in the wrong direction
// throws before a byte moves.
void CKivArchive::Need(Mode mode) const {
    if (mode_ != mode) throw CKivArchiveException(Cause::WrongDirection);
}

void CKivArchive::Flush() {
    Need(store);
    if (!stream_.Flush()) throw CKivArchiveException(Cause::WriteFailed);
}

void CKivArchive::Write(const void* data, std::size_t count) {
    Need(store);
    // A count of 0 never reaches the stream, so the null data pointer of an empty view is no
    // problem.
    if (count > 0 && !stream_.Write(data, count))
        throw CKivArchiveException(Cause::WriteFailed);
}

std::size_t CKivArchive::Read(void* buffer, std::size_t count) {
    Need(load);
    // A short count is returned, not thrown; ReadExact and ReadTextBytes each turn it into their
    // own cause.
    return count > 0 ? stream_.Read(buffer, count) : 0;
}

void CKivArchive::ReadExact(void* buffer, std::size_t count) {
    if (Read(buffer, count) != count) throw CKivArchiveException(Cause::EndOfFile);
}

CKivArchive& CKivArchive::operator<<(std::int32_t value) {
    // The conversion wraps modulo 2^32, so -1 is stored as FF FF FF FF and the cast in the
    // extraction turns it back into -1.
    return *this << static_cast<std::uint32_t>(value);
}

CKivArchive& CKivArchive::operator<<(std::uint32_t value) {
    unsigned char bytes[4];
    PutBytes(bytes, value);
    Write(bytes, sizeof bytes);
    return *this;
}

CKivArchive& CKivArchive::operator<<(double value) {
    unsigned char bytes[8];
    // The bit pattern is stored, not a rounded or printed value, so a double comes back exactly,
    // down to the sign of -0.0.
    PutBytes(bytes, std::bit_cast<std::uint64_t>(value));
    Write(bytes, sizeof bytes);
    return *this;
}

CKivArchive& CKivArchive::operator<<(const char* text) {
    // A string_view must not be built from a null pointer, hence the test first.
    WriteText(text ? std::string_view(text) : std::string_view());
    return *this;
}

CKivArchive& CKivArchive::operator>>(std::int32_t& value) {
    std::uint32_t bits = 0;
    *this >> bits;
    value = static_cast<std::int32_t>(bits);
    return *this;
}

CKivArchive& CKivArchive::operator>>(std::uint32_t& value) {
    unsigned char bytes[4];
    ReadExact(bytes, sizeof bytes);
    value = static_cast<std::uint32_t>(GetBytes(bytes));
    return *this;
}

CKivArchive& CKivArchive::operator>>(double& value) {
    unsigned char bytes[8];
    ReadExact(bytes, sizeof bytes);
    value = std::bit_cast<double>(GetBytes(bytes));
    return *this;
}

void CKivArchive::WriteText(std::string_view text) {
    Need(store);
    // Refused before the prefix goes out, so a text that is too long leaves no partial record. The
    // limit also means the cast to 32 bits loses nothing.
    if (text.size() > kMaxTextLength) throw CKivArchiveException(Cause::BadFormat);
    auto length = static_cast<std::uint32_t>(text.size());
    // The three preset 0xFF bytes are the escapes, so each branch fills in only its length. Length
    // 5 gives 05, 300 gives FF 2C 01, and 70000 gives FF FF FF 70 11 01 00.
    unsigned char prefix[7] = {0xFF, 0xFF, 0xFF};
    std::size_t prefixLength = 0;
    if (length < 0xFF) {
        prefix[0] = static_cast<unsigned char>(length);
        prefixLength = 1;
    } else if (length < 0xFFFE) {  // 0xFFFE would read as the UTF-16 mark
        prefix[1] = static_cast<unsigned char>(length);
        prefix[2] = static_cast<unsigned char>(length >> 8);
        prefixLength = 3;
    } else {
        for (int i = 0; i < 4; ++i) prefix[3 + i] = static_cast<unsigned char>(length >> (8 * i));
        prefixLength = 7;
    }
    Write(prefix, prefixLength);
    Write(text.data(), text.size());
}

std::uint32_t CKivArchive::ReadTextLength(bool& wide) {
    wide = false;
    // Runs a second time only after the UTF-16 mark, so a marked text can use each of the length
    // forms. FF FE FF 03 sets wide and returns 3, counted in 16-bit units, not bytes.
    for (;;) {
        unsigned char byte[1];
        ReadExact(byte, 1);
        if (byte[0] < 0xFF) return byte[0];
        unsigned char word[2];
        ReadExact(word, 2);
        auto length16 = static_cast<std::uint32_t>(GetBytes(word));
        if (length16 == 0xFFFE) {
            // The UTF-16 mark comes once, before the length it applies to.
            if (wide) throw CKivArchiveException(Cause::BadFormat);
            wide = true;
            continue;
        }
        if (length16 < 0xFFFF) return length16;
        std::uint32_t length32 = 0;
        *this >> length32;
        // Returned unchecked; ReadTextBytes applies the limit once the length has been turned into
        // bytes.
        return length32;
    }
}

void CKivArchive::ReadTextBytes(std::string& bytes, std::uint64_t count) {
    // A length is outside input: refuse what the stream cannot hold instead of allocating it.
    if (count > kMaxTextLength) throw CKivArchiveException(Cause::BadFormat);
    // Left may have no answer, and then only the chunked loop below bounds what is allocated. The
    // count is in bytes, so a UTF-16 text has already been doubled here.
    std::optional<std::uint64_t> left = stream_.Left();
    if (left && count > *left) throw CKivArchiveException(Cause::BadFormat);
    // Where the stream cannot tell, the text grows only as its bytes arrive.
    constexpr std::size_t kChunk = 64 * 1024;
    bytes.clear();
    while (bytes.size() < count) {
        std::size_t at = bytes.size();
        // The minimum is taken in 64 bits before narrowing. A count of 150000 is read in steps of
        // 65536, 65536 and 18928.
        std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count - at, kChunk));
        bytes.resize(at + step);
        // A stream that ends among the text's bytes gives BadFormat, the same cause as when Left
        // shows the shortfall beforehand; one that ends inside the prefix gives EndOfFile.
        if (Read(bytes.data() + at, step) != step) throw CKivArchiveException(Cause::BadFormat);
    }
}

void CKivArchive::ReadText(std::string& text) {
    Need(load);
    bool wide = false;
    std::uint32_t length = ReadTextLength(wide);
    std::string bytes;
    // Widened before doubling: in 32 bits a length of 0x80000001 would wrap to 2 and pass the
    // limit.
    ReadTextBytes(bytes, wide ? std::uint64_t{length} * 2 : length);
    text = wide ? Utf16ToCp932(bytes) : std::move(bytes);
}

CKivArchive& operator<<(CKivArchive& ar, const CKivPoint& value) {
    return ar << value.x << value.y;
}

CKivArchive& operator>>(CKivArchive& ar, CKivPoint& value) {
    CKivPoint read;
    ar >> read.x >> read.y;
    value = read;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivAngle& value) {
    return ar << value.GetDeg(0);
}

CKivArchive& operator>>(CKivArchive& ar, CKivAngle& value) {
    double degrees = 0.0;
    ar >> degrees;
    value = CKivAngle(degrees, 0);
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivLine& value) {
    return ar << value.p1 << value.p2;
}

CKivArchive& operator>>(CKivArchive& ar, CKivLine& value) {
    CKivPoint p1;
    CKivPoint p2;
    ar >> p1 >> p2;
    // The ends are set just as read, so the line keeps its direction from p1 to p2; a box goes
    // through its constructor instead.
    value.p1 = p1;
    value.p2 = p2;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivRect& value) {
    return ar << value.p1 << value.p2;
}

CKivArchive& operator>>(CKivArchive& ar, CKivRect& value) {
    CKivPoint p1;
    CKivPoint p2;
    ar >> p1 >> p2;
    value = CKivRect(p1, p2);
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivStream& value) {
    ar.WriteText(value.Str());
    return ar;
}

CKivArchive& operator>>(CKivArchive& ar, CKivStream& value) {
    std::string text;
    ar.ReadText(text);
    value = CKivStream(std::string_view(text));
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivCircle& value) {
    return ar << value.centre << value.radius;
}

CKivArchive& operator>>(CKivArchive& ar, CKivCircle& value) {
    CKivPoint centre;
    double radius = 0.0;
    ar >> centre >> radius;
    value.centre = centre;
    value.radius = radius;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivArc& value) {
    return ar << value.circle << value.start << value.end;
}

CKivArchive& operator>>(CKivArchive& ar, CKivArc& value) {
    CKivCircle circle;
    CKivAngle start;
    CKivAngle end;
    ar >> circle >> start >> end;
    value.circle = circle;
    value.start = start;
    value.end = end;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivOval& value) {
    return ar << value.centre << value.radii << value.rotation;
}

CKivArchive& operator>>(CKivArchive& ar, CKivOval& value) {
    CKivOval read;
    ar >> read.centre >> read.radii >> read.rotation;
    value = read;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivEllipse& value) {
    return ar << value.oval << value.start << value.end;
}

CKivArchive& operator>>(CKivArchive& ar, CKivEllipse& value) {
    CKivEllipse read;
    ar >> read.oval >> read.start >> read.end;
    value = read;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivFont& value) {
    return ar << value.width << value.height << value.spacing << value.angle << value.basePos
              << value.lineSpacing << value.face;
}

CKivArchive& operator>>(CKivArchive& ar, CKivFont& value) {
    // Starts as a copy of the target, not as a blank font, so whatever a font holds besides the
    // fields read here keeps its present value.
    CKivFont read(value);
    ar >> read.width >> read.height >> read.spacing >> read.angle >> read.basePos >>
        read.lineSpacing >> read.face;
    value = read;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivSize& value) {
    return ar << value.textGap << value.pointGap << value.extension << value.overshoot
              << value.arrowKind;
}

CKivArchive& operator>>(CKivArchive& ar, CKivSize& value) {
    // Copied from the target for the same reason as the font.
    CKivSize read(value);
    ar >> read.textGap >> read.pointGap >> read.extension >> read.overshoot >> read.arrowKind;
    value = read;
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivColor& value) {
    return ar << value.GetRGB();
}

CKivArchive& operator>>(CKivArchive& ar, CKivColor& value) {
    // The type must be exactly 32 bits wide: the archive's deleted templates reject other types at
    // compile time.
    std::uint32_t rgb = 0;
    ar >> rgb;
    value = CKivColor(rgb);
    return ar;
}

CKivArchive& operator<<(CKivArchive& ar, const CKivArrow& value) {
    return ar << value.start << value.end;
}

CKivArchive& operator>>(CKivArchive& ar, CKivArrow& value) {
    std::int32_t start = 0;
    std::int32_t end = 0;
    // Both kinds are read before either is assigned, so a stream that ends after the first does
    // not leave a new start beside an old end.
    ar >> start >> end;
    value.start = start;
    value.end = end;
    return ar;
}
