#include "app/shell/CKivTextToolBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/KivDib.h"
#include "app/engine/KivFrameTexts.h"
#include "app/engine/command/KivProgramResources.h"
#include "app/shell/ProgramBitmaps.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtProgramImages.h"

namespace {

// The program's pictures show the button face in this grey.
constexpr QRgb kButtonFace = 0xffc0c0c0;
// The face's shadow and its light edge, in which a greyed button is drawn.
constexpr QRgb kButtonShadow = 0xff808080;
constexpr QRgb kButtonHighlight = 0xffffffff;

// The pictures are drawn in a few colours with black outlines on a light face. The toolkit greys
// a picture by shading its colours, which leaves black outlines dark: a button nobody answers
// would look as if it could be clicked. Greyed, a picture is its shape (the pixels darker than the
// button face) in the face's shadow, over the same shape in the light edge one pixel down and to
// the right.
QPixmap GreyedPicture(const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const auto inShape = [&source](int x, int y) {
        if (!source.valid(x, y)) return false;
        const QRgb pixel = source.pixel(x, y);
        return qAlpha(pixel) != 0 && qGray(pixel) < qGray(kButtonFace);
    };
    QImage greyed(source.size(), QImage::Format_ARGB32);
    greyed.fill(Qt::transparent);
    for (int y = 0; y < greyed.height(); ++y)
        for (int x = 0; x < greyed.width(); ++x) {
            if (inShape(x, y))
                greyed.setPixel(x, y, kButtonShadow);
            else if (inShape(x - 1, y - 1))
                greyed.setPixel(x, y, kButtonHighlight);
        }
    return QPixmap::fromImage(greyed);
}

}  // namespace

int DrawDib(QPainter& painter, const QRect& destination, std::span<const std::uint8_t> dib,
            const QRect& source) {
    const std::optional<KivDibImage> decoded = KivDecodeDib(dib);
    if (!decoded) return 0;
    const QImage image = ToQImage(*decoded);
    const QRect from = source.intersected(image.rect());
    if (from.isEmpty() || destination.isEmpty()) return 0;
    // No smoothing: a shrunk image keeps whole pixels, as a colour-on-colour stretch does.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(destination, image, from);
    painter.restore();
    return from.height();
}

int DrawBitmapFile(QPainter& painter, const CKivStream& path, const QRect& cell) {
    if (path.IsEmpty()) return 0;
    const std::optional<std::vector<std::uint8_t>> dib = KivReadBitmapFile(path);
    if (!dib) return 0;
    return DrawDib(painter, cell, *dib, QRect(0, 0, GetDibWidth(*dib), GetDibHeight(*dib)));
}

CKivTextToolBar::CKivTextToolBar(QWidget* parent) : QToolBar(parent) {
    setIconSize(QSize(kCellWidth, kCellHeight));
}

CKivTextToolBar::CKivTextToolBar(const ToolBarEntry& entry, QWidget* parent)
    : CKivTextToolBar(parent) {
    title_ = entry.title;
    buttons_ = entry.buttons;
}

CKivTextToolBar::~CKivTextToolBar() = default;

void CKivTextToolBar::SetBarId(std::uint32_t id) {
    barId_ = id;
    setObjectName(QStringLiteral("Bar%1").arg(id));
}

void CKivTextToolBar::NewStrip() {
    // An empty bar has an empty strip; it is still a bar the user can show and hide.
    strip_ = QImage(std::max(1, GetButtonCount()) * kCellWidth, kCellHeight,
                    QImage::Format_ARGB32);
    strip_.fill(Qt::transparent);
}

int CKivTextToolBar::LoadImages(const CKivMenuDefinition& definitions,
                                const CKivStream& appFolder) {
    NewStrip();
    if (strip_.isNull()) return 0;
    {
        QPainter painter(&strip_);
        int x = 0;
        for (std::uint32_t id : buttons_) {
            if (id == CKivMenuDefinition::kSeparator) continue;
            const CKivStream name = KivToolBarBitmapName(definitions.GetDllName(id));
            if (!name.IsEmpty())
                DrawBitmapFile(painter, appFolder + "../Bitmap/" + name,
                               QRect(x, 0, kCellWidth, kCellHeight));
            x += kCellWidth;
        }
    }
    setWindowTitle(ToQt(title_));
    return 1;
}

int CKivTextToolBar::LoadProgramBar(const KivProgramBar& bar) {
    title_ = LoadCp932String(bar.id);
    buttons_ = bar.buttons;
    NewStrip();
    {
        QPainter painter(&strip_);
        int x = 0;
        for (std::uint32_t id : buttons_) {
            if (id == CKivMenuDefinition::kSeparator) continue;
            // A picture the program lacks leaves the button without image, as a file would.
            if (std::optional<std::vector<std::uint8_t>> dib = KivDibFromFile(ProgramBitmap(id)))
                DrawDib(painter, QRect(x, 0, kCellWidth, kCellHeight), *dib,
                        QRect(0, 0, GetDibWidth(*dib), GetDibHeight(*dib)));
            x += kCellWidth;
        }
    }
    for (int y = 0; y < strip_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(strip_.scanLine(y));
        for (int x = 0; x < strip_.width(); ++x)
            if (row[x] == kButtonFace) row[x] = qRgba(0, 0, 0, 0);
    }
    setWindowTitle(ToQt(title_));
    return 1;
}

int CKivTextToolBar::SetDefinedButtons(const CKivMenuDefinition* definitions,
                                       std::function<void(std::uint32_t)> command) {
    clear();
    int x = 0;
    for (std::uint32_t id : buttons_) {
        if (id == CKivMenuDefinition::kSeparator) {
            addSeparator();
            continue;
        }
        const QImage picture = strip_.copy(x, 0, kCellWidth, kCellHeight);
        QIcon icon(QPixmap::fromImage(picture));
        icon.addPixmap(GreyedPicture(picture), QIcon::Disabled);
        x += kCellWidth;
        const QString tip = ToQt(KivToolTipText(id, definitions));
        QAction* action = addAction(icon, tip);
        action->setData(static_cast<uint>(id));
        action->setToolTip(tip);
        action->setStatusTip(ToQt(KivMessageString(id, definitions, CKivStream(), std::nullopt)));
        connect(action, &QAction::triggered, this, [command, id] {
            if (command) command(id);
        });
    }
    return 1;
}

QAction* CKivTextToolBar::FindButton(std::uint32_t id) const {
    for (QAction* action : actions())
        if (!action->isSeparator() && action->data().toUInt() == id) return action;
    return nullptr;
}

CKivBarCombo::CKivBarCombo(QWidget* parent) : QComboBox(parent) {}

int CKivBarCombo::Create(const QRect& rect, QWidget* parent, std::uint32_t id) {
    setParent(parent);
    setEditable(false);
    setGeometry(rect);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    id_ = id;
    show();
    return 1;
}

void CKivBarCombo::hidePopup() {
    // The toolkit calls this whenever the box hides, open or not.
    const bool open = view()->isVisible();
    QComboBox::hidePopup();
    if (open && closed_) closed_();
}
