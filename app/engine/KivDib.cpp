/*
 * Reads uncompressed bitmaps from memory or from a file and turns them into opaque 32-bit pixels.
 * Everything rests on KivReadDibHeader, which refuses layouts it does not know and makes sure that
 * the header and colour table lie inside the bytes. It does not look for the pixel rows, so
 * KivDecodeDib and KivDibFromFile check those themselves. A file goes through KivReadBitmapFile to
 * KivDibFromFile, whose packed result has the form KivDecodeDib takes.
 */
#include "app/engine/KivDib.h"

#include <string>

#include "platform/FilePath.h"
#include "platform/RegularFile.h"

namespace {

constexpr std::uint32_t kCompressionNone = 0;  // BI_RGB: plain rows; every other kind is refused
// The longest file worth reading: the largest header and colour table and the rows of the
// largest picture at 32 bits, with room for a gap before the rows.
constexpr std::size_t kMaxBitmapFileBytes = 32u << 20;

// Low byte first. The span does not check the index, so the caller must know that at + 1 lies
// inside it; U32 likewise needs at + 3.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    // Widened before the shift: a top byte of 0x80 or more would not fit a signed int when moved
    // up by 24.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool IsInfoHeaderSize(std::uint32_t size) {
    // The information header and its successors, which begin with the same 40 bytes.
    return size == kDibInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The top byte is a full alpha: red 255, green 128, blue 0 gives 0xffff8000.
    return 0xff000000u | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | b;
}

std::uint8_t Expand5(unsigned c) {
    // The upper three bits are repeated at the bottom so that the range is filled: 31 gives 248 +
    // 7 = 255, and 0 stays 0.
    return static_cast<std::uint8_t>((c << 3) | (c >> 2));
}

}  // namespace

std::size_t KivDibHeader::RowBytes() const {
    // Rows are padded to whole groups of four bytes: 5 pixels at 24 bits are 120 bits, which take
    // 16 bytes. The product is made in 64 bits so that a great width cannot wrap it.
    const std::uint64_t bits = static_cast<std::uint64_t>(width) * bitCount;
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

std::optional<KivDibHeader> KivReadDibHeader(std::span<const std::uint8_t> dib) {
    if (dib.size() < 4) return std::nullopt;
    KivDibHeader h;
    h.headerSize = U32(dib, 0);
    std::int64_t width = 0, height = 0;
    std::uint32_t used = 0;
    if (IsInfoHeaderSize(h.headerSize)) {
        if (dib.size() < h.headerSize) return std::nullopt;
        width = static_cast<std::int32_t>(U32(dib, 4));
        height = static_cast<std::int32_t>(U32(dib, 8));
        h.bitCount = U16(dib, 14);
        if (U32(dib, 16) != kCompressionNone) return std::nullopt;
        used = U32(dib, 32);
        switch (h.bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return std::nullopt;
        }
    } else if (h.headerSize == kDibCoreHeaderSize) {
        if (dib.size() < h.headerSize) return std::nullopt;
        width = U16(dib, 4);
        height = U16(dib, 6);
        h.bitCount = U16(dib, 10);
        switch (h.bitCount) {
        case 1: case 4: case 8: case 24: break;
        default: return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (height < 0) {
        h.topDown = true;
        // Held in 64 bits, even the lowest 32-bit height can be negated, and width * height below
        // cannot overflow.
        height = -height;
    }
    if (width <= 0 || height <= 0 || width * height > kMaxDibPixels) return std::nullopt;
    h.width = static_cast<std::int32_t>(width);
    h.height = static_cast<std::int32_t>(height);

    // 4 bits can name 16 colours. Above 8 bits the pixels hold their colours themselves, but a
    // table may still be given and has to be stepped over.
    const std::uint32_t indexed = h.bitCount <= 8 ? 1u << h.bitCount : 0;
    if (used != 0) {
        // More entries than indices can name, or a table beyond any real one, is not a bitmap.
        if ((indexed != 0 && used > indexed) || used > 256) return std::nullopt;
        h.colorCount = used;
    } else {
        h.colorCount = indexed;
    }
    // Table entries take three bytes after the core header and four after the others: 256 colours
    // need 768 or 1024 bytes.
    h.paletteSize = h.colorCount * (h.headerSize == kDibCoreHeaderSize ? 3 : 4);
    if (static_cast<std::uint64_t>(h.headerSize) + h.paletteSize > dib.size()) return std::nullopt;
    return h;
}

int GetDibWidth(std::span<const std::uint8_t> dib) {
    auto h = KivReadDibHeader(dib);
    return h ? h->width : 0;
}

int GetDibHeight(std::span<const std::uint8_t> dib) {
    auto h = KivReadDibHeader(dib);
    return h ? h->height : 0;
}

unsigned GetDibColorCount(std::span<const std::uint8_t> dib) {
    auto h = KivReadDibHeader(dib);
    return h ? h->colorCount : 0;
}

unsigned GetDibPaletteSize(std::span<const std::uint8_t> dib) {
    auto h = KivReadDibHeader(dib);
    return h ? h->paletteSize : 0;
}

const std::uint8_t* GetDibBits(std::span<const std::uint8_t> dib) {
    auto h = KivReadDibHeader(dib);
    // Points into the caller's bytes, so it lives only as long as they do; whether all rows follow
    // is not checked here.
    return h ? dib.data() + h->BitsOffset() : nullptr;
}

std::optional<KivDibImage> KivDecodeDib(std::span<const std::uint8_t> dib) {
    auto h = KivReadDibHeader(dib);
    // The rows are compared with what remains after the table, so a cut-off picture is refused
    // before any pixel is read.
    if (!h || h->BitsSize() > dib.size() - h->BitsOffset()) return std::nullopt;

    std::vector<std::uint32_t> palette(h->colorCount);
    const std::size_t entry = h->headerSize == kDibCoreHeaderSize ? 3 : 4;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t at = h->headerSize + i * entry;
        // Entries are stored blue, green, red; a fourth byte is ignored.
        palette[i] = Rgb(dib[at + 2], dib[at + 1], dib[at]);
    }
    auto color = [&](unsigned index) {
        // A table may be shorter than the pixel size allows: with 10 entries at 8 bits, pixel
        // value 200 comes out black.
        return index < palette.size() ? palette[index] : Rgb(0, 0, 0);
    };

    KivDibImage image;
    image.width = h->width;
    image.height = h->height;
    image.pixels.resize(static_cast<std::size_t>(h->width) * h->height);
    const std::size_t rowBytes = h->RowBytes();
    for (int r = 0; r < h->height; ++r) {
        const std::uint8_t* row = dib.data() + h->BitsOffset() + r * rowBytes;
        // Rows normally run from the bottom up: of three rows, the first stored one goes to y = 2.
        const int y = h->topDown ? r : h->height - 1 - r;
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * h->width;
        for (int x = 0; x < h->width; ++x) {
            switch (h->bitCount) {
            case 1:
                // The leftmost pixel is in the highest bit: x = 9 reads bit 6 of the second byte.
                out[x] = color((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                out[x] = color((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xf);
                break;
            case 8:
                out[x] = color(row[x]);
                break;
            case 16: {
                // Five bits each for red, green and blue from the top down; the highest bit is not
                // used.
                const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
                out[x] = Rgb(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
                break;
            }
            case 24:
                out[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:  // 32: blue, green, red and a byte that is not used
                out[x] = Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            }
        }
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> KivDibFromFile(std::span<const std::uint8_t> file) {
    if (file.size() < kDibFileHeaderSize || U16(file, 0) != kDibFileType) return std::nullopt;
    const std::span<const std::uint8_t> dib = file.subspan(kDibFileHeaderSize);
    auto h = KivReadDibHeader(dib);
    if (!h) return std::nullopt;
    const std::size_t size = h->BitsSize();
    // The position is tested first, so the subtraction cannot wrap below zero.
    auto fits = [&](std::size_t at) { return at <= dib.size() && size <= dib.size() - at; };

    // The file header's offset may leave a gap after the colour table; one that points into
    // the table or past the end is not believed.
    std::size_t bits = h->BitsOffset();
    // Counted from the start of the file, so the file header is taken off before use. With a
    // 40-byte header and 256 colours the smallest accepted value is 14 + 40 + 1024 = 1078; for a
    // smaller one the rows are taken right behind the table.
    const std::uint32_t offset = U32(file, 10);
    if (offset >= kDibFileHeaderSize + h->BitsOffset() && fits(offset - kDibFileHeaderSize))
        bits = offset - kDibFileHeaderSize;
    else if (!fits(bits))
        return std::nullopt;

    std::vector<std::uint8_t> out(dib.begin(), dib.begin() + h->BitsOffset());
    // Any gap before the rows is closed and bytes after them are dropped, so the result needs no
    // file offset to be read.
    out.insert(out.end(), dib.begin() + bits, dib.begin() + bits + size);
    return out;
}

std::optional<std::vector<std::uint8_t>> KivReadBitmapFile(const CKivStream& path) {
    if (path.IsEmpty()) return std::nullopt;
    const std::optional<std::string> name = kiv::platform::FileSystemPath(path.Str());
    if (!name) return std::nullopt;
    // Only a regular file: a pipe or a device named like a bitmap would hold the program.
    std::string bytes;
    if (kiv::platform::ReadRegularFile(*name, bytes, kMaxBitmapFileBytes) != 0)
        return std::nullopt;
    // The result is a copy and does not depend on bytes, which ends with this function.
    return KivDibFromFile(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

CKivStream KivToolBarBitmapName(const CKivStream& plugin) {
    if (plugin.IsEmpty()) return CKivStream();
    // Only the last extension is replaced: "a.b.dll" gives "a.b.bmp", and a name without a dot
    // just gains ".bmp".
    const int dot = plugin.ReverseFind('.');
    return (dot < 0 ? plugin : plugin.Left(dot)) + ".bmp";
}
