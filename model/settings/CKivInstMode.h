#pragma once

#include "model/KivObjApi.h"

// The interaction modes of the installation, section "Mode" of the profile.
class KIV_OBJ_API CKivInstMode {
public:
    int Select = 0;  // 0 picking selects elements, 1 picking deselects them
    // Which window-selection results take an element: AREA_INSIDE 1, AREA_CROSS 2,
    // AREA_OUTSIDE 4; at least one bit is set.
    int Area = 3;
    // Snap mode: 0 auto, 1 end point, 2 intersection, 3 free point, 4 nearest point, 5 centre
    // point, 6 middle point, 7 reference point.
    int Point = 0;
    int Resume = 1;  // 1: the snap mode goes back to auto after each accepted input
    int Unfind = 0;  // 1: when the snap finds nothing, the free point is taken
    int Speed = 0;   // 0 standard drawing, 1 patterned lines drawn with a plain dotted pen

    // Toggles one of the bits 1, 2, 4 of Area so that at least one stays set: removing the
    // last one beeps and changes nothing; adding the third of the three makes the bit the only
    // one. Other arguments change nothing.
    void ChangeArea(int bit);

    // A missing value keeps its default; so does an Area with none of the three bits and a
    // snap mode that is not one of the eight (the program indexes by it). Area keeps its three
    // bits only.
    void Load_INI();
    // Rebuilds the section from empty.
    void Save_INI() const;
};
