/*
 * Carries one font to and from a binary archive, a single text-file line and the profile, leaving
 * its format to the font's own stream operators.
 */
#include "model/settings/CKivCfText.h"

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

CKivCfText::~CKivCfText() = default;

void CKivCfText::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << TextFont;
    } else {
        ar >> TextFont;
    }
}

int CKivCfText::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    line >> TextFont;
    return 1;
}

int CKivCfText::Xdf4Save(CKivFile& file) const {
    return file.PutString(KivXdf4Line({CKivStream(TextFont)}));
}

// A malformed text keeps the fields it cannot supply, as every value read from text does.
void CKivCfText::Load(const char* section) {
    // The present font, written out as text, serves as the fallback, so what a missing key yields
    // depends on what was set before this call.
    ProfileGetText(section, "TextFont", CKivStream(TextFont)) >> TextFont;
}

void CKivCfText::Save(const char* section) const {
    ProfileSetText(section, "TextFont", CKivStream(TextFont));
}
