#include "app/shell/QtOlePictures.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <string>

#include "app/engine/CKivOleItem.h"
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

QIcon IconFor(const CKivOleItem& item, const QString& name) {
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForName(QString::fromStdString(item.GetType()));
    if (!type.isValid() || type.isDefault())
        type = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon fallback;
    if (QApplication::style() != nullptr)
        fallback = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
}

// The icon over the file name, both centred in the frame.
void PaintIcon(QImage& image, const CKivOleItem& item) {
    const QString name =
        QString::fromStdString(kiv::platform::Cp932ToUtf8(item.GetName().Str()));
    const int w = image.width(), h = image.height();
    const int side = std::max(1, std::min({w, h * 2 / 3, 256}));
    QPainter painter(&image);
    const int textHeight = std::max(6, side / 4);
    const int top = std::max(0, (h - side - textHeight) / 2);
    IconFor(item, name).paint(&painter, QRect((w - side) / 2, top, side, side));
    if (name.isEmpty() || h - top - side < 4) return;
    QFont font = painter.font();
    font.setPixelSize(textHeight);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect line(0, top + side, w, h - top - side);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(name, Qt::ElideMiddle, w));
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
        if (!data.empty())
            entry.decoded = QImage::fromData(
                QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())));
        if (!entry.decoded.isNull())
            entry.decoded = entry.decoded.convertToFormat(QImage::Format_ARGB32);
    }
    if (entry.size == size && !entry.scaled.isNull()) return entry.scaled;

    QImage scaled(size, QImage::Format_ARGB32);
    scaled.fill(Qt::transparent);
    if (!entry.decoded.isNull()) {
        const QImage fitted =
            entry.decoded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
