/*
 * Stores the dimension style, position and marks. The archive and the text file carry only style
 * and position, in that order; the four mark texts go through the profile alone, so loading a
 * drawing leaves them as they were.
 */
#include "model/settings/CKivCfSize.h"

#include <cstdint>

#include "base/CKivFile.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

namespace {

// CP932 "φ" and "°".
constexpr char kDiameterMark[] = "\x83\xd3";
// Written as byte escapes so that the CP932 bytes do not depend on the encoding of the source.
constexpr char kDegreeMark[] = "\x81\x8b";

}  // namespace

CKivCfSize::~CKivCfSize() = default;

void CKivCfSize::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << SizeStyle << std::int32_t{SizePosition};
    } else {
        ar >> SizeStyle >> SizePosition;
    }
}

int CKivCfSize::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    // The style takes its values off the front of the line first, and the position is read from
    // what remains.
    line >> SizeStyle >> SizePosition;
    return 1;
}

int CKivCfSize::Xdf4Save(CKivFile& file) const {
    return file.PutString(KivXdf4Line({CKivStream(SizeStyle), CKivStream(SizePosition)}));
}

void CKivCfSize::Load(const char* section) {
    ProfileGetText(section, "Size", "1.5,5.0,1.0,5.0,1") >> SizeStyle;
    SizePosition = ProfileGetInt(section, "SizePosition", 0);
    SizeRadius = ProfileGetText(section, "SizeRadius", "R");
    // The mark is replaced by the default only when the section has no such key.
    SizeDiameter = ProfileGetText(section, "SizeDiameter", kDiameterMark);
    SizeAngle = ProfileGetText(section, "SizeAngle", kDegreeMark);
    SizeNormal = ProfileGetText(section, "SizeNormal", "");
}

void CKivCfSize::Save(const char* section) const {
    ProfileSetText(section, "Size", CKivStream(SizeStyle));
    ProfileSetInt(section, "SizePosition", SizePosition);
    ProfileSetText(section, "SizeRadius", SizeRadius);
    ProfileSetText(section, "SizeDiameter", SizeDiameter);
    ProfileSetText(section, "SizeAngle", SizeAngle);
    ProfileSetText(section, "SizeNormal", SizeNormal);
}
