/*
 * Moves a grid's origin and pitch to and from an archive, a text line and a profile section. The
 * archive and the text line are positional, origin first, so reader and writer must agree on that
 * order; the profile goes by key.
 */
#include "model/settings/CKivCfGrid.h"

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

CKivCfGrid::~CKivCfGrid() = default;

void CKivCfGrid::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << Origin << Pitch;
    } else {
        ar >> Origin >> Pitch;
    }
}

int CKivCfGrid::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    line >> Origin >> Pitch;
    return 1;
}

int CKivCfGrid::Xdf4Save(CKivFile& file) const {
    return file.PutString(KivXdf4Line({CKivStream(Origin), CKivStream(Pitch)}));
}

void CKivCfGrid::Load(const char* section) {
    ProfileGetText(section, "Grid", "10.0,10.0") >> Pitch;
    ProfileGetText(section, "Origin", "0.0,0.0") >> Origin;
    // Must follow the read of Origin, or it would keep the previous origin.
    Reference = Origin;
}

void CKivCfGrid::Save(const char* section) const {
    ProfileSetText(section, "Grid", CKivStream(Pitch));
    ProfileSetText(section, "Origin", CKivStream(Origin));
}
