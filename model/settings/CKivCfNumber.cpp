/*
 * Stores the number style of dimensions in an archive, a text file and a profile section. The
 * archive and the file hold values by position, so each load must mirror its save; the profile
 * finds them by key.
 */
#include "model/settings/CKivCfNumber.h"

#include <cstdint>

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

CKivCfNumber::~CKivCfNumber() = default;

void CKivCfNumber::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        // The casts fix the stored width at 32 bits, whatever the size of int.
        ar << NumberFont << std::int32_t{NumberFigure} << std::int32_t{NumberPress}
           << std::int32_t{NumberDivide};
    } else {
        ar >> NumberFont >> NumberFigure >> NumberPress >> NumberDivide;
    }
}

int CKivCfNumber::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    line >> NumberFont;
    // Failing here leaves the new font in place beside the old figure, press and divide values.
    if (!file.GetString(line)) return 0;
    line >> NumberFigure >> NumberPress >> NumberDivide;
    return 1;
}

int CKivCfNumber::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(NumberFont)}))) return 0;
    return file.PutString(KivXdf4Line(
        {CKivStream(NumberFigure), CKivStream(NumberPress), CKivStream(NumberDivide)}));
}

// A malformed font text keeps the fields it cannot supply, as every value read from text does.
void CKivCfNumber::Load(const char* section) {
    // Without the key, the current font goes to text and back, whereas the integers below fall to
    // constants.
    ProfileGetText(section, "NumberFont", CKivStream(NumberFont)) >> NumberFont;
    NumberFigure = ProfileGetInt(section, "NumberFigure", 2);
    NumberPress = ProfileGetInt(section, "NumberPress", 1);
    NumberDivide = ProfileGetInt(section, "NumberDivide", 1);
}

void CKivCfNumber::Save(const char* section) const {
    ProfileSetText(section, "NumberFont", CKivStream(NumberFont));
    ProfileSetInt(section, "NumberFigure", NumberFigure);
    ProfileSetInt(section, "NumberPress", NumberPress);
    ProfileSetInt(section, "NumberDivide", NumberDivide);
}
