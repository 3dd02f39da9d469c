#include "app/shell/QtColorChooser.h"

#include <QApplication>
#include <QColorDialog>

bool QtColorChooser::Choose(std::uint32_t& rgb) {
    // The colour's layout is red in the low byte; "no colour" (all bits) offers white.
    const QColor preset(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(preset, QApplication::activeWindow());
    if (!chosen.isValid()) return false;
    rgb = static_cast<std::uint32_t>(chosen.red()) |
          static_cast<std::uint32_t>(chosen.green()) << 8 |
          static_cast<std::uint32_t>(chosen.blue()) << 16;
    return true;
}
