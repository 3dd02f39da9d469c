#include "app/shell/QtProgramImages.h"

#include <QPixmap>
#include <cstdint>
#include <vector>

#include "app/engine/KivDib.h"
#include "app/shell/ProgramBitmaps.h"

std::optional<QImage> ProgramImage(unsigned id) {
    const std::optional<std::vector<std::uint8_t>> dib = KivDibFromFile(ProgramBitmap(id));
    if (!dib) return std::nullopt;
    const std::optional<KivDibImage> decoded = KivDecodeDib(*dib);
    if (!decoded) return std::nullopt;
    QImage image(decoded->width, decoded->height, QImage::Format_RGB32);
    for (int y = 0; y < decoded->height; ++y)
        for (int x = 0; x < decoded->width; ++x) image.setPixel(x, y, decoded->At(x, y));
    return image;
}

QIcon ProgramIcon() {
    const std::optional<QImage> image = ProgramImage(kProgramIcon);
    return image ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}
