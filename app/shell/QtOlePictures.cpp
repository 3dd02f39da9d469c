#include "app/shell/QtOlePictures.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <string>

#include "app/engine/document/CKivOleItem.h"
#include "platform/Cp932.h"

namespace {

// A frame zoomed far in can be many thousand pixels wide: the picture is made no larger than
// this and the canvas stretches it, so memory stays bounded whatever the zoom.
constexpr int kMaxSide = 4096;
// The pictures of other items are forgotten when the cache holds more than this many bytes
// (decoded and scaled pictures together); the items that are drawn come back on their next draw.
constexpr qsizetype kMaxCacheBytes = qsizetype{192} << 20;

QSize Bounded(QSize size) {
    const int longest = std::max(size.width(), size.height());
    if (longest <= kMaxSide) return size;
    return size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QString NameOf(const CKivOleItem& item) {
    return QString::fromStdString(kiv::platform::Cp932ToUtf8(item.GetName().Str()));
}

// The item's type as recorded, or by its file name's extension when that says nothing.
QMimeType TypeOf(const CKivOleItem& item) {
    const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForName(QString::fromStdString(item.GetType()));
    if (type.isValid() && !type.isDefault()) return type;
    return types.mimeTypeForFile(NameOf(item), QMimeDatabase::MatchExtension);
}

QIcon IconFor(const CKivOleItem& item) {
    const QMimeType type = TypeOf(item);
    QIcon fallback;
    if (QApplication::style() != nullptr)
        fallback = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
}

// The icon over the file name, both centred in the frame.
void PaintIcon(QImage& image, const CKivOleItem& item) {
    const QString name = NameOf(item);
    const int w = image.width(), h = image.height();
    const int side = std::max(1, std::min({w, h * 2 / 3, 256}));
    QPainter painter(&image);
    const int textHeight = std::max(6, side / 4);
    const int top = std::max(0, (h - side - textHeight) / 2);
    IconFor(item).paint(&painter, QRect((w - side) / 2, top, side, side));
    if (name.isEmpty() || h - top - side < 4) return;
    QFont font = painter.font();
    font.setPixelSize(textHeight);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect line(0, top + side, w, h - top - side);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(name, Qt::ElideMiddle, w));
}

// The size of an SVG drawing in its own units; empty when the bytes are not one.
QSizeF SvgSize(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "svg").size();
}

QImage RenderSvg(QByteArray bytes, QSize size) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(size);
    return reader.read();
}

}  // namespace

QImage QtOlePictures::Picture(const CKivOleItem& item, QSize size) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    size = Bounded(size);
    Entry& entry = cache_[&item];
    if (entry.revision != item.GetRevision()) {
        entry = Entry{};
        entry.revision = item.GetRevision();
        const std::string& data = item.GetData();
        const auto length = static_cast<qsizetype>(data.size());
        const QMimeType type = TypeOf(item);
        if (type.inherits("application/pdf")) {
            // Poppler reads the bytes it is given as it draws: its own copy, so the item's may
            // change under it.
            std::shared_ptr<Poppler::Document> pdf =
                Poppler::Document::loadFromData(QByteArray(data.data(), length));
            const std::unique_ptr<Poppler::Page> page =
                pdf && !pdf->isLocked() ? pdf->page(0) : nullptr;
            if (page && !page->pageSizeF().isEmpty()) {
                pdf->setRenderHint(Poppler::Document::Antialiasing);
                pdf->setRenderHint(Poppler::Document::TextAntialiasing);
                entry.vector = page->pageSizeF();
                entry.pdf = std::move(pdf);
            }
        } else if (type.inherits("image/svg+xml")) {
            entry.vector = SvgSize(QByteArray::fromRawData(data.data(), length));
        } else if (!data.empty()) {
            entry.decoded = QImage::fromData(QByteArray::fromRawData(data.data(), length));
            if (!entry.decoded.isNull())
                entry.decoded = entry.decoded.convertToFormat(QImage::Format_ARGB32);
        }
    }
    if (entry.size == size && !entry.scaled.isNull()) return entry.scaled;

    QImage scaled(size, QImage::Format_ARGB32);
    scaled.fill(Qt::transparent);
    QImage fitted;
    if (!entry.decoded.isNull()) {
        fitted = entry.decoded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else if (!entry.vector.isEmpty()) {
        const QSizeF box = entry.vector.scaled(QSizeF(size), Qt::KeepAspectRatio);
        const QSize pixels = box.toSize().expandedTo(QSize(1, 1));
        if (entry.pdf) {
            // At the resolution that makes the page the fitted size; 72 points to the inch.
            if (const std::unique_ptr<Poppler::Page> page = entry.pdf->page(0))
                fitted = page->renderToImage(72.0 * pixels.width() / entry.vector.width(),
                                             72.0 * pixels.height() / entry.vector.height());
        } else {
            const std::string& data = item.GetData();
            fitted = RenderSvg(
                QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())),
                pixels);
        }
    }
    if (!fitted.isNull()) {
        QPainter painter(&scaled);
        painter.drawImage((size.width() - fitted.width()) / 2,
                          (size.height() - fitted.height()) / 2, fitted);
    } else {
        PaintIcon(scaled, item);
    }
    entry.size = size;
    entry.scaled = scaled;
    qsizetype bytes = 0;
    for (const auto& [key, held] : cache_)
        bytes += held.decoded.sizeInBytes() + held.scaled.sizeInBytes();
    if (bytes > kMaxCacheBytes)
        std::erase_if(cache_, [&](const auto& held) { return held.first != &item; });
    return scaled;
}

void QtOlePictures::Draw(KivCanvas& canvas, const CKivOleItem& item, const KivPixelBox& box) {
    const int left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const int top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    const QImage picture = Picture(item, QSize(right - left, bottom - top));
    if (picture.isNull()) return;
    canvas.Image({left, top, right, bottom},
                 {picture.width(), picture.height(),
                  reinterpret_cast<const std::uint32_t*>(picture.constBits())});
}
