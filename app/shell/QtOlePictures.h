#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "app/engine/view/KivCanvas.h"

class CKivOleItem;
namespace Poppler {
class Document;
}

// What an embedded item looks like in its frame: its picture when its bytes decode as one (PNG,
// JPEG, BMP, GIF and whatever else Qt's image readers take; SVG; a PDF's first page), else the
// desktop's icon for its type with its file name. Each item is decoded once per change of its
// bytes and the picture made once per frame size, so redrawing at the same zoom costs one copy
// to the canvas.
class QtOlePictures {
public:
    // The item's picture scaled into box (device pixels), its aspect kept and centred.
    void Draw(KivCanvas& canvas, const CKivOleItem& item, const KivPixelBox& box);

    // The picture drawn for the item into a box of size; for tests and for Draw.
    QImage Picture(const CKivOleItem& item, QSize size);

private:
    struct Entry {
        std::uint64_t revision = 0;
        QImage decoded;  // a raster picture; null: none
        // A vector picture (SVG, a PDF's first page) is drawn afresh at each frame size, so it
        // stays sharp however far it is zoomed: its size in its own units, empty when none.
        QSizeF vector;
        std::shared_ptr<Poppler::Document> pdf;  // loaded once, its first page drawn per size
        QSize size;      // of scaled
        QImage scaled;   // ARGB32, the size of the box
    };
    std::unordered_map<const CKivOleItem*, Entry> cache_;
};
