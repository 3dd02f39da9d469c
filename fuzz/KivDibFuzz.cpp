// Reads any bytes as a tool-bar bitmap file, and as a bitmap in memory, as the tool bars and
// the program's pictures take them. Beyond surviving (no crash, no undefined behaviour, no
// leak, no unbounded time or memory), a bitmap taken from a file must decode whole, and every
// view of its header must agree with the header read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/engine/KivDib.h"
#include "fuzz/KivFuzzSupport.h"

namespace {

// Decodes a bitmap in memory and checks the picture against its header; true when it decoded.
bool Decode(std::span<const std::uint8_t> dib) {
    const std::optional<KivDibHeader> header = KivReadDibHeader(dib);
    const std::optional<KivDibImage> image = KivDecodeDib(dib);
    KivFuzzCheck(GetDibWidth(dib) == (header ? header->width : 0) &&
                     GetDibHeight(dib) == (header ? header->height : 0) &&
                     GetDibColorCount(dib) == (header ? header->colorCount : 0) &&
                     GetDibPaletteSize(dib) == (header ? header->paletteSize : 0) &&
                     (GetDibBits(dib) != nullptr) == header.has_value(),
                 "the header's views agree with the header");
    if (!image) return false;
    KivFuzzCheck(header.has_value(), "a picture has a header");
    KivFuzzCheck(image->width == header->width && image->height == header->height &&
                     image->pixels.size() ==
                         static_cast<std::size_t>(image->width) * image->height,
                 "a picture has the header's size");
    KivFuzzCheck(header->BitsOffset() + header->BitsSize() <= dib.size(),
                 "the rows decoded lie inside the bitmap");
    for (std::uint32_t pixel : image->pixels)
        KivFuzzCheck((pixel >> 24) == 0xff, "every pixel is opaque");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Decode(bytes);

    const std::optional<std::vector<std::uint8_t>> dib = KivDibFromFile(bytes);
    if (!dib) return 0;
    KivFuzzCheck(Decode(*dib), "a bitmap taken from a file decodes");

    // The same through the file the tool bar reads.
    static KivFuzzFolder folder("kivBmpFuzz");
    folder.Write("button.bmp", data, size);
    const std::optional<std::vector<std::uint8_t>> read =
        KivReadBitmapFile(folder.Name("button.bmp"));
    KivFuzzCheck(read == dib, "the file reads as its bytes do");
    return 0;
}
