/*
 * Moves four drawing attributes to and from a binary archive, one line of a text file, and the
 * profile. The archive and the line hold bare values without names, so the reading and writing
 * sides must keep the same field order; the profile finds each value by its key.
 */
#include "model/settings/CKivCfStyle.h"

#include <cstdint>

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

CKivCfStyle::~CKivCfStyle() = default;

void CKivCfStyle::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        // The integers go out as exactly 32 bits, so the stored layout does not follow the width
        // of int.
        ar << std::int32_t{LinePattern} << std::int32_t{MarkType} << ArrowSize << ArrowType;
    } else {
        ar >> LinePattern >> MarkType >> ArrowSize >> ArrowType;
    }
}

int CKivCfStyle::Xdf4Load(CKivFile& file) {
    CKivStream line;
    // Returning before any extraction leaves all four fields as they were.
    if (!file.GetString(line)) return 0;
    line >> LinePattern >> MarkType >> ArrowSize >> ArrowType;
    return 1;
}

int CKivCfStyle::Xdf4Save(CKivFile& file) const {
    return file.PutString(KivXdf4Line({CKivStream(LinePattern), CKivStream(MarkType),
                                       CKivStream(ArrowSize), CKivStream(ArrowType)}));
}

void CKivCfStyle::Load(const char* section) {
    // A missing key resets the field to 0 instead of keeping its present value.
    LinePattern = ProfileGetInt(section, "LinePattern", 0);
    MarkType = ProfileGetInt(section, "MarkType", 0);
    ProfileGetText(section, "ArrowType", "0,0") >> ArrowType;
    ProfileGetText(section, "ArrowSize", "2.0,0.5") >> ArrowSize;
}

void CKivCfStyle::Save(const char* section) const {
    ProfileSetInt(section, "LinePattern", LinePattern);
    ProfileSetInt(section, "MarkType", MarkType);
    ProfileSetText(section, "ArrowSize", CKivStream(ArrowSize));
    ProfileSetText(section, "ArrowType", CKivStream(ArrowType));
}
