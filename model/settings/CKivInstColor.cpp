/*
 * Moves ten colours between the members and the profile, where each is a hexadecimal number under
 * a key spelled like its member. Load and save meet only in those key strings, so a key changed on
 * one side alone makes the next load fall back to the default.
 */
#include "model/settings/CKivInstColor.h"

#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "Color";

CKivColor Read(const char* key, std::uint32_t defaultValue) {
    return CKivColor(ProfileGetHex(kSection, key, defaultValue));
}

void Write(const char* key, const CKivColor& color) {
    ProfileSetHex(kSection, key, color.GetRGB());
}

}  // namespace

void CKivInstColor::Load_INI() {
    Select = Read("Select", 0x0080ff);
    Rubber = Read("Rubber", 0xff00ff);
    Grid = Read("Grid", 0xbfbfbf);
    Paper = Read("Paper", 0xffffff);
    Board = Read("Board", 0xdfffdf);
    Center = Read("Center", 0x00ff00);
    Shadow = Read("Shadow", 0x704070);
    Original = Read("Original", 0xff0000);
    Reference = Read("Reference", 0x7040ff);
    Preview = Read("Preview", 0x808080);
}

void CKivInstColor::Save_INI() const {
    // What is not written below is gone after this, so a new colour needs a line here too.
    ProfileDeleteSection(kSection);
    Write("Select", Select);
    Write("Grid", Grid);
    Write("Paper", Paper);
    Write("Rubber", Rubber);
    Write("Board", Board);
    Write("Center", Center);
    Write("Shadow", Shadow);
    Write("Original", Original);
    Write("Reference", Reference);
    Write("Preview", Preview);
}
