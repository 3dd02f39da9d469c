#pragma once

#include <QCursor>
#include <optional>

#include "app/engine/view/KivViewCommands.h"

// The mouse cursor of a drawing view for the controller's choice; nullopt for the window's own
// arrow. The pictures are drawn here, 32 x 32 pixels in black with a white edge so
// that they show on any paper colour.
std::optional<QCursor> KivQtCursor(KivCursor cursor);
