/*
 * Keeps the interaction modes within the values the program can work with. Area is a set of three
 * bits that must never become empty: loading masks and repairs it, and ChangeArea toggles it under
 * the same rule.
 */
#include "model/settings/CKivInstMode.h"

#include "model/settings/KivProfile.h"
#include "platform/Beep.h"

namespace {

const char kSection[] = "Mode";
constexpr int kAreaBits = 7;
constexpr int kPointModes = 8;

}  // namespace

void CKivInstMode::ChangeArea(int bit) {
    if (bit != 1 && bit != 2 && bit != 4) return;
    // From 3, bit 1 leaves 2; from 2, bit 2 would leave 0, so it beeps and Area stays 2.
    if (Area & bit) {
        int candidate = (Area & ~bit) & kAreaBits;
        if (candidate == 0)
            kiv::platform::Beep(0);
        else
            Area = candidate;
    } else if (Area == (kAreaBits & ~bit)) {
        // From 3, bit 4 gives 4 and not 7.
        Area = bit;
    } else {
        Area |= bit;
    }
}

void CKivInstMode::Load_INI() {
    Speed = ProfileGetInt(kSection, "Speed", 0);
    Point = ProfileGetInt(kSection, "Point", 0);
    if (Point < 0 || Point >= kPointModes) Point = 0;
    // The mask comes before the test for 0: a stored 8 has none of the three bits and becomes 3,
    // while 12 becomes 4.
    Area = ProfileGetInt(kSection, "Area", 3) & kAreaBits;
    if (Area == 0) Area = 3;
    Select = ProfileGetInt(kSection, "Select", 0);
    Resume = ProfileGetInt(kSection, "Resume", 1);
    Unfind = ProfileGetInt(kSection, "Unfind", 0);
}

void CKivInstMode::Save_INI() const {
    ProfileDeleteSection(kSection);
    ProfileSetInt(kSection, "Speed", Speed);
    ProfileSetInt(kSection, "Point", Point);
    ProfileSetInt(kSection, "Area", Area);
    ProfileSetInt(kSection, "Select", Select);
    ProfileSetInt(kSection, "Resume", Resume);
    ProfileSetInt(kSection, "Unfind", Unfind);
}
