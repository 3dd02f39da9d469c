#pragma once

#include <QIcon>
#include <QImage>
#include <optional>

struct KivDibImage;

// A decoded device-independent bitmap as the toolkit's image.
QImage ToQImage(const KivDibImage& dib);

// The program's own pictures (ProgramBitmaps.h) as the toolkit's images; none when the program
// lacks the picture or cannot read it.
std::optional<QImage> ProgramImage(unsigned id);

// The program's icon, for its main window and the drawings' windows: without it the toolkit
// shows its own.
QIcon ProgramIcon();
