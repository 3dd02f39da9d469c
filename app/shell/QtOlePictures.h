#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <unordered_map>

#include "app/engine/view/KivCanvas.h"

class CKivOleItem;

// What an embedded item looks like in its frame: its picture when its bytes decode as one (PNG,
// JPEG, BMP, GIF and whatever else Qt's image readers take), else the desktop's icon for its
// type with its file name. Each item is decoded once per change of its bytes and the picture
// scaled once per frame size, so redrawing at the same zoom costs one copy to the canvas.
class QtOlePictures {
public:
    // The item's picture scaled into box (device pixels), its aspect kept and centred.
    void Draw(KivCanvas& canvas, const CKivOleItem& item, const KivPixelBox& box);

    // The picture drawn for the item into a box of size; for tests and for Draw.
    QImage Picture(const CKivOleItem& item, QSize size);

private:
    struct Entry {
        std::uint64_t revision = 0;
        QImage decoded;  // null: not a picture, the icon stands for it
        QSize size;      // of scaled
        QImage scaled;   // ARGB32, the size of the box
    };
    std::unordered_map<const CKivOleItem*, Entry> cache_;
};
