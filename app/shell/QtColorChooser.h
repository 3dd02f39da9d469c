#pragma once

#include "base/CKivColor.h"

// The system colour chooser behind CKivColor::Dialog: Qt's colour dialog, modal over the active
// window.
class QtColorChooser final : public KivColorChooser {
public:
    bool Choose(std::uint32_t& rgb) override;
};
