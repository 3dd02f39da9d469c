#include "model/settings/CKivVec.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

#include "base/CKivFileException.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/RegularFile.h"
#include "platform/StringResources.h"

namespace {

constexpr unsigned kNameResource = 139;
constexpr std::size_t kOffsetFileBytes = CKivVec::kEntries * 4;

// The full-width character a single byte is drawn with, 0 when it has none. The katakana of
// 0xB1-0xDD are the full-width ones of the same sound; 0x5C and 0x7E are the yen sign and the
// overline, as this code page reads them.
unsigned MapSingleByte(unsigned char c) {
    static constexpr unsigned short k21[] = {0x8149, 0x818D, 0x8194, 0x8190, 0x8193,
                                             0x8195, 0x814C, 0x8169, 0x816A, 0x8196,
                                             0x817B, 0x8143, 0x817C, 0x8144, 0x815E};
    static constexpr unsigned short k3A[] = {0x8146, 0x8147, 0x8171, 0x8181,
                                             0x8172, 0x8148, 0x8197};
    static constexpr unsigned short k5B[] = {0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D};
    static constexpr unsigned short k7B[] = {0x816F, 0x8162, 0x8170, 0x8150};
    static constexpr unsigned short kA1[] = {
        // 0xA1-0xA5: punctuation; 0xA6-0xAF: wo and the small kana; 0xB0: the long vowel
        0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346,
        0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,
        // 0xB1-0xDD
        0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
        0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
        0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A,
        0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,
        0x838B, 0x838C, 0x838D, 0x838F, 0x8393,
        // 0xDE, 0xDF: the sound marks
        0x814A, 0x814B};
    static_assert(std::size(kA1) == 0xDF - 0xA1 + 1);

    if (c == 0x20 || c == 0x7F || c == 0xA0) return 0x8140;
    if (c >= '0' && c <= '9') return 0x824Fu + (c - '0');
    if (c >= 'A' && c <= 'Z') return 0x8260u + (c - 'A');
    if (c >= 'a' && c <= 'z') return 0x8281u + (c - 'a');
    if (c >= 0x21 && c <= 0x2F) return k21[c - 0x21];
    if (c >= 0x3A && c <= 0x40) return k3A[c - 0x3A];
    if (c >= 0x5B && c <= 0x60) return k5B[c - 0x5B];
    if (c >= 0x7B && c <= 0x7E) return k7B[c - 0x7B];
    if (c >= 0xA1 && c <= 0xDF) return kA1[c - 0xA1];
    return 0;
}

// The entry of a double-byte code, -1 outside the table: lead bytes 0xF0-0xFC, trail bytes
// below 0x40, 0x7F and above 0xFC have none.
int TableIndex(unsigned code) {
    const unsigned lead = code >> 8, trail = code & 0xFF;
    int row = -1, column = -1;
    if (lead >= 0x81 && lead <= 0x9F) row = static_cast<int>(lead - 0x81);
    if (lead >= 0xE0 && lead <= 0xEF) row = static_cast<int>(lead - 0xC1);
    if (trail >= 0x40 && trail <= 0x7E) column = static_cast<int>(trail - 0x40);
    if (trail >= 0x80 && trail <= 0xFC) column = static_cast<int>(trail - 0x41);
    if (row < 0 || column < 0) return -1;
    return row * CKivVec::kColumns + column;
}

// Reads up to size bytes; the number read, or -1 (errno set) on a read error.
long ReadUpTo(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

// Opens a file of the font for reading; -1 with errno set when it cannot be (a folder, a pipe or
// a device neither).
int OpenForReading(const CKivStream& name) {
    const std::optional<std::string> path = kiv::platform::FileSystemPath(name.Str());
    if (!path) {
        errno = EILSEQ;
        return -1;
    }
    return kiv::platform::OpenRegularFile(*path);
}

class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() { ::close(fd_); }

private:
    int fd_;
};

}  // namespace

CKivVec::CKivVec(const CKivStream& basePath)
    : offsets_(kEntries, -1), strokes_(kMaxStrokes * 4, 0) {
    if (std::optional<std::string> name = kiv::platform::FindModuleString("tavObj", kNameResource))
        name_ = CKivStream(*name);

    offsetPath_ = basePath + ".vid";
    const int fd = OpenForReading(offsetPath_);
    if (fd < 0) {
        loadError_ = errno;
        return;
    }
    FileCloser closer(fd);
    std::vector<unsigned char> bytes(kOffsetFileBytes);
    const long got = ReadUpTo(fd, bytes.data(), bytes.size());
    if (got < 0) {
        loadError_ = errno;
        return;
    }
    // A short file gives the entries it holds; the others stay without a glyph.
    const std::size_t entries = static_cast<std::size_t>(got) / 4;
    for (std::size_t k = 0; k < entries; ++k) {
        const unsigned char* b = &bytes[4 * k];
        const std::uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
        offsets_[k] = static_cast<std::int32_t>(v);
    }
    strokePath_ = basePath + ".vdt";
}

CKivVec::CKivVec(const CKivVec& other) = default;

CKivVec& CKivVec::operator=(const CKivVec& other) = default;

CKivVec::~CKivVec() = default;

void CKivVec::VecMake(const CKivPoint& base, const CKivStream& text, const CKivFont& font,
                      CKivList<CKivLine*>& out) {
    if (!IsLoaded()) {
        // No offset file was read: without it every glyph would be a guess.
        throw CKivFileException(offsetPath_, CKivFileException::CauseOf(loadError_), loadError_);
    }
    const int fd = OpenForReading(strokePath_);
    if (fd < 0) {
        const int error = errno;
        throw CKivFileException(strokePath_, CKivFileException::CauseOf(error), error);
    }
    FileCloser closer(fd);

    origin_ = base;
    CKivPoint lineStart;
    CKivPoint pen;
    const CKivPoint u = font.angle.Rotate();
    const std::string& s = text.Str();
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            lineStart += font.angle._1ji(CKivPoint(0.0, -font.lineSpacing));
            pen = lineStart;
            i += 2;
            continue;
        }
        unsigned code;
        bool wide;
        if (kiv::platform::IsLeadByte(c)) {
            // A lead byte with nothing behind it is no character.
            if (i + 1 >= s.size()) break;
            code = (c << 8) | static_cast<unsigned char>(s[i + 1]);
            wide = true;
            i += 2;
        } else {
            code = MapSingleByte(c);
            if (code == 0) break;
            wide = false;
            ++i;
        }
        const int count = LoadGlyph(fd, code);
        const double sx = wide ? font.width / kGrid * 2.0 : font.width / kGrid;
        Calc(out, pen, sx, font.height / kGrid, u.x, u.y, count);
        pen += u * (wide ? 2.0 * font.width + font.spacing : font.width + font.spacing);
    }
}

int CKivVec::LoadGlyph(int fd, unsigned code) {
    const int index = TableIndex(code);
    if (index < 0) return 0;
    const std::int32_t position = offsets_[static_cast<std::size_t>(index)];
    if (position < 0) return 0;
    unsigned char count = 0;
    if (::pread(fd, &count, 1, position) != 1) return 0;
    // More strokes than the buffer holds is no glyph this font can draw.
    if (count > kMaxStrokes) return 0;
    const std::size_t bytes = std::size_t(count) * 4;
    // A record cut short by the end of the file would leave strokes of an earlier glyph in use.
    if (::pread(fd, strokes_.data(), bytes, off_t(position) + 1) != static_cast<ssize_t>(bytes))
        return 0;
    return count;
}

void CKivVec::Calc(CKivList<CKivLine*>& out, const CKivPoint& pen, double sx, double sy,
                   double c, double s, int count) {
    for (int k = 0; k < count; ++k) {
        const signed char* v = &strokes_[static_cast<std::size_t>(4 * k)];
        const CKivPoint a(sx * v[0] * 0.5, -sy * v[1] * 0.5);
        const CKivPoint b(sx * v[2] * 0.5, -sy * v[3] * 0.5);
        if (a.x == b.x && a.y == b.y) continue;
        const CKivPoint ta(c * a.x - s * a.y, c * a.y + s * a.x);
        const CKivPoint tb(c * b.x - s * b.y, c * b.y + s * b.x);
        out.AddTail(new CKivLine(ta + pen + origin_, tb + pen + origin_));
    }
}
