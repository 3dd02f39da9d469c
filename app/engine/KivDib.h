#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// Device-independent bitmaps, as .bmp files hold them after their 14-byte file header: an
// information header (40 bytes, or one of its longer successors) or the older 12-byte core
// header, then the colour table, then the pixel rows, the bottom row first unless the height is
// negative. Tool-bar images and the program's own pictures are kept in this form.
//
// Every byte here comes from outside the program: a size, count or offset is believed only when
// the bytes it speaks of are there. Bitmaps that are compressed, or that would need more memory
// than a picture of kMaxDibPixels, are not read.

constexpr std::size_t kDibFileHeaderSize = 14;
constexpr std::uint16_t kDibFileType = 0x4D42;  // "BM"
constexpr std::size_t kDibInfoHeaderSize = 40;
constexpr std::size_t kDibCoreHeaderSize = 12;
constexpr std::int64_t kMaxDibPixels = 2048 * 2048;

// What the header of a bitmap in memory says, checked against the bytes there are: the header
// and the colour table lie inside them and the sizes are ones this reader draws.
struct KIV_CORE_API KivDibHeader {
    std::uint32_t headerSize = 0;  // 12 for the core header, 40 or more for the information header
    std::int32_t width = 0;        // pixels, above 0
    std::int32_t height = 0;       // pixels, above 0
    bool topDown = false;          // rows from the top (a negative height in the file)
    std::uint16_t bitCount = 0;    // 1, 4, 8, 16, 24 or 32
    std::uint32_t colorCount = 0;  // entries of the colour table
    std::uint32_t paletteSize = 0; // bytes of the colour table
    std::size_t RowBytes() const;  // one pixel row with its padding to 4 bytes
    std::size_t BitsSize() const { return RowBytes() * static_cast<std::size_t>(height); }
    std::size_t BitsOffset() const { return headerSize + paletteSize; }
};

// The header of a bitmap in memory (no file header); nullopt when it is not one this reader
// takes or its colour table does not fit in the bytes. The pixel rows are not looked at.
KIV_CORE_API std::optional<KivDibHeader> KivReadDibHeader(std::span<const std::uint8_t> dib);

// The header's fields of a bitmap in memory; 0 (null for the bits) when KivReadDibHeader refuses
// it. The palette size is the colour count times 4 (information header) or 3 (core header); the
// bits follow the header and the colour table.
KIV_CORE_API int GetDibWidth(std::span<const std::uint8_t> dib);
KIV_CORE_API int GetDibHeight(std::span<const std::uint8_t> dib);
KIV_CORE_API unsigned GetDibColorCount(std::span<const std::uint8_t> dib);
KIV_CORE_API unsigned GetDibPaletteSize(std::span<const std::uint8_t> dib);
KIV_CORE_API const std::uint8_t* GetDibBits(std::span<const std::uint8_t> dib);

// A decoded picture: rows from the top, each pixel 0xffRRGGBB.
struct KivDibImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The picture of a bitmap in memory whose pixel rows follow its colour table; nullopt when the
// header is refused or the rows are not all there. A colour index beyond the table is black.
KIV_CORE_API std::optional<KivDibImage> KivDecodeDib(std::span<const std::uint8_t> dib);

// The bitmap in memory of a .bmp file's bytes: "BM", then the header, the colour table and the
// rows, which are taken from where the file header's offset points when that lies between the
// colour table and the end, else from right after the colour table. nullopt when the file is not
// a bitmap, is cut short or is refused by KivReadDibHeader.
KIV_CORE_API std::optional<std::vector<std::uint8_t>> KivDibFromFile(
    std::span<const std::uint8_t> file);

// KivDibFromFile on the file of that name (CP932); nullopt also when it cannot be read or is
// longer than any picture this reader takes.
KIV_CORE_API std::optional<std::vector<std::uint8_t>> KivReadBitmapFile(const CKivStream& path);

// The image file of a tool-bar button: the plug-in file name with its extension replaced by
// "bmp" ("E_Fillet.so" gives "E_Fillet.bmp"; a name without extension gains ".bmp"). Empty for a
// command without a plug-in, whose button then has no image.
KIV_CORE_API CKivStream KivToolBarBitmapName(const CKivStream& plugin);
