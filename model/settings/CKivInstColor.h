#pragma once

#include "base/CKivColor.h"
#include "model/KivObjApi.h"

// The display colours of the installation, section "Color" of the profile.
class KIV_OBJ_API CKivInstColor {
public:
    CKivColor Rubber;     // rubber-band overlay
    CKivColor Select;     // selected elements
    CKivColor Grid;
    CKivColor Paper;
    CKivColor Board;      // drawing board around the paper
    CKivColor Center;     // centre point
    CKivColor Shadow;     // paper shadow
    CKivColor Original;   // base lines
    CKivColor Reference;  // reference point
    CKivColor Preview;

    // Every colour black until loaded.
    CKivInstColor() = default;

    // The colour of the exclusive-or pen for rubber bands: drawn over Paper it shows as Rubber.
    CKivColor GetRubber() const { return Rubber.Xor(Paper); }

    // A missing or unreadable value keeps its default colour.
    void Load_INI();
    // Rebuilds the section from empty.
    void Save_INI() const;
};
