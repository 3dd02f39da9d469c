/*
 * Makes toolkit images from pictures stored with the program in three steps, loading, decoding and
 * copying pixels, where a failure in either of the first two gives an empty result.
 */
#include "app/shell/QtProgramImages.h"

#include <QPixmap>
#include <cstdint>
#include <vector>

#include "app/engine/KivDib.h"
#include "app/shell/ProgramBitmaps.h"

QImage ToQImage(const KivDibImage& dib) {
    QImage image(dib.width, dib.height, QImage::Format_RGB32);
    for (int y = 0; y < dib.height; ++y) {
        // The row pointer is fetched once per line, because QImage addresses its pixels by scan
        // line.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x) row[x] = dib.At(x, y);
    }
    return image;
}

std::optional<QImage> ProgramImage(unsigned id) {
    const std::optional<std::vector<std::uint8_t>> dib = KivDibFromFile(ProgramBitmap(id));
    if (!dib) return std::nullopt;
    const std::optional<KivDibImage> decoded = KivDecodeDib(*dib);
    if (!decoded) return std::nullopt;
    return ToQImage(*decoded);
}

QIcon ProgramIcon() {
    const std::optional<QImage> image = ProgramImage(kProgramIcon);
    return image ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}
