#include "app/shell/CKivColorButton.h"

#include <QPainter>

#include "app/shell/QtCp932.h"

namespace {

QColor ToQColor(const CKivColor& color) {
    const std::uint32_t rgb = color.GetRGB();
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

CKivColorButton::CKivColorButton(QWidget* parent) : QPushButton(parent) {
    setMinimumSize(40, 22);
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

CKivColor CKivColorButton::GetColor() const { return CKivColor(FromQt(text())); }

void CKivColorButton::SetColor(const CKivColor& color) {
    setText(ToQt(CKivStream(color)));
    update();
}

void CKivColorButton::OnClicked() {
    CKivColor color = GetColor();
    const bool chosen = color.Dialog() != 0;
    SetColor(color);
    if (chosen && chosen_) chosen_();
}

void CKivColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect item = rect();
    // The swatch: the item shrunk by 3 pixels at the left and top and 4 at the right and bottom.
    const QRect swatch = item.adjusted(3, 3, -4, -4);
    if (isEnabled()) painter.fillRect(swatch, ToQColor(GetColor()));
    else painter.fillRect(swatch, palette().color(QPalette::Disabled, QPalette::Button));
    // A raised frame, sunken while pressed: light at the top and left, grey at the others.
    const QColor light(255, 255, 255);
    const QColor shade(0x80, 0x80, 0x80);
    const bool down = isDown();
    const QColor topLeft = down ? shade : light;
    const QColor bottomRight = down ? light : shade;
    const int r = item.right();
    const int b = item.bottom();
    painter.setPen(topLeft);
    painter.drawLine(0, 0, r, 0);
    painter.drawLine(0, 0, 0, b);
    painter.setPen(bottomRight);
    painter.drawLine(0, b, r, b);
    painter.drawLine(r, 0, r, b);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(item.adjusted(2, 2, -3, -3));
    }
}
