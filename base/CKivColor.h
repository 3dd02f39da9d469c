#pragma once

#include <cstdint>

#include "base/KivBaseApi.h"

class CKivStream;

// The colour chooser is a GUI service: the program installs one, tests install fakes. tavBase
// never opens a window itself.
class KIV_BASE_API KivColorChooser {
public:
    virtual ~KivColorChooser();
    // Modal, without owner window, preset with rgb. true with the chosen colour in rgb when the
    // user confirms; false (rgb untouched) when the user cancels.
    virtual bool Choose(std::uint32_t& rgb) = 0;
};

// A colour in the layout of a Windows colour value: red in the low byte, green in the second,
// blue in the third, the top byte 0 (red + green * 256 + blue * 65536).
class KIV_BASE_API CKivColor {
public:
    CKivColor() = default;
    CKivColor(unsigned char r, unsigned char g, unsigned char b)
        : rgb_(r | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16) {}
    explicit CKivColor(std::uint32_t value) : rgb_(value) {}
    // Reads the hexadecimal text form from a copy of the text; missing or unreadable gives black.
    explicit CKivColor(const CKivStream& text);

    std::uint32_t GetRGB() const { return rgb_; }
    CKivColor Xor(const CKivColor& c) const { return CKivColor(rgb_ ^ c.rgb_); }
    int operator==(const CKivColor& c) const { return rgb_ == c.rgb_; }
    int operator!=(const CKivColor& c) const { return rgb_ != c.rgb_; }

    // Lets the user choose a colour with the installed chooser, preset with this one. 1 when
    // the user confirmed (the choice replaces the colour); 0 when the user cancelled or no
    // chooser is installed (the colour is unchanged).
    int Dialog();

    // Installs the chooser Dialog uses (not owned; null removes it) and returns the previous one.
    static KivColorChooser* SetChooser(KivColorChooser* chooser);

private:
    std::uint32_t rgb_ = 0;
};
